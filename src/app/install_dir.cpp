#include "app/install_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/fs.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string absoluteIn(const std::string& base, const std::string& path) {
    fs::path p(path);
    if (p.is_relative()) p = fs::path(base) / p;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool emptyFolder(const std::string& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec) && fs::directory_iterator(dir, ec) == fs::directory_iterator();
}

// Every copied file and folder writable (and folders searchable) by the user: the shipped
// data may be installed read-only.
void makeWritable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const bool dir = it->is_directory(ec);
        fs::permissions(it->path(), dir ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::add, ec);
    }
}

// Copies the shipped data to `target`: a new folder is made beside it and renamed into
// place; an existing folder gets the files it lacks.
bool seed(const std::string& shipped, const std::string& target, std::string& error) {
    std::error_code ec;
    if (shipped.empty()) {
        error = "the shipped demo install folder was not found";
        return false;
    }
    const auto opts = fs::copy_options::recursive | fs::copy_options::skip_existing;
    if (!fs::exists(fs::symlink_status(target, ec))) {
        const fs::path parent = fs::path(target).parent_path();
        fs::create_directories(parent, ec);
        std::string tmpl = (parent / (fs::path(target).filename().string() + ".new-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) {
            error = "cannot create " + target;
            return false;
        }
        fs::copy(shipped, tmpl, opts, ec);
        if (!ec) makeWritable(tmpl);
        if (!ec) fs::rename(tmpl, target, ec);
        if (ec) {
            std::error_code ignore;
            fs::remove_all(tmpl, ignore);
            // Another start may have made it meanwhile.
            if (holdsInstall(target)) return true;
            error = "cannot create " + target + ": " + ec.message();
            return false;
        }
        return true;
    }
    fs::copy(shipped, target, opts, ec);
    if (ec) {
        error = "cannot copy the demo install folder into " + target + ": " + ec.message();
        return false;
    }
    makeWritable(target);
    return true;
}

const char* sourceName(InstallSource s) {
    switch (s) {
        case InstallSource::Option: return "the option --install-dir";
        case InstallSource::Environment: return "the variable QUIRN_INSTALL_DIR";
        default: return "the user's data folder";
    }
}

// A folder the user named: an install, or a new or empty folder to make one in.
InstallDirChoice named(const std::string& dir, InstallSource source, const std::string& shipped) {
    InstallDirChoice c;
    c.dir = dir;
    c.source = source;
    if (holdsInstall(dir)) {
        c.ok = true;
        return c;
    }
    std::error_code ec;
    const bool exists = fs::exists(fs::symlink_status(dir, ec));
    if (exists && !fs::is_directory(dir, ec)) {
        c.message = "The install folder " + dir + " named by " + sourceName(source) + " is not a folder.";
        return c;
    }
    if (exists && !emptyFolder(dir) && source != InstallSource::UserData) {
        c.message = "The folder " + dir + " named by " + sourceName(source) +
                    " holds no install (no cfg folder) and is not empty.\n"
                    "Name an install folder, or a new or empty folder to set one up in.";
        return c;
    }
    std::string error;
    if (!seed(shipped, dir, error)) {
        c.message = "Cannot set up the install folder " + dir + ": " + error + ".";
        return c;
    }
    c.seeded = true;
    c.ok = holdsInstall(dir);
    if (!c.ok) c.message = "The install folder " + dir + " was set up but holds no cfg folder.";
    return c;
}

}  // namespace

bool holdsInstall(const std::string& dir) {
    if (dir.empty()) return false;
    return platform::isDirectory(platform::joinPath(dir, "cfg")) &&
           platform::isDirectory(platform::joinPath(platform::joinPath(dir, "cfg"), "multiarc"));
}

std::string userDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return absoluteIn("/", std::string(xdgDataHome) + "/quirn");
    if (home && home[0] == '/') return absoluteIn("/", std::string(home) + "/.local/share/quirn");
    return {};
}

std::string findShippedData(const std::vector<std::string>& candidates) {
    for (const auto& c : candidates)
        if (holdsInstall(c)) return absoluteIn("/", c);
    return {};
}

InstallDirChoice chooseInstallDir(const InstallDirRequest& r) {
    if (r.option) {
        if (r.option->empty()) {
            InstallDirChoice c;
            c.source = InstallSource::Option;
            c.message = "The option --install-dir needs a folder.";
            return c;
        }
        return named(absoluteIn(r.workingDir, *r.option), InstallSource::Option, r.shippedData);
    }
    if (r.environment && !r.environment->empty())
        return named(absoluteIn(r.workingDir, *r.environment), InstallSource::Environment, r.shippedData);
    if (holdsInstall(r.workingDir)) {
        InstallDirChoice c;
        c.ok = true;
        c.dir = absoluteIn("/", r.workingDir);
        c.source = InstallSource::WorkingFolder;
        return c;
    }
    if (r.userDataDir.empty()) {
        InstallDirChoice c;
        c.message = "No install folder: the working folder holds no cfg folder, and there is no home "
                    "folder for ~/.local/share/quirn. Start with --install-dir FOLDER.";
        return c;
    }
    return named(r.userDataDir, InstallSource::UserData, r.shippedData);
}

Arguments parseArguments(const std::vector<std::string>& args) {
    Arguments a;
    const std::string opt = kInstallDirOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (s == "--help" || s == "-h") {
            a.help = true;
        } else if (s == opt) {
            if (i + 1 >= args.size()) {
                a.error = "The option --install-dir needs a folder.";
                return a;
            }
            a.installDir = args[++i];
        } else if (s.rfind(opt + "=", 0) == 0) {
            a.installDir = s.substr(opt.size() + 1);
        } else {
            a.error = "Unknown argument: " + s;
            return a;
        }
    }
    return a;
}

}  // namespace app
