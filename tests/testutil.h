#pragma once
// A temporary install folder for a test, removed at the end. Files are written from a table
// of (stored relative path, contents); "\n" in contents is written as CR LF when asked.
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace testutil {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // Writes `contents` to `rel` (backslashes or slashes), creating folders.
    std::string write(const std::string& rel, const std::string& contents) const;
    // Same, turning every "\n" into CR LF first.
    std::string writeCrlf(const std::string& rel, const std::string& contents) const;
    void writeAll(std::initializer_list<std::pair<std::string, std::string>> files) const;
    std::string mkdir(const std::string& rel) const;
    std::string read(const std::string& rel) const;  // empty when missing
    bool exists(const std::string& rel) const;
    std::string native(const std::string& rel) const;

private:
    std::string path_;
};

// An install folder with every list the start reads, empty, and a bare settings file; then
// `files` (a list named again there replaces the empty one). Each test writes only what its
// case is about.
inline void writeInstallLists(const TempDir& dir,
                              std::initializer_list<std::pair<std::string, std::string>> files) {
    std::map<std::string, std::string> all{
        {"cfg/computer/computer.txt", ""},      {"cfg/handheld/handheld.txt", ""},
        {"cfg/console/console.txt", ""},        {"cfg/computer/computeremus.txt", ""},
        {"cfg/handheld/handheldemus.txt", ""},  {"cfg/console/consoleemus.txt", ""},
        {"cfg/singlearc/single.txt", ""},       {"cfg/simulator/sims.txt", ""},
        {"cfg/multiarc/multiarc.txt", ""},      {"cfg/multiarc/cat/cats.txt", ""},
        {"cfg/multiarc/clones.txt", ""},        {"cfg/multiarc/multigames.txt", ""},
        {"cfg/quirn.ini", "[QUIRN]\n"},
    };
    for (const auto& [file, text] : files) all[file] = text;
    for (const auto& [file, text] : all) dir.writeAll({{file, text}});
}

}  // namespace testutil
