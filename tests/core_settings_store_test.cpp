// Profile files read and written one key at a time.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "core/settings_store.h"
#include "platform/paths.h"
#include "testutil.h"

using core::SettingsStore;
using testutil::TempDir;

namespace {

// Exactly 60 characters, a length that falls on both sides of the size limits 50, 60, 61 and 100
// used by the read cases below.
const std::string kSixty = "C:\\emulators\\arcade\\multi-game\\mame-0.251-64bit\\release\\xyz\\";  // 60 chars

// A main settings file as delivered and then used: comments, odd spacing, a key line before
// any section, a commented-out key, lower-case section names, a duplicate key.
const char* kMainFile =
    "Mame=before any section\n"
    "; launcher settings\n"
    "[QUIRN]\n"
    "DefaultDir=C:\\quirn\n"
    "History=  yes  \n"
    "FAQ=YES\n"
    "Readme=\n"
    "  Screens  =  screens\\shots  \n"
    "Skin=skins\\blue\\\n"
    "Options=-a=b ; not a comment\n"
    "Spaced=abc   def\n"
    "\n"
    "[Emu_Dirs]\n"
    ";Mame=C:\\old\\\n"
    "Mame=C:\\emus\\mame\\\n"
    "Dup=first\n"
    "Dup=second\n"
    "[emu_con]\n"
    "Mame=cmd\n";

// Each test gets a fresh temporary tree holding three settings files. Members are built in
// declaration order, so the temporary directory exists before paths is made from its path, and
// paths exists before store is made from it.
struct SettingsFixture {
    TempDir t;
    platform::PathMap paths{t.path()};
    SettingsStore store{paths};
    SettingsFixture() {
        // The main file and a second file holding one 60-character value go through writeCrlf. The
        // third goes through write, so its lines end in LF alone, as the 'LF-only file' cases
        // expect; it also has blanks around a key and its value.
        t.writeCrlf("cfg/quirn.ini", kMainFile);
        t.writeCrlf("cfg/quirn2.ini", "[Emu_Dirs]\nLong=" + kSixty + "\n");
        t.write("cfg/lf.ini", "[Emu_Exes]\nmame=mame64\nMESS = mess.exe \n");
    }
};

}  // namespace

TEST(CoreSettingsStore, ReadCases) {
    SettingsFixture f;
    // Guards the size arithmetic in the cases: if the constant changed length, the expected cuts
    // to 49 and 59 characters would no longer hold.
    ASSERT_EQ(kSixty.size(), 60u);
    struct Case {
        const char* what;
        const char* section;
        const char* key;
        std::string def;
        int size;
        const char* file;
        std::string text;
        int count;
    };
    // File names are relative and use backslashes; the store resolves them through the fixture's
    // path map to files under the temporary directory.
    const char* ini = "cfg\\quirn.ini";
    const char* reg = "cfg\\quirn2.ini";
    // The size counts a place for a terminator, so at most size - 1 characters come back, and
    // count is that length before blanks are stripped. 60 characters give 49 with size 50, 59 with
    // size 60, and all 60 with size 61 or 100; size 1 gives nothing. 'abc   def' with size 5 is
    // cut to 'abc ' (count 4), then stripped to 'abc'. A default gets the same cut and strip when
    // the key, section or file is missing: 'ab    cd' with size 5 gives 'ab' with count 4.
    const Case cases[] = {
        {"plain value", "QUIRN", "DefaultDir", "cfg\\quirn.ini", 100, ini, "C:\\quirn", 8},
        {"empty value is not the default", "QUIRN", "Readme", "none", 10, ini, "", 0},
        {"blanks around the value", "QUIRN", "History", "none", 10, ini, "yes", 3},
        {"letter case of the value kept", "QUIRN", "FAQ", "none", 10, ini, "YES", 3},
        {"blanks around key and equals", "QUIRN", "Screens", "screens", 50, ini, "screens\\shots", 13},
        {"value holds '=' and ';'", "QUIRN", "Options", "", 100, ini, "-a=b ; not a comment", 20},
        {"key in other case", "Emu_Dirs", "MAME", "", 100, ini, "C:\\emus\\mame\\", 13},
        {"section in other case", "emu_dirs", "mame", "", 100, ini, "C:\\emus\\mame\\", 13},
        {"delivered lower-case section", "Emu_Con", "Mame", "none", 50, ini, "cmd", 3},
        {"first of duplicate keys", "Emu_Dirs", "Dup", "", 50, ini, "first", 5},
        {"key only in another section", "QUIRN", "Mame", "none", 50, ini, "none", 4},
        {"missing key", "Emu_Dirs", "Raine", "", 50, ini, "", 0},
        {"missing section", "Emu_Ext", "Mame", "space", 100, ini, "space", 5},
        {"60 chars with size 50", "Emu_Dirs", "Long", "", 50, reg, kSixty.substr(0, 49), 49},
        {"60 chars with size 100", "Emu_Dirs", "Long", "", 100, reg, kSixty, 60},
        {"60 chars with size 61", "Emu_Dirs", "Long", "", 61, reg, kSixty, 60},
        {"60 chars with size 60", "Emu_Dirs", "Long", "", 60, reg, kSixty.substr(0, 59), 59},
        {"count before the strip", "QUIRN", "Spaced", "", 5, ini, "abc", 4},
        {"size 1 keeps nothing", "QUIRN", "History", "none", 1, ini, "", 0},
        {"missing file gives the default", "QUIRN", "History", "none", 10, "cfg\\nothere.ini", "none", 4},
        {"missing file, default cut", "QUIRN", "DefaultDir", "cfg\\quirn.ini", 10, "cfg\\nothere.ini",
         "cfg\\quirn", 9},
        {"missing file, empty default", "Emu_Dirs", "Mame", "", 50, "cfg\\nothere.ini", "", 0},
        {"default stripped after the cut", "X", "Y", "  ab  ", 100, "cfg\\nothere.ini", "ab", 6},
        {"default cut, then stripped", "X", "Y", "ab    cd", 5, "cfg\\nothere.ini", "ab", 4},
        {"folder instead of file", "QUIRN", "History", "none", 10, "cfg", "none", 4},
        {"LF-only file", "Emu_Exes", "MAME", "", 50, "cfg\\lf.ini", "mame64", 6},
        {"LF-only file, blanks", "Emu_Exes", "mess", "", 50, "cfg\\lf.ini", "mess.exe", 8},
    };
    // Each case is checked through both entry points: readCounted reports text and count, and read
    // must give the same text.
    for (const auto& c : cases) {
        const auto r = f.store.readCounted(c.section, c.key, c.def, c.size, c.file);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.count, c.count) << c.what;
        EXPECT_EQ(f.store.read(c.section, c.key, c.def, c.size, c.file), c.text) << c.what;
    }
}

// A drive letter in a file name picks a root from the table. Q maps onto the temporary directory,
// so Q:\cfg\quirn.ini is the fixture's main file, while R has no entry and the read falls back to
// its default.
TEST(CoreSettingsStore, AbsoluteAndDriveFilesResolve) {
    SettingsFixture f;
    const platform::PathMap drives(f.t.path(), platform::DriveTable({{'C', "/"}, {'Q', f.t.path()}}));
    const SettingsStore store(drives);
    EXPECT_EQ(store.read("Emu_Con", "Mame", "none", 50, "Q:\\cfg\\quirn.ini"), "cmd");
    EXPECT_EQ(store.read("Emu_Con", "Mame", "none", 50, "R:\\cfg\\quirn.ini"), "none");  // no drive R
    // readNative is called on the class rather than on a store and takes a host path, so no drive
    // or backslash mapping takes part.
    EXPECT_EQ(SettingsStore::readNative("Emu_Con", "Mame", "none", 50, f.t.native("cfg/quirn.ini")).text,
              "cmd");
}

TEST(CoreSettingsStore, WriteCreatesMissingFileInExistingFolder) {
    TempDir t;
    t.mkdir("cfg");
    const platform::PathMap paths(t.path());
    const SettingsStore store(paths);
    // The folder exists but the file does not, so the write creates the file with the section
    // header and the key, each line ended by CR LF.
    EXPECT_TRUE(store.write("QUIRN", "History", "yes", "cfg\\quirn.ini").ok());
    EXPECT_EQ(t.read("cfg/quirn.ini"), "[QUIRN]\r\nHistory=yes\r\n");
    // Section and key match without regard to letter case, so the lower-case names find what was
    // written.
    EXPECT_EQ(store.read("quirn", "history", "none", 10, "cfg\\quirn.ini"), "yes");
}

TEST(CoreSettingsStore, WriteIntoMissingFolderDoesNothing) {
    TempDir t;
    const platform::PathMap paths(t.path());
    const SettingsStore store(paths);
    // The parent folder is missing, so the write reports failure and creates neither the folder
    // nor the file; a later read gets the default.
    EXPECT_FALSE(store.write("QUIRN", "DefaultDir", "C:\\quirn", "cfg\\quirn.ini").ok());
    EXPECT_FALSE(t.exists("cfg"));
    EXPECT_EQ(store.read("QUIRN", "DefaultDir", "gone", 100, "cfg\\quirn.ini"), "gone");
    // A drive letter absent from the default table also fails without creating anything.
    EXPECT_FALSE(store.write("QUIRN", "DefaultDir", "C:\\quirn", "Z:\\cfg\\quirn.ini").ok());  // no such drive
    EXPECT_FALSE(t.exists("cfg"));
}

// A file with every kind of line a write must carry over byte for byte.
const char* kMixed =
    "; Emulator registry\r\n"
    "\r\n"
    "[Emu_Dirs]\r\n"
    "Mame=C:\\emus\\mame\\\r\n"
    "  ; a comment inside\r\n"
    "Raine = C:\\emus\\raine\\   \n"  // LF only, blanks kept
    "not a key line\r\n"
    "\r\n"
    "\r\n"
    "[Emu_Exes]\n"
    "Mame=mame64\n"
    "\n"
    "[Emu_Cmd]\r\n"
    "Mame=-skip_gameinfo\r\n";

TEST(CoreSettingsStore, WriteReplacesInPlaceKeepingEveryOtherByte) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string before, after;  // the bytes that change
    };
    const Case cases[] = {
        {"Emu_Dirs", "Mame", "D:\\mame\\", "Mame=C:\\emus\\mame\\\r\n", "Mame=D:\\mame\\\r\n"},
        {"EMU_DIRS", "MAME", "D:\\mame\\", "Mame=C:\\emus\\mame\\\r\n", "Mame=D:\\mame\\\r\n"},
        {"Emu_Dirs", "raine", "E:\\r\\", "Raine = C:\\emus\\raine\\   \n", "Raine =E:\\r\\\n"},
        {"Emu_Exes", "Mame", "mame.exe", "Mame=mame64\n", "Mame=mame.exe\n"},
        {"Emu_Cmd", "Mame", "", "Mame=-skip_gameinfo\r\n", "Mame=\r\n"},
    };
    for (const auto& c : cases) {
        TempDir t;
        t.write("cfg/quirn2.ini", kMixed);
        EXPECT_TRUE(SettingsStore::writeNative(c.section, c.key, c.value, t.native("cfg/quirn2.ini")).ok());
        std::string expected = kMixed;
        // The expected file is the original with only the old key line swapped for the new one;
        // that line must exist in the original, or the comparison would prove nothing.
        const size_t at = expected.find(c.before);
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, c.before.size(), c.after);
        EXPECT_EQ(t.read("cfg/quirn2.ini"), expected) << c.section << "/" << c.key;
        // Reading back gives the written value, not the default, including the empty value of the
        // last case.
        EXPECT_EQ(SettingsStore::readNative(c.section, c.key, "def", 100, t.native("cfg/quirn2.ini")).text,
                  c.value);
    }
}

TEST(CoreSettingsStore, BytesInMemoryReadAndWriteAsTheFileDoes) {
    // What the file operations do between reading and writing, on the bytes alone.
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Emu_Dirs", "Mame", "D:\\mame\\"}, {"emu_exes", "Nebula", "N:\\x"}, {"New", "Key", " spaced "},
        {"Emu_Cmd", "Mame", ""},
    };
    for (const auto& c : cases) {
        TempDir t;
        const std::string file = t.write("cfg/quirn2.ini", kMixed);
        ASSERT_TRUE(SettingsStore::writeNative(c.section, c.key, c.value, file).ok());
        // writeInto works on a byte string and returns the new bytes, or nothing when the write is
        // refused. It must produce exactly what writeNative left on disk for a replaced key, a new
        // key in a section named in lower case, a new section, and an empty value.
        const auto bytes = SettingsStore::writeInto(kMixed, c.section, c.key, c.value);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, t.read("cfg/quirn2.ini")) << c.section << "/" << c.key;
        // The in-memory readers must agree with the file readers on the same bytes, both for a
        // single key and for a whole section.
        EXPECT_EQ(SettingsStore::readFrom(*bytes, c.section, c.key, "def", 100).text,
                  SettingsStore::readNative(c.section, c.key, "def", 100, file).text);
        EXPECT_EQ(SettingsStore::readSectionFrom(*bytes, c.section), SettingsStore::readSectionNative(c.section, file));
    }
    // Names or values that cannot be stored give nothing.
    EXPECT_FALSE(SettingsStore::writeInto(kMixed, "Emu_Dirs", "Mame", "two\nlines"));
    EXPECT_FALSE(SettingsStore::writeInto(kMixed, "Emu_Dirs", "a=b", "x"));
    EXPECT_FALSE(SettingsStore::writeInto("", " ", "k", "x"));
    EXPECT_EQ(*SettingsStore::writeInto("", "S", " k ", "v"), "[S]\r\nk=v\r\n");
}

// A new key goes after the last non-blank line of its section, even a line that is not a key line,
// so blank lines separating sections stay after it. The new line ends in CR LF even in a section
// whose lines end in LF.
TEST(CoreSettingsStore, WriteAddsNewKeyAsLastLineOfItsSection) {
    struct Case {
        const char* section;
        const char* key;
        std::string after;   // the new key line goes right after this text
    };
    const Case cases[] = {
        // Before the blank lines that separate the section from the next one.
        {"Emu_Dirs", "Nebula", "not a key line\r\n"},
        {"emu_exes", "Nebula", "Mame=mame64\n"},
        {"Emu_Cmd", "Nebula", "Mame=-skip_gameinfo\r\n"},  // the last section
    };
    for (const auto& c : cases) {
        TempDir t;
        t.write("cfg/quirn2.ini", kMixed);
        EXPECT_TRUE(SettingsStore::writeNative(c.section, c.key, "N:\\x", t.native("cfg/quirn2.ini")).ok());
        std::string expected = kMixed;
        const size_t at = expected.find(c.after);
        ASSERT_NE(at, std::string::npos);
        expected.insert(at + c.after.size(), std::string(c.key) + "=N:\\x\r\n");
        EXPECT_EQ(t.read("cfg/quirn2.ini"), expected) << c.section;
        // The earlier keys of that section and of the others still read as before.
        EXPECT_EQ(SettingsStore::readNative(c.section, c.key, "", 100, t.native("cfg/quirn2.ini")).text, "N:\\x");
        EXPECT_EQ(SettingsStore::readNative("Emu_Exes", "Mame", "", 100, t.native("cfg/quirn2.ini")).text,
                  "mame64");
    }
}

// When the last line has no line ending, CR LF is added to it before the new key line.
TEST(CoreSettingsStore, WriteAddsKeyAfterLastLineWithoutNewline) {
    TempDir t;
    const std::string p = t.write("x.ini", "[A]\r\na=1");
    EXPECT_TRUE(SettingsStore::writeNative("A", "b", "2", p).ok());
    EXPECT_EQ(t.read("x.ini"), "[A]\r\na=1\r\nb=2\r\n");
}

// A section that is not found is appended at the end as a header plus the key, both in CR LF. A
// file ending without a newline first gets CR LF; one ending in LF gets nothing extra; an empty
// file becomes just the new section. A header behind ';' does not count as the section.
TEST(CoreSettingsStore, WriteAppendsNewSectionAtEnd) {
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {kMixed, std::string(kMixed) + "[Emu_romdir]\r\nMame=D:\\roms\r\n"},
        {"[A]\r\na=1", "[A]\r\na=1\r\n[Emu_romdir]\r\nMame=D:\\roms\r\n"},  // no final newline
        {"[A]\na=1\n", "[A]\na=1\n[Emu_romdir]\r\nMame=D:\\roms\r\n"},
        {"", "[Emu_romdir]\r\nMame=D:\\roms\r\n"},  // an empty file
        // A key of that name outside the section, or commented out, is not the section.
        {"; [Emu_romdir]\r\nMame=x\r\n", "; [Emu_romdir]\r\nMame=x\r\n[Emu_romdir]\r\nMame=D:\\roms\r\n"},
    };
    for (const auto& c : cases) {
        TempDir t;
        const std::string p = t.write("x.ini", c.before);
        EXPECT_TRUE(SettingsStore::writeNative("Emu_romdir", "Mame", "D:\\roms", p).ok());
        EXPECT_EQ(t.read("x.ini"), c.after) << c.before;
    }
}

// A line starting with ';' is a comment even when its text looks like the key, so the write leaves
// it alone and adds a new key line after it.
TEST(CoreSettingsStore, CommentedKeyIsNotReplaced) {
    TempDir t;
    const std::string p = t.write("x.ini", "[A]\r\n;Mame=old\r\n");
    EXPECT_TRUE(SettingsStore::writeNative("A", "Mame", "new", p).ok());
    EXPECT_EQ(t.read("x.ini"), "[A]\r\n;Mame=old\r\nMame=new\r\n");
}

// With the file made read-only, all three kinds of write report ReadOnly; afterwards the bytes and
// the permission bits are as before, and reads still work.
TEST(CoreSettingsStore, ReadOnlyFileLeftByteIdentical) {
    TempDir t;
    const std::string p = t.write("cfg/quirn2.ini", kMixed);
    ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
    EXPECT_EQ(SettingsStore::writeNative("Emu_Dirs", "Mame", "D:\\", p).error, platform::FileError::ReadOnly);     // existing key
    EXPECT_EQ(SettingsStore::writeNative("Emu_Dirs", "Nebula", "D:\\", p).error, platform::FileError::ReadOnly);   // new key
    EXPECT_EQ(SettingsStore::writeNative("Emu_romdir", "Mame", "D:\\", p).error, platform::FileError::ReadOnly);   // new section
    EXPECT_EQ(t.read("cfg/quirn2.ini"), kMixed);
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(SettingsStore::readNative("Emu_Dirs", "Mame", "", 100, p).text, "C:\\emus\\mame\\");
}

// Each bad input is refused twice: against an existing file, which must keep its bytes, and
// against a file that does not exist yet, which must not be created. Line breaks or NUL in a name
// or value, '=' in a key, ']' in a section, and empty or blank names are all refused.
TEST(CoreSettingsStore, LineBreaksAndBadNamesAreNotWritten) {
    struct Case {
        const char* what;
        std::string section, key, value;
    };
    const Case cases[] = {
        {"CR LF in value", "A", "k", "one\r\n[B]\r\nx=y"},
        {"LF in value", "A", "k", "one\ntwo"},
        {"CR in value", "A", "k", "one\rtwo"},
        {"NUL in value", "A", "k", std::string("a\0b", 3)},
        {"LF in key", "A", "k\nx", "v"},
        {"LF in section", "A\n[B", "k", "v"},
        {"'=' in key", "A", "k=x", "v"},
        {"']' in section", "A]x", "k", "v"},
        {"empty key", "A", "", "v"},
        {"blank section", " ", "k", "v"},
    };
    for (const auto& c : cases) {
        TempDir t;
        const std::string p = t.write("x.ini", "[A]\r\nk=old\r\n");
        EXPECT_FALSE(SettingsStore::writeNative(c.section, c.key, c.value, p).ok());
        EXPECT_EQ(t.read("x.ini"), "[A]\r\nk=old\r\n") << c.what;
        EXPECT_FALSE(SettingsStore::writeNative(c.section, c.key, c.value, t.native("new.ini")).ok());
        EXPECT_FALSE(t.exists("new.ini")) << c.what;
    }
}

TEST(CoreSettingsStore, NamesWithBlanksAroundFindTheirLine) {
    // A name taken from a list may carry blanks; the file's lines are matched without them,
    // so a rewrite replaces the key instead of adding a line that no read ever finds.
    TempDir t;
    // The file's header has blanks inside the brackets, and its key line has blanks around the
    // key.
    const std::string p = t.write("x.ini", "[ Emu_Dirs ]\r\n Mame =C:\\old\\\r\n");
    // Writing with blanks on the other side still finds the existing line and replaces its value;
    // the new key Raine is written trimmed at the end of the section.
    EXPECT_TRUE(SettingsStore::writeNative(" Emu_Dirs", "Mame ", "C:\\new\\", p).ok());
    EXPECT_TRUE(SettingsStore::writeNative("Emu_Dirs ", " Raine", "C:\\r\\", p).ok());
    EXPECT_EQ(t.read("x.ini"), "[ Emu_Dirs ]\r\n Mame =C:\\new\\\r\nRaine=C:\\r\\\r\n");
    EXPECT_EQ(SettingsStore::readNative("  emu_dirs ", " mame ", "", 100, p).text, "C:\\new\\");
    EXPECT_EQ(SettingsStore::readNative("Emu_Dirs", "Raine", "", 100, p).text, "C:\\r\\");

    // On a new file the names are trimmed when written, so the second write with unpadded names
    // replaces the same line instead of adding one.
    EXPECT_TRUE(SettingsStore::writeNative(" Emu_Exes ", " Mame ", "mame", t.native("y.ini")).ok());
    EXPECT_TRUE(SettingsStore::writeNative("Emu_Exes", "Mame", "mame64", t.native("y.ini")).ok());
    EXPECT_EQ(t.read("y.ini"), "[Emu_Exes]\r\nMame=mame64\r\n");
}

// Keys that start with ';' (after optional blanks) or with '[' are refused, because the written
// line would read back as a comment or a section header.
TEST(CoreSettingsStore, KeysThatWouldReadAsOtherLinesAreNotWritten) {
    for (const char* key : {";Mame", " ;Mame", "[Mame]", "[x"}) {
        TempDir t;
        const std::string p = t.write("x.ini", "[A]\r\n");
        EXPECT_FALSE(SettingsStore::writeNative("A", key, "v", p).ok());
        EXPECT_EQ(t.read("x.ini"), "[A]\r\n") << key;
    }
}

// An empty value is stored as 'key=', both when replacing and when adding, and reads back as empty
// text with count 0 rather than as the default.
TEST(CoreSettingsStore, EmptyValueWrittenAsEmptyNotDefault) {
    TempDir t;
    t.mkdir("cfg");
    const platform::PathMap paths(t.path());
    const SettingsStore store(paths);
    EXPECT_TRUE(store.write("Emu_Cmd", "Mame", "-nowindow", "cfg\\quirn2.ini").ok());
    EXPECT_TRUE(store.write("Emu_Cmd", "Mame", "", "cfg\\quirn2.ini").ok());
    EXPECT_TRUE(store.write("Emu_Cmd", "Raine", "", "cfg\\quirn2.ini").ok());
    EXPECT_EQ(t.read("cfg/quirn2.ini"), "[Emu_Cmd]\r\nMame=\r\nRaine=\r\n");
    for (const char* key : {"Mame", "Raine"}) {
        const auto r = store.readCounted("Emu_Cmd", key, "default", 100, "cfg\\quirn2.ini");
        EXPECT_EQ(r.text, "") << key;
        EXPECT_EQ(r.count, 0) << key;
    }
}

// Values holding '=', ';', brackets, quotes, tabs, backslashes and bytes above 0x7F all read back
// unchanged, with a count equal to their length. The 99-character value fits because size 100
// leaves room for exactly 99 characters.
TEST(CoreSettingsStore, EveryWrittenValueReadsBackExactly) {
    const std::vector<std::string> values = {
        "a=b",
        "==",
        ";starts like a comment",
        "x ; y",
        "[not a section]",
        "[",
        "]",
        "\"quoted\"",
        "\"",
        "'single'",
        "C:\\games\\mame\\",
        "\\\\server\\share",
        "-rompath \"D:\\my roms\" -skip_gameinfo",
        "a  b\tc",
        "caf\xc3\xa9",
        "\xe9\xff\x80",
        "#hash",
        "x",
        std::string(99, 'z'),
    };
    TempDir t;
    const std::string p = t.write("cfg/quirn2.ini", "[Other]\r\nkeep=me\r\n");
    // Every value as a new key, then each key rewritten with the next value in place.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(SettingsStore::writeNative("Emu_Cmd", "Key" + std::to_string(i), values[i], p).ok());
    for (size_t i = 0; i < values.size(); ++i) {
        // Names are read in lower case to check that the written keys match regardless of case.
        const auto r = SettingsStore::readNative("emu_cmd", "key" + std::to_string(i), "default", 100, p);
        EXPECT_EQ(r.text, values[i]) << i;
        EXPECT_EQ(r.count, static_cast<int>(values[i].size())) << i;
    }
    // Each key is rewritten with the next value in the list, wrapping so the last key gets the
    // first. The names are upper case here, so the writes must find the lines written before
    // rather than add new ones.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(SettingsStore::writeNative("EMU_CMD", "KEY" + std::to_string(i), values[(i + 1) % values.size()], p).ok());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(SettingsStore::readNative("Emu_Cmd", "Key" + std::to_string(i), "default", 100, p).text,
                  values[(i + 1) % values.size()])
            << i;
    EXPECT_EQ(SettingsStore::readNative("Other", "keep", "", 100, p).text, "me");
    // One section, one line per key: the rewrites did not add lines.
    const std::string bytes = t.read("cfg/quirn2.ini");
    // find and rfind give the same position only when the header occurs once.
    EXPECT_EQ(bytes.find("[Emu_Cmd]"), bytes.rfind("[Emu_Cmd]"));
    // Counts LF characters: two lines for the Other section, one header, and one line per value,
    // which is 2 + 1 + 19 = 22 for this list.
    size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    EXPECT_EQ(lines, 2 + 1 + values.size());
}

TEST(CoreSettingsStore, BlanksAroundWrittenValueAreStrippedOnRead) {
    // The value is written unchanged; a read strips the blanks around it.
    TempDir t;
    const std::string p = t.native("x.ini");
    // The two blanks on each side survive on disk, and a read with size 10 strips them to 'yes'.
    EXPECT_TRUE(SettingsStore::writeNative("QUIRN", "History", "  yes  ", p).ok());
    EXPECT_EQ(t.read("x.ini"), "[QUIRN]\r\nHistory=  yes  \r\n");
    EXPECT_EQ(SettingsStore::readNative("QUIRN", "History", "none", 10, p).text, "yes");
}

// readSection returns every key line of the section as name and value pairs in file order,
// duplicates included and the ';' line skipped. The section name matches in any case, and an
// unknown section or a missing file gives an empty list.
TEST(CoreSettingsStore, ReadSection) {
    SettingsFixture f;
    const auto keys = f.store.readSection("EMU_DIRS", "cfg\\quirn.ini");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Mame", "C:\\emus\\mame\\"}, {"Dup", "first"}, {"Dup", "second"}};
    EXPECT_EQ(keys, expected);
    EXPECT_TRUE(f.store.readSection("Nothing", "cfg\\quirn.ini").empty());
    EXPECT_TRUE(f.store.readSection("QUIRN", "cfg\\missing.ini").empty());
}

TEST(CoreSettingsStore, LoadDriveTable) {
    TempDir t;
    // Without a settings file the table holds only C, mapped to '/'.
    EXPECT_EQ(core::loadDriveTable(t.path()).drives().size(), 1u);  // no file: C = "/"
    EXPECT_EQ(core::loadDriveTable(t.path()).root('C'), "/");

    // The Drives section is read from the main settings file. A lower-case letter is accepted, the
    // trailing slash of D's root is dropped, a name longer than one letter is ignored, and E with
    // a relative root is not kept, which leaves two drives. Lookup by letter ignores case, and an
    // unknown letter gives an empty root.
    t.writeCrlf("cfg/quirn.ini",
                "[QUIRN]\nHistory=yes\n[Drives]\nc=/\nD = /mnt/data/d/\nGames=/x\nE=relative\n");
    const auto table = core::loadDriveTable(t.path());
    ASSERT_EQ(table.drives().size(), 2u);
    EXPECT_EQ(table.root('C'), "/");
    EXPECT_EQ(table.root('d'), "/mnt/data/d");
    EXPECT_EQ(table.root('E'), "");
}
