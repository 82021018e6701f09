/*
 * Checks the launcher's text guards with table-driven rows. It covers which set names may be
 * passed on, and how arguments and program paths are quoted so that the platform tokenizer splits
 * them back out unchanged. It also covers how emulator and game names become per-game ini file
 * names under cfg\gameini.
 */
#include <gtest/gtest.h>

#include "launch/gameini.h"
#include "launch/names.h"
#include "platform/process.h"

// Rows cover dot names, both path separators, control bytes including an embedded NUL, and a
// leading dash. An empty name and a dash anywhere but first count as safe.
TEST(LaunchNames, SetNamesThatStayInsideTheirFolder) {
    struct Row {
        std::string name;
        bool safe;
    } rows[] = {
        {"pacman", true},     {"", true},          {"sf2_ce", true},   {"a.b", true},
        {"..", false},        {".", false},        {"a..b", false},    {"../x", false},
        {"a/b", false},       {"a\\b", false},     {"\\", false},      {"/", false},
        {std::string("a\0b", 3), false},           {"a\nb", false},    {"a\tb", false},
        {"a\x7f", false},
        // A leading '-' would make the name one of the emulator's options.
        {"-listxml", false},  {"-", false},        {"--x", false},     {"a-b", true},
        {"pac-", true},
    };
    for (const Row& row : rows) EXPECT_EQ(launch::isSafeSetName(row.name), row.safe) << row.name;
}

TEST(LaunchNames, QuotedArgumentsComeBackWhole) {
    // Every piece must reach the started program as exactly one argument.
    const std::string pieces[] = {
        "plain",
        "/home/u/my roms/Super Game (USA).nes",
        "tab\there",
        "quote\"inside",
        "ends with backslash\\",
        "back\\slash\\\"quote",
        "a\\\\b c",
        "trailing space ",
    };
    for (const std::string& piece : pieces) {
        // Placing the quoted piece between "prog" and "-x" makes the count of three catch quoting
        // that swallows or leaks into a neighbour. The trailing-backslash pieces are where a
        // closing quote could be read as escaped.
        const auto tokens =
            platform::tokenizeCommandLine("prog " + launch::quoteArgument(piece) + " -x");
        // ASSERT returns from the whole test on a wrong count, so tokens[2] is never read past the
        // end.
        ASSERT_EQ(tokens.size(), 3u) << piece;
        EXPECT_EQ(tokens[1], piece);
        EXPECT_EQ(tokens[2], "-x");
    }
    // A piece without blanks or quotes is written as it is.
    EXPECT_EQ(launch::quoteArgument("C:\\roms\\pacman"), "C:\\roms\\pacman");
    EXPECT_EQ(launch::quoteArgument(""), "");
}

TEST(LaunchNames, QuotedProgramComesBackWhole) {
    // The single trailing "a" shows the quoted program stays token 0, with exactly one token after
    // it.
    for (const std::string prog : {"mame", "my emu", "nes.exe", "dir\\x.exe"}) {
        const auto tokens = platform::tokenizeCommandLine(launch::quoteProgram(prog) + " a");
        ASSERT_EQ(tokens.size(), 2u) << prog;
        EXPECT_EQ(tokens[0], prog);
    }
}

// Expected names are "cfg\gameini\" + emulator + game + ".ini". '/', '\\', control bytes and '%'
// are percent-escaped, while spaces, ':' and parentheses stay. Because '%' is escaped as well,
// "A%2FB" becomes "A%252FB" and cannot collide with "A/B".
TEST(LaunchGameIni, NamesStayOneFileInsideGameini) {
    struct Row {
        std::string emulator;
        std::string game;
        std::string file;
    } rows[] = {
        {"Mame", "Pac-Man", "cfg\\gameini\\MamePac-Man.ini"},
        {"Mame", "Street Fighter II: The World Warrior (World 910522)",
         "cfg\\gameini\\MameStreet Fighter II: The World Warrior (World 910522).ini"},
        {"Mame", "Pac-Man / Puck Man", "cfg\\gameini\\MamePac-Man %2F Puck Man.ini"},
        {"Mame", "..\\..\\x", "cfg\\gameini\\Mame..%5C..%5Cx.ini"},
        {"Mame", "../../etc/passwd", "cfg\\gameini\\Mame..%2F..%2Fetc%2Fpasswd.ini"},
        {"Ma/me", "", "cfg\\gameini\\Ma%2Fme.ini"},
        {"Mame", std::string("a\nb\0c", 5), "cfg\\gameini\\Mamea%0Ab%00c.ini"},
        // '%' is escaped too: "A/B" and "A%2FB" are two games, with two files.
        {"Mame", "A/B", "cfg\\gameini\\MameA%2FB.ini"},
        {"Mame", "A%2FB", "cfg\\gameini\\MameA%252FB.ini"},
        {"Mame", "100% Pure", "cfg\\gameini\\Mame100%25 Pure.ini"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(launch::gameIniFile(row.emulator, row.game), row.file) << row.game;
    }
    // The backup name uses only the emulator part plus ".bak", escaped the same way, so "../x"
    // stays inside gameini.
    EXPECT_EQ(launch::gameIniBackup("Mame"), "cfg\\gameini\\Mame.bak");
    EXPECT_EQ(launch::gameIniBackup("../x"), "cfg\\gameini\\..%2Fx.bak");
}
