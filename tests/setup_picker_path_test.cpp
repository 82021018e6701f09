// Paths typed or pasted into a picker, and the option files emulators keep for themselves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "setup/picker_path.h"
#include "testutil.h"

using setup::TypedPathKind;
using testutil::TempDir;

TEST(PickerPath, TypedPaths) {
    TempDir t;
    t.write("home/.dosbox/dosbox-0.74-3.conf", "c");
    t.write("home/my file.ini", "c");
    t.mkdir("home/emus");
    ::symlink(t.native("home/.dosbox/dosbox-0.74-3.conf").c_str(), t.native("home/link.conf").c_str());
    ::mkfifo(t.native("home/fifo").c_str(), 0600);
    const std::string home = t.native("home");
    const std::string here = t.native("home/emus");
    struct Row {
        std::string typed;
        TypedPathKind kind;
        std::string folder, file, messageHas;
    } rows[] = {
        {t.native("home/.dosbox/dosbox-0.74-3.conf"), TypedPathKind::File, t.native("home/.dosbox"), "dosbox-0.74-3.conf", ""},
        {"~/.dosbox/dosbox-0.74-3.conf", TypedPathKind::File, t.native("home/.dosbox"), "dosbox-0.74-3.conf", ""},
        {"  \"" + home + "/my file.ini\" ", TypedPathKind::File, home, "my file.ini", ""},
        {"../.dosbox", TypedPathKind::Folder, t.native("home/.dosbox"), "", ""},
        {"~", TypedPathKind::Folder, home, "", ""},
        {home + "/.dosbox/", TypedPathKind::Folder, t.native("home/.dosbox"), "", ""},
        {"~/link.conf", TypedPathKind::File, home, "link.conf", ""},
        {"~/.dosbox/dosbox.conf", TypedPathKind::Missing, "", "", t.native("home/.dosbox/dosbox.conf") + "\n\ndoes not exist."},
        {"~/fifo", TypedPathKind::Other, "", "", "is neither a file nor a folder"},
        {"   ", TypedPathKind::Empty, "", "", ""},
    };
    for (const Row& r : rows) {
        const setup::TypedPath p = setup::resolveTypedPath(r.typed, here, home);
        EXPECT_EQ(p.kind, r.kind) << r.typed;
        EXPECT_EQ(p.folder, r.folder) << r.typed;
        EXPECT_EQ(p.file, r.file) << r.typed;
        EXPECT_NE(p.message.find(r.messageHas), std::string::npos) << r.typed << ": " << p.message;
    }
    EXPECT_EQ(setup::resolveTypedPath("~/x", here, "").kind, TypedPathKind::Missing);
}

TEST(PickerPath, EmulatorsOwnOptionFile) {
    struct Row {
        const char* what;
        std::vector<std::string> files;
        const char* emulator;
        std::string found;  // relative to home, "" for none
    } rows[] = {
        {"the newest version's", {".dosbox/dosbox-0.74-3.conf", ".dosbox/dosbox-0.74-10.conf", ".dosbox/dosbox-0.74.conf"},
         "DOSBox", ".dosbox/dosbox-0.74-10.conf"},
        {"the plain name", {".dosbox/dosbox.conf"}, "dosbox", ".dosbox/dosbox.conf"},
        {"other files are not it", {".dosbox/notes.txt", ".dosbox/dosbox-.conf"}, "DOSBox", ""},
        {"MAME's", {".mame/mame.ini", ".mame/ui.ini"}, "Mame", ".mame/mame.ini"},
        {"an emulator without one", {".mame/mame.ini"}, "Stella", ""},
        {"none made yet", {}, "DOSBox", ""},
    };
    for (const Row& r : rows) {
        TempDir t;
        t.mkdir("home");
        for (const auto& f : r.files) t.write("home/" + f, "x");
        const auto found = setup::usualOptionFile(r.emulator, t.native("home"));
        EXPECT_EQ(found.value_or(""), r.found.empty() ? "" : t.native("home/" + r.found)) << r.what;
    }
    EXPECT_FALSE(setup::usualOptionFile("DOSBox", "").has_value());
}
