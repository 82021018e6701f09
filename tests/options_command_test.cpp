// The command options as the editor lists them, and the removal of one: every byte the user
// did not remove stays.
#include <gtest/gtest.h>

#include "options/command_options.h"

using Names = std::vector<std::string>;

TEST(CommandOptions, SplitTable) {
    struct Row {
        std::string text;
        Names options;
    } rows[] = {
        {"", {}},
        {"   ", {}},
        {"-window -skip_gameinfo", {"-window", "-skip_gameinfo"}},
        {" -nowindow -video soft", {"-nowindow", "-video soft"}},
        // An option takes the words after it that are no option: its values.
        {"--fullscreen 0 -video.fs 0", {"--fullscreen 0", "-video.fs 0"}},
        {"-bios  \"a b\" -cheat", {"-bios  \"a b\"", "-cheat"}},
        // A quoted group holds blanks and dashes; an unclosed quote runs to the end.
        {"-cfg \"x -y\" -z", {"-cfg \"x -y\"", "-z"}},
        {"-cfg \"x -y -z", {"-cfg \"x -y -z"}},
        // Negative numbers and decimal points are values.
        {"-speed -1 -gamma -.5 -", {"-speed -1", "-gamma -.5", "-"}},
        // Words before the first option are an entry of their own.
        {"game.nes -fs", {"game.nes", "-fs"}},
        {"-a\t-b", {"-a", "-b"}},
    };
    for (const Row& r : rows) EXPECT_EQ(options::splitOptions(r.text), r.options) << r.text;
}

TEST(CommandOptions, RemoveTable) {
    struct Row {
        std::string text;
        std::size_t index;
        std::string left;
    } rows[] = {
        {"-window -skip_gameinfo -cheat", 0, "-skip_gameinfo -cheat"},
        {"-window -skip_gameinfo -cheat", 1, "-window -cheat"},
        {"-window -skip_gameinfo -cheat", 2, "-window -skip_gameinfo"},
        {"-window -skip_gameinfo -cheat", 3, "-window -skip_gameinfo -cheat"},  // no such entry
        // The blanks between the others stay as the user spaced them.
        {"-a   -video  soft  -b ", 1, "-a  -b "},
        {"  -a  -b", 0, "  -b"},
        {"-only", 0, ""},
        {"-bios \"my bios\" -cheat", 0, "-cheat"},
        {"", 0, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(options::withoutOption(r.text, r.index), r.left) << r.text << " #" << r.index;
}

// Removing the entries one by one in any order leaves exactly the others, in their order.
TEST(CommandOptions, RemovingKeepsEveryOtherEntry) {
    const std::string text = "-window -skip_gameinfo -video soft -bios \"x y\" -speed -1";
    const Names all = options::splitOptions(text);
    ASSERT_EQ(all.size(), 5u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        Names expected = all;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_EQ(options::splitOptions(options::withoutOption(text, i)), expected) << i;
    }
}
