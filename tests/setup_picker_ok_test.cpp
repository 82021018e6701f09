// OK of the executable and option file pickers: refused, with nothing written, when no
// file is selected; registered as before otherwise.
#include <gtest/gtest.h>

#include "launch_support.h"
#include "setup/picker_ok.h"

using launchtest::Install;

TEST(SetupPickerOk, NoFileSelectedIsRefusedAndWritesNothing) {
    Install in;
    in.set(core::kRegistry, "Emu_Dirs", "Mame", "C:\\usr\\games\\");
    in.set(core::kRegistry, "Emu_Exes", "Mame", "mame");
    in.set(core::kRegistry, "Emu_INI", "Mame", "C:\\home\\u\\.mame\\mame.ini");
    const std::string before = in.dir.read("cfg/quirn2.ini");
    const std::string folder = in.dir.mkdir("emus");

    const auto exe = setup::confirmExecutablePicker(in.store, in.paths, "Mame", folder, "");
    EXPECT_EQ(exe.refusal, setup::kPickProgramFirst);
    EXPECT_FALSE(exe.hidePicker);
    EXPECT_FALSE(exe.registration.written);
    EXPECT_FALSE(exe.registration.refreshTabs);

    const auto ini = setup::confirmOptionFilePicker(in.store, in.paths, "Mame", folder, "");
    EXPECT_EQ(ini.refusal, setup::kPickIniFirst);
    EXPECT_FALSE(ini.hidePicker);
    EXPECT_FALSE(ini.registration.written);

    EXPECT_EQ(in.dir.read("cfg/quirn2.ini"), before);
    EXPECT_EQ(in.store.read("Emu_Exes", "Mame", "", 50, core::kRegistry), "mame");
}

TEST(SetupPickerOk, SelectedFileIsRegistered) {
    Install in;
    const std::string folder = in.dir.mkdir("emus/mame");
    const std::string stored = in.stored("emus/mame");

    const auto exe = setup::confirmExecutablePicker(in.store, in.paths, "Mame", folder, "mame");
    EXPECT_EQ(exe.refusal, "");
    EXPECT_TRUE(exe.hidePicker);
    EXPECT_TRUE(exe.registration.refreshTabs);
    EXPECT_EQ(in.store.read("Emu_Dirs", "Mame", "", 100, core::kRegistry), stored + "\\");
    EXPECT_EQ(in.store.read("Emu_Exes", "Mame", "", 100, core::kRegistry), "mame");

    const auto ini = setup::confirmOptionFilePicker(in.store, in.paths, "Mame", folder, "mame.ini");
    EXPECT_EQ(ini.refusal, "");
    EXPECT_TRUE(ini.hidePicker);
    EXPECT_EQ(in.store.read("Emu_INI", "Mame", "", 100, core::kRegistry), stored + "\\mame.ini");
}
