// Starting a program from an argv: every argument reaches it whole, the program is looked
// for in the working folder only; and the argument splitting of a user's option text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "launch_support.h"
#include "platform/process.h"

using launchtest::RecorderLog;
using testutil::TempDir;

namespace {

using Args = std::vector<std::string>;

// The recorder's own argv[0], as it saw it.
std::string recordedProgram(const std::string& logFile) {
    std::ifstream in(logFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("arg ", 0) == 0) return launchtest::unescape(line.substr(4));
    }
    return {};
}

}  // namespace

TEST(PlatformStartProgram, EveryArgumentReachesTheProgramWhole) {
    TempDir t;
    const std::string work = t.mkdir("emu folder");
    launchtest::installRecorder(work, "rec");
    const RecorderLog log(t.native("rec.log"));
    const Args args = {"pac man", "", "a\"b", "ends with \\", "\\\"", "tab\there", "-x \"y z\""};
    Args argv = {"rec"};
    argv.insert(argv.end(), args.begin(), args.end());

    platform::StartOptions options;
    options.outputFile = t.native("out.log");
    options.watchMillis = 2000;
    const platform::StartResult r = platform::startProgram(argv, work, options);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.outputKept);
    EXPECT_EQ(r.watch.pid(), r.pid);

    const auto rec = log.wait();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->args, args);
    EXPECT_EQ(rec->cwd, work);
    EXPECT_EQ(recordedProgram(log.file()), "rec");  // argv[0] as given, not the resolved path
    EXPECT_TRUE(t.exists("out.log"));
}

TEST(PlatformStartProgram, TheProgramIsLookedForInTheWorkingFolderOnly) {
    TempDir t;
    const std::string work = t.mkdir("emu");
    launchtest::installRecorder(t.native("emu/bin"), "rec");
    launchtest::installRecorder(t.native("elsewhere"), "other");
    struct Row {
        const char* what;
        Args argv;
        std::string folder;
        bool ok;
    } rows[] = {
        {"a relative path inside the folder", {"bin/rec", "x"}, work, true},
        {"an absolute path", {t.native("elsewhere/other")}, work, true},
        {"a program on PATH but not in the folder", {"sh", "-c", "true"}, work, false},
        {"a bare name that lives one folder down", {"rec"}, work, false},
        {"no argv at all", {}, work, false},
        {"an empty program", {"", "x"}, work, false},
        {"a folder that is not there", {"bin/rec"}, t.native("gone"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RecorderLog log(t.native(std::string("rec-") + std::to_string(&row - rows) + ".log"));
        const platform::StartResult r = platform::startProgram(row.argv, row.folder, {});
        EXPECT_EQ(r.ok, row.ok) << r.error;
        EXPECT_EQ(r.error.empty(), row.ok);
        if (row.ok) {
            EXPECT_TRUE(log.wait());
        }
    }
}

TEST(PlatformStartProgram, ArgumentTextSplitsLikeACommandLineWithoutItsProgram) {
    struct Row {
        std::string text;
        Args args;
    } rows[] = {
        {"", {}},
        {"   \t ", {}},
        {"-rompath \"my roms\" -v", {"-rompath", "my roms", "-v"}},
        {"a\\\"b", {"a\"b"}},               // the first word takes escapes too
        {"\"a b\"c d", {"a bc", "d"}},      // quotes group inside a word
        {"\"unclosed x", {"unclosed x"}},
        {"\"\" x", {"", "x"}},              // an empty quoted argument stays
        {"C:\\roms\\ -x", {"C:\\roms\\", "-x"}},
    };
    for (const Row& row : rows) EXPECT_EQ(platform::tokenizeArguments(row.text), row.args) << row.text;
    // The same text after a program gives the same arguments.
    for (const Row& row : rows) {
        Args withProgram = platform::tokenizeCommandLine("prog " + row.text);
        withProgram.erase(withProgram.begin());
        EXPECT_EQ(withProgram, row.args) << row.text;
    }
}
