#pragma once
// Shared by the launch and setup tests: a temporary install folder with its path map,
// settings store and catalog; the recorder program installed as an emulator; the record it
// leaves; a prompter that remembers what it was shown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/catalog.h"
#include "core/prompter.h"
#include "core/settings_store.h"
#include "platform/paths.h"
#include "testutil.h"

namespace launchtest {

struct Install {
    testutil::TempDir dir;
    platform::PathMap paths{dir.path()};
    core::SettingsStore store{paths};
    core::Catalog catalog{paths};

    Install() { dir.mkdir("cfg"); }
    // The stored form ("C:\tmp\...") of a folder of the test's own tree.
    std::string stored(const std::string& rel) const { return paths.stored(dir.native(rel)); }
    std::string storedDir(const std::string& rel) const { return stored(rel) + "\\"; }
    void set(const char* file, const std::string& section, const std::string& key,
             const std::string& value) const {
        EXPECT_TRUE(store.write(section, key, value, file).ok()) << section << "/" << key;
    }
};

// Copies the recorder program into `folder` under `name`, executable.
inline void installRecorder(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    const fs::path target = fs::path(folder) / name;
    fs::copy_file(QUIRN_RECORDER, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
}

struct Recorded {
    std::string cwd;
    std::vector<std::string> args;  // argv[1..]
};

inline std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

// Waits up to `seconds` for the recorder's log: the start is detached, so the record
// appears some time after the launch returned.
inline std::optional<Recorded> waitForRecord(const std::string& logFile, double seconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!std::filesystem::exists(logFile)) {
        if (std::chrono::steady_clock::now() > end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(logFile, std::ios::binary);
    Recorded rec;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (line.rfind("cwd ", 0) == 0) rec.cwd = unescape(line.substr(4));
        if (line.rfind("arg ", 0) == 0) {
            if (first) first = false;  // argv[0]
            else rec.args.push_back(unescape(line.substr(4)));
        }
    }
    return rec;
}

// Points the recorder's log at a file of the test and forgets it at the end.
class RecorderLog {
public:
    explicit RecorderLog(std::string file) : file_(std::move(file)) {
        ::setenv("QUIRN_RECORDER_LOG", file_.c_str(), 1);
    }
    ~RecorderLog() { ::unsetenv("QUIRN_RECORDER_LOG"); }
    const std::string& file() const { return file_; }
    std::optional<Recorded> wait(double seconds = 5.0) const { return waitForRecord(file_, seconds); }
    // After a launch that must not start anything: nothing shows up within a short while.
    bool staysAbsent(double seconds = 0.5) const { return !waitForRecord(file_, seconds); }

private:
    std::string file_;
};

class RecordingPrompter : public core::Prompter {
public:
    void inform(const std::string& text) override { shown.push_back(text); }
    bool ask(const std::string& text) override {
        shown.push_back(text);
        return true;
    }
    std::vector<std::string> shown;
};

}  // namespace launchtest
