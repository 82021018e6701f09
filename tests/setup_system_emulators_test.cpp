// The first start of a real install: the emulators of the system's program folders take the
// place of the demo's stand-ins. The folders searched are fake ones made by the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/settings_store.h"
#include "setup/system_emulators.h"
#include "testutil.h"

using testutil::TempDir;

namespace {

struct Machine {
    TempDir t;
    platform::PathMap paths;
    core::SettingsStore store;
    Machine() : paths(t.native("inst")), store(paths) {
        t.writeAll({
            {"inst/cfg/exefind.txt",
             "\"Mame\",\"mame\"\n\"Mednafen\",\"mednafen\"\n\"Mednafen Lynx\",\"mednafen\"\n"
             "\"DOSBox\",\"dosbox\"\n\"Hatari\",\"hatari\"\n\"Stella\",\"stella\"\n\"FCEUX\",\"fceux\"\n"
             "\"Raine\",\"raine\"\n\"FS-UAE\",\"fs-uae*\"\n"},
            {"inst/cfg/quirn2.ini",
             "[Emu_Dirs]\nMame=C:\\usr\\games\\\nDOSBox=C:\\usr\\bin\\\nRaine=emus\\raine\\\n"
             "SkySim=emus\\skysim\\\nStella=C:\\usr\\bin\\\n[Emu_Exes]\nMame=mame\nDOSBox=dosbox\n"
             "Raine=raine\nSkySim=skysim\nStella=stella\n[Emu_Cmd]\nMame=-window\n"},
            {"inst/emus/raine/raine", "#!/bin/sh\n"},
        });
        program("games/mame");
        program("games/mednafen");
        program("bin/mame");       // the first folder's wins
        program("bin/dosbox");
        program("bin/fs-uae-3");   // a pattern with a wildcard: the file's own name is kept
        t.write("bin/stella", "not a program");  // no execute bit
        program("open/hatari");    // a folder anybody may write to: not trusted
        ::chmod(t.native("open").c_str(), 0777);
        program("games/fceux");    // a program anybody may change: not trusted
        ::chmod(t.native("games/fceux").c_str(), 0757);
    }
    void program(const std::string& rel) const {
        t.write(rel, "#!/bin/sh\n");
        ::chmod(t.native(rel).c_str(), 0755);
    }
    std::string reg(const char* section, const char* key) const {
        return store.read(section, key, "<absent>", 300, core::kRegistry);
    }
    setup::SystemEmulators run() const {
        return setup::registerSystemEmulators(store, paths, {t.native("games"), t.native("bin"), t.native("open")});
    }
};

}  // namespace

TEST(SystemEmulators, TheSystemsProgramsReplaceTheStandIns) {
    Machine m;
    const setup::SystemEmulators r = m.run();
    ASSERT_TRUE(r.listRead);
    EXPECT_TRUE(r.failed.file.empty()) << r.failed.result.reason;
    const std::string games = m.paths.stored(m.t.native("games")) + "\\";
    const std::string bin = m.paths.stored(m.t.native("bin")) + "\\";
    struct Row {
        const char* emulator;
        std::string dirs, exes;
    } rows[] = {
        {"Mame", games, "mame"},
        {"Mednafen", games, "mednafen"},
        {"Mednafen Lynx", games, "mednafen"},
        {"DOSBox", bin, "dosbox"},
        {"FS-UAE", bin, "fs-uae-3"},
        // Stand-ins and programs that are not here, or not trusted: no longer registered.
        {"Raine", "", ""},
        {"SkySim", "", ""},
        {"Stella", "", ""},
        // Never registered, and not found: nothing written.
        {"Hatari", "<absent>", "<absent>"},
        {"FCEUX", "<absent>", "<absent>"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(m.reg("Emu_Dirs", row.emulator), row.dirs) << row.emulator;
        EXPECT_EQ(m.reg("Emu_Exes", row.emulator), row.exes) << row.emulator;
    }
    EXPECT_EQ(m.reg("Emu_Cmd", "Mame"), "-window");  // the options stay
    EXPECT_EQ(r.registered.size(), 5u);
    EXPECT_EQ(r.cleared, (std::vector<std::string>{"Stella", "Raine", "SkySim"}));
    // The user is told what was registered, with each program's place.
    EXPECT_NE(r.message.find("Mame: " + m.t.native("games/mame")), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("FS-UAE: " + m.t.native("bin/fs-uae-3")), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Stella, Raine, SkySim"), std::string::npos) << r.message;
}

TEST(SystemEmulators, NothingFoundSaysSoAndNoListChangesNothing) {
    Machine m;
    auto r = setup::registerSystemEmulators(m.store, m.paths, {m.t.native("nowhere")});
    EXPECT_TRUE(r.registered.empty());
    EXPECT_NE(r.message.find("No emulator of the known list was found in " + m.t.native("nowhere")),
              std::string::npos) << r.message;
    EXPECT_EQ(m.reg("Emu_Dirs", "Mame"), "");

    Machine bare;
    ::unlink(bare.t.native("inst/cfg/exefind.txt").c_str());
    r = bare.run();
    EXPECT_FALSE(r.listRead);
    EXPECT_TRUE(r.message.empty());
    EXPECT_EQ(bare.reg("Emu_Dirs", "Raine"), "emus\\raine\\");
}

// The demo's stand-in roms: no tab points at them after the first start of a real install;
// a rom folder of the user's own (outside the install folder's roms) stays.
TEST(SystemEmulators, TheDemosRomFoldersAreForgotten) {
    Machine m;
    m.t.writeAll({
        {"inst/cfg/multiarc/romdirs.txt", "\"roms\\arcade\"\n"},
        {"inst/cfg/multiarc/available.txt", "\"pong\",\"Pong\",\"Mame\",\"roms\\arcade\\\"\n"},
        {"inst/roms/arcade/pong.zip", ""},
    });
    ASSERT_TRUE(m.store.write(core::settings::kEmuRomdir, "FCEUX", "roms\\nes").ok());
    ASSERT_TRUE(m.store.write(core::settings::kEmuRomdir, "DOSBox", "C:\\home\\me\\dos").ok());
    const setup::SystemEmulators r = m.run();
    EXPECT_TRUE(r.demoRomsForgotten);
    EXPECT_EQ(m.reg("Emu_romdir", "FCEUX"), "");
    EXPECT_EQ(m.reg("Emu_romdir", "DOSBox"), "C:\\home\\me\\dos");
    EXPECT_EQ(m.t.read("inst/cfg/multiarc/romdirs.txt"), "");
    EXPECT_EQ(m.t.read("inst/cfg/multiarc/available.txt"), "");
    EXPECT_TRUE(platform::pathExists(m.t.native("inst/roms/arcade/pong.zip")));  // left in place
    EXPECT_NE(r.message.find("stand-in roms"), std::string::npos) << r.message;
}
