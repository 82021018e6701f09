#include "app/install_dir.h"

#include "platform/folders.h"
#include "platform/fs.h"
#include "platform/walk.h"

namespace app {

namespace {

std::string absoluteIn(const std::string& base, const std::string& path) {
    return platform::absolutePath(base, path);
}

// A folder that cannot be listed counts as empty: seeding it then fails and says why.
bool emptyFolder(const std::string& dir) {
    bool empty = true;
    platform::listFolder(dir, [&](std::string_view, platform::PathKind) { empty = false; });
    return empty && platform::isDirectory(dir);
}

// The start of the names of the folders a new install is made in, beside `target`.
std::string seedingPrefix(const std::string& target) { return platform::baseName(target) + ".new-"; }

// A new install folder: the shipped data copied into a folder made beside `target`, which is
// renamed into place once complete, so that a start cut short never leaves half an install.
bool seedNew(const std::string& shipped, const std::string& target, std::string& error) {
    const std::string parent = platform::dirName(target);
    platform::makeFolders(parent);
    const std::string tmp = platform::makeOwnedFolder(parent, seedingPrefix(target));
    if (tmp.empty()) {
        error = "cannot create " + target;
        return false;
    }
    platform::FileResult r = platform::copyTree(shipped, tmp);
    if (r) r = platform::renameFolder(tmp, target);
    if (!r) {
        platform::removeTree(tmp);
        // Another start may have made it meanwhile.
        if (holdsInstall(target)) return true;
        error = "cannot create " + target + ": " + r.reason;
        return false;
    }
    return true;
}

// Copies the shipped data to `target`: a new folder is made beside it and renamed into
// place; an existing folder gets the files it lacks.
bool seed(const std::string& shipped, const std::string& target, std::string& error) {
    if (shipped.empty()) {
        error = "the shipped demo install folder was not found";
        return false;
    }
    if (!platform::pathExists(target)) return seedNew(shipped, target, error);
    platform::FileResult r = platform::copyTree(shipped, target);
    if (!r) {
        error = "cannot copy the demo install folder into " + target + ": " + r.reason;
        return false;
    }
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
    const bool exists = platform::pathExists(dir);
    if (exists && !platform::isDirectory(dir)) {
        c.message = "The install folder " + dir + " named by " + sourceName(source) + " is not a folder.";
        return c;
    }
    if (exists && !emptyFolder(dir) && source != InstallSource::UserData) {
        c.message = "The folder " + dir + " named by " + sourceName(source) +
                    " holds no install (no cfg folder) and is not empty.\n"
                    "Name an install folder, or a new or empty folder to set one up in.";
        return c;
    }
    const bool hadRegistry = platform::pathExists(platform::joinPath(dir, "cfg/quirn2.ini"));
    std::string error;
    if (!seed(shipped, dir, error)) {
        c.message = "Cannot set up the install folder " + dir + ": " + error + ".";
        return c;
    }
    c.seeded = true;
    c.registrySeeded = !hadRegistry && platform::pathExists(platform::joinPath(dir, "cfg/quirn2.ini"));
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

namespace {

InstallDirChoice choose(const InstallDirRequest& r) {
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

}  // namespace

InstallDirChoice chooseInstallDir(const InstallDirRequest& r) {
    InstallDirChoice c = choose(r);
    // A start killed while seeding left its half-made folder beside the install folder; it
    // is of no use to anybody once that start is gone.
    if (!c.dir.empty()) platform::removeStaleFolders(platform::dirName(c.dir), seedingPrefix(c.dir));
    return c;
}

bool firstStartOfRealInstall(const InstallDirChoice& c) {
    return c.ok && c.source == InstallSource::UserData && c.registrySeeded;
}

Arguments parseArguments(const std::vector<std::string>& args) {
    Arguments a;
    const std::string opt = kInstallDirOption;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& s = args[i];
        if (s == "--help" || s == "-h") {
            a.help = true;
        } else if (s == "--show-install-dir") {
            a.showInstallDir = true;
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
