// Labels show stored paths in native form; other text stays as it is.
#include <gtest/gtest.h>

#include "app/display_path.h"

TEST(AppDisplayPath, StoredPathsShowNativeOtherTextUnchanged) {
    const platform::PathMap paths("/home/u/quirn", platform::DriveTable({{'C', "/"}, {'D', "/media/games"}}));
    const struct {
        std::string value, shown;
    } rows[] = {
        {"C:\\usr\\games\\mame", "/usr/games/mame"},
        {"C:\\usr\\games\\", "/usr/games/"},
        {"c:\\usr\\bin\\dosbox", "/usr/bin/dosbox"},
        {"D:\\mame\\roms", "/media/games/mame/roms"},
        {"emus\\raine\\raine", "/home/u/quirn/emus/raine/raine"},
        {"E:\\nowhere\\x", "E:\\nowhere\\x"},  // a drive the table does not know: as stored
        {"Please Use Setup to Find", "Please Use Setup to Find"},
        {"", ""},
        {"mame", "mame"},
        {"/already/native", "/already/native"},
    };
    for (const auto& r : rows) EXPECT_EQ(app::displayPath(paths, r.value), r.shown) << r.value;
}
