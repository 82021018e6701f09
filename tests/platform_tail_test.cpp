// The tail of a file another program may still be writing, and signal names for messages.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/signals.h"
#include "platform/tail.h"
#include "testutil.h"

namespace fs = std::filesystem;
using testutil::TempDir;

// Each row writes the file again and expects readTail to return every byte from offset from to the
// end; with 5000 numbered lines the file is far over 1000 bytes, so the tail starts at its size
// minus 1000.
TEST(PlatformTail, LastBytesOfAnOrdinaryFile) {
    TempDir t;
    std::string big;
    for (int i = 0; i < 5000; ++i) big += "line " + std::to_string(i) + "\n";
    struct Row {
        const char* what;
        std::string contents;
        std::size_t max;
        // The offset where the returned tail begins; asking for 0 bytes of "abc" gives 3, the
        // file's size, and an empty tail.
        std::uint64_t from;
    } rows[] = {
        {"smaller than asked", "abc\n", 100, 0},
        {"exactly as large", "abcd", 4, 0},
        {"larger: its end", big, 1000, big.size() - 1000},
        {"empty", "", 100, 0},
        {"nothing asked", "abc", 0, 3},
    };
    for (const Row& r : rows) {
        const std::string p = t.write("f.log", r.contents);
        const platform::Tail tail = platform::readTail(p, r.max);
        EXPECT_TRUE(tail.ok) << r.what;
        EXPECT_EQ(tail.from, r.from) << r.what;
        EXPECT_EQ(tail.bytes, r.contents.substr(r.from)) << r.what;
    }
}

// A missing file, a symlink to an ordinary file, a FIFO and a folder each give ok false and no
// bytes, so readTail does not follow links.
TEST(PlatformTail, NothingButOrdinaryFilesIsRead) {
    TempDir t;
    t.write("real.log", "real");
    fs::create_symlink(t.native("real.log"), t.native("link.log"));
    ASSERT_EQ(::mkfifo(t.native("fifo.log").c_str(), 0644), 0);
    t.mkdir("folder.log");
    for (const char* name : {"missing.log", "link.log", "fifo.log", "folder.log"}) {
        const platform::Tail tail = platform::readTail(t.native(name), 100);  // a FIFO returns at once
        EXPECT_FALSE(tail.ok) << name;
        EXPECT_EQ(tail.bytes, "") << name;
    }
}

// The label is the signal's name, a comma and its description; 0, negative and out-of-range
// numbers give an empty label.
TEST(PlatformSignals, LabelNamesTheSignalAndWhatItMeans) {
    EXPECT_EQ(platform::signalLabel(SIGSEGV), "SIGSEGV, Segmentation fault");
    EXPECT_EQ(platform::signalLabel(SIGKILL), "SIGKILL, Killed");
    EXPECT_EQ(platform::signalLabel(SIGABRT), "SIGABRT, Aborted");
    EXPECT_EQ(platform::signalLabel(0), "");
    EXPECT_EQ(platform::signalLabel(1000), "");
    EXPECT_EQ(platform::signalLabel(-1), "");
}
