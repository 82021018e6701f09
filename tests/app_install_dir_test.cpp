// The choice of the install folder: option, then environment, then the working folder,
// then the user's data folder made from the shipped demo on first start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/install_dir.h"
#include "child_process.h"
#include "testutil.h"

using app::InstallSource;
using testutil::TempDir;

namespace {

// A tree with a shipped demo folder, installs, a home folder without one, and odd folders.
struct Tree {
    // The temporary folder lives as long as the Tree and holds every path the tests use.
    TempDir t;
    Tree() {
        // shipped, opt, env and work each hold cfg/multiarc/multiarc.txt, which these tests treat
        // as the mark of an install; cfgonly has a cfg folder without it, home and busy hold only
        // user files, and afile is a plain file.
        t.writeAll({
            {"shipped/cfg/multiarc/multiarc.txt", "\"Mame\"\r\n"},
            {"shipped/cfg/quirn.ini", "[QUIRN]\r\nScreens=screens\r\n"},
            {"shipped/screens/default.jpg", "jpg"},
            {"opt/cfg/multiarc/multiarc.txt", "opt"},
            {"env/cfg/multiarc/multiarc.txt", "env"},
            {"work/cfg/multiarc/multiarc.txt", "work"},
            {"home/notes.txt", "mine"},
            {"busy/letter.txt", "mine"},
            {"afile", "x"},
            {"cfgonly/cfg/quirn.ini", "x"},  // a cfg folder without the arcade lists' folder
        });
        // An empty folder, which a named install may be created in.
        t.mkdir("empty");
        ::chmod(t.native("shipped/cfg/quirn.ini").c_str(), 0444);
    }
    // Native absolute path of a name relative to the tree.
    std::string p(const std::string& rel) const { return t.native(rel); }
    // Working folder varies per call; user data and shipped folders are fixed, and option and
    // environment stay unset for each test to fill in.
    app::InstallDirRequest request(const std::string& work) const {
        app::InstallDirRequest r;
        r.workingDir = p(work);
        r.userDataDir = p("home/.local/share/quirn");
        r.shippedData = p("shipped");
        return r;
    }
};

}  // namespace

TEST(AppInstallDir, OptionThenEnvironmentThenWorkingFolderThenUserData) {
    Tree tr;
    struct Row {
        const char* what;
        std::optional<std::string> option, env;
        std::string work;
        InstallSource source;
        std::string dir;
    } rows[] = {
        {"option wins", tr.p("opt"), tr.p("env"), "work", InstallSource::Option, tr.p("opt")},
        {"then the environment", {}, tr.p("env"), "work", InstallSource::Environment, tr.p("env")},
        {"then a working folder with cfg", {}, {}, "work", InstallSource::WorkingFolder, tr.p("work")},
        {"an empty variable counts as unset", {}, std::string(), "work", InstallSource::WorkingFolder, tr.p("work")},
        {"relative option from the working folder", std::string("../opt"), {}, "work", InstallSource::Option, tr.p("opt")},
        {"relative variable too", {}, std::string("../env/"), "home", InstallSource::Environment, tr.p("env")},
        {"a cfg without the arcade lists is no install", {}, {}, "cfgonly", InstallSource::UserData,
         tr.p("home/.local/share/quirn")},
    };
    // Each row starts from a fresh request on the same tree. Relative values resolve against the
    // working folder, e.g. "../opt" from work ends at the tree's opt, compared in that resolved
    // form.
    for (const auto& r : rows) {
        auto req = tr.request(r.work);
        req.option = r.option;
        req.environment = r.env;
        const auto c = app::chooseInstallDir(req);
        EXPECT_TRUE(c.ok) << r.what << ": " << c.message;
        EXPECT_EQ(c.source, r.source) << r.what;
        EXPECT_EQ(c.dir, r.dir) << r.what;
    }
    // Nothing of the named installs was touched.
    EXPECT_EQ(tr.t.read("opt/cfg/multiarc/multiarc.txt"), "opt");
    // The demo's default.jpg was not copied into opt, so a folder that already is an install is
    // used unseeded.
    EXPECT_FALSE(tr.t.exists("opt/screens/default.jpg"));
}

TEST(AppInstallDir, UserDataFolderIsMadeFromTheShippedDemoOnFirstStartOnly) {
    Tree tr;
    const auto first = app::chooseInstallDir(tr.request("home"));
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_EQ(first.source, InstallSource::UserData);
    EXPECT_EQ(first.dir, tr.p("home/.local/share/quirn"));
    // seeded is true only because this start created the folder from the demo.
    EXPECT_TRUE(first.seeded);
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/cfg/multiarc/multiarc.txt"), tr.t.read("shipped/cfg/multiarc/multiarc.txt"));
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/screens/default.jpg"), "jpg");
    struct stat st {};
    ASSERT_EQ(::stat(tr.p("home/.local/share/quirn/cfg/quirn.ini").c_str(), &st), 0);
    // The shipped quirn.ini was made read-only in Tree, so this checks that the copy's mode is not
    // carried over as is.
    EXPECT_TRUE(st.st_mode & S_IWUSR) << "the copy of a read-only shipped file is writable";
    // No temporary folder is left beside it.
    int siblings = 0;
    // Adds one for each entry beside the user folder; the count of one means seeding's temporary
    // folder did not survive.
    for (auto& e : std::filesystem::directory_iterator(tr.p("home/.local/share"))) siblings += !e.path().empty();
    EXPECT_EQ(siblings, 1);

    // The user's changes stay: the next start uses the folder as it is.
    tr.t.write("home/.local/share/quirn/cfg/quirn.ini", "[QUIRN]\r\nSkin=Carbon\r\n");
    // The folder now holds an install, so this start must not seed again or overwrite the edited
    // ini.
    const auto second = app::chooseInstallDir(tr.request("home"));
    ASSERT_TRUE(second.ok);
    EXPECT_FALSE(second.seeded);
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/cfg/quirn.ini"), "[QUIRN]\r\nSkin=Carbon\r\n");
    EXPECT_EQ(tr.t.read("home/notes.txt"), "mine");
}

// A folder that exists but lacks the install's mark is filled in: missing demo files are copied,
// while files already there stay even when they differ from the demo.
TEST(AppInstallDir, IncompleteUserDataFolderGetsWhatItLacks) {
    Tree tr;
    tr.t.write("home/.local/share/quirn/cfg/logs/Mame.log", "old");
    tr.t.write("home/.local/share/quirn/screens/default.jpg", "user's own");
    const auto c = app::chooseInstallDir(tr.request("home"));
    ASSERT_TRUE(c.ok) << c.message;
    // seeded is true even though the folder existed before.
    EXPECT_TRUE(c.seeded);
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/cfg/multiarc/multiarc.txt"), tr.t.read("shipped/cfg/multiarc/multiarc.txt"));
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/screens/default.jpg"), "user's own");
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/cfg/logs/Mame.log"), "old");
}

// Every path below `dir` with its kind, permission bits and contents: what a seeding may
// not change outside the folder it fills.
std::string snapshot(const std::string& dir) {
    std::vector<std::string> rows;
    // recursive_directory_iterator does not descend into linked folders by default and lstat
    // reports a link itself, so rows describe links, not their targets.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        // Each row is the path relative to dir and its st_mode in decimal.
        std::string row = e.path().string().substr(dir.size()) + " " + std::to_string(st.st_mode);
        // Only regular files get their contents read; a file without owner read permission is made
        // readable for the read and then set back to its own bits.
        if (S_ISREG(st.st_mode)) {
            ::chmod(e.path().c_str(), st.st_mode | S_IRUSR);
            std::string bytes;
            std::FILE* f = std::fopen(e.path().c_str(), "rb");
            for (int c; f && (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
            if (f) std::fclose(f);
            ::chmod(e.path().c_str(), st.st_mode & 07777);
            row += " " + bytes;
        }
        rows.push_back(row);
    }
    // Sorting makes the result independent of iteration order.
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const auto& r : rows) out += r + "\n";
    return out;
}

TEST(AppInstallDir, SeedingAPartialUserFolderNeverGoesThroughItsLinks) {
    Tree tr;
    tr.t.writeAll({
        {"shipped/screens/more/deep.jpg", "deep"},
        {"shipped/skins/Carbon/skin.ini", "skin"},
        {"outside/shots/mine.jpg", "mine"},
        {"outside/ro.ini", "read-only"},
        {"outside/skins/keep.txt", "keep"},
        {"home/.local/share/quirn/cfg/logs/Mame.log", "old"},
    });
    ::chmod(tr.p("outside/ro.ini").c_str(), 0400);
    ::chmod(tr.p("outside/skins").c_str(), 0500);
    // This folder already exists (Mame.log was written there), so the start seeds it as
    // incomplete.
    const std::string user = tr.p("home/.local/share/quirn");
    // A linked folder where the demo has a folder, a linked read-only file where it has a
    // file, and a linked read-only folder where it has a folder to open up.
    ASSERT_EQ(::symlink(tr.p("outside/shots").c_str(), (user + "/screens").c_str()), 0);
    // A link to a file with mode 0400: copying the demo's quirn.ini through it would change or
    // fail on a file outside the user folder.
    ASSERT_EQ(::symlink(tr.p("outside/ro.ini").c_str(), (user + "/cfg/quirn.ini").c_str()), 0);
    // A link to a folder with mode 0500, into which copying the demo's skins would need its
    // permissions opened.
    ASSERT_EQ(::symlink(tr.p("outside/skins").c_str(), (user + "/skins").c_str()), 0);
    const std::string before = snapshot(tr.p("outside"));

    const auto c = app::chooseInstallDir(tr.request("home"));
    ASSERT_TRUE(c.ok) << c.message;
    EXPECT_TRUE(c.seeded);
    // The same snapshot means no path, mode or contents under outside changed, deep.jpg was not
    // written through the screens link, and no permission was widened.
    EXPECT_EQ(snapshot(tr.p("outside")), before);
    // What is not behind a link was seeded; the links are still the user's links.
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/cfg/multiarc/multiarc.txt"), tr.t.read("shipped/cfg/multiarc/multiarc.txt"));
    EXPECT_EQ(tr.t.read("home/.local/share/quirn/cfg/logs/Mame.log"), "old");
    // Each link is still a link, not replaced by a copy.
    for (const char* link : {"screens", "cfg/quirn.ini", "skins"})
        EXPECT_TRUE(std::filesystem::is_symlink(user + "/" + link)) << link;
    ::chmod(tr.p("outside/skins").c_str(), 0700);
}

TEST(AppInstallDir, NamedFoldersAreMadeWhenNewOrEmptyAndRefusedOtherwise) {
    Tree tr;
    struct Row {
        const char* what;
        std::string option;
        bool ok, seeded;
        std::string messageHas;
    } rows[] = {
        {"new folder", tr.p("new/inst"), true, true, ""},
        {"empty folder", tr.p("empty"), true, true, ""},
        {"folder with other things", tr.p("busy"), false, false, "is not empty"},
        {"a file", tr.p("afile"), false, false, "is not a folder"},
        {"no folder given", "", false, false, "needs a folder"},
    };
    // Every row names the folder by option while working from home, which holds no install.
    for (const auto& r : rows) {
        auto req = tr.request("home");
        req.option = r.option;
        const auto c = app::chooseInstallDir(req);
        EXPECT_EQ(c.ok, r.ok) << r.what << ": " << c.message;
        EXPECT_EQ(c.seeded, r.seeded) << r.what;
        // The source is Option even when the folder is refused.
        EXPECT_EQ(c.source, InstallSource::Option) << r.what;
        if (!r.messageHas.empty()) {
            EXPECT_NE(c.message.find(r.messageHas), std::string::npos) << c.message;
        }
        if (r.ok) {
            // An accepted folder holds an install afterwards, whether it was new or empty.
            EXPECT_TRUE(app::holdsInstall(c.dir)) << r.what;
        }
    }
    // The folder with other things got no cfg folder.
    EXPECT_FALSE(tr.t.exists("busy/cfg"));  // nothing poured into the user's folder
    EXPECT_EQ(tr.t.read("afile"), "x");
    // A refused option does not fall back to the user data folder.
    EXPECT_FALSE(tr.t.exists("home/.local/share/quirn"));  // the user data folder was not used
}

TEST(AppInstallDir, WithoutShippedDataOrHomeItSaysWhy) {
    Tree tr;
    auto req = tr.request("home");
    // Without shipped data nothing can seed the user folder, and the failure creates nothing.
    req.shippedData = "";
    auto c = app::chooseInstallDir(req);
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.message.find("shipped demo install folder was not found"), std::string::npos) << c.message;
    EXPECT_FALSE(tr.t.exists("home/.local/share/quirn"));

    // With no user folder either, the message points the user to the option.
    req.userDataDir = "";
    c = app::chooseInstallDir(req);
    EXPECT_FALSE(c.ok);
    EXPECT_NE(c.message.find("--install-dir"), std::string::npos) << c.message;
}

TEST(AppInstallDir, SeedingOntoAFullOrForbiddenDiskSaysWhyAndLeavesNoHalfInstall) {
    Tree tr;
    // A 512 KiB file, larger than the 64 KiB disk mounted below, so its copy cannot complete.
    tr.t.write("shipped/screens/big.jpg", std::string(512 * 1024, 'j'));
    ::chmod(tr.t.path().c_str(), 0755);
    // Mode 0555 lets no one but root create inst inside.
    tr.t.mkdir("locked");
    ::chmod(tr.p("locked").c_str(), 0555);
    tr.t.mkdir("disk");
    // What the folder that was to hold the install holds afterwards, and the message.
    auto attempt = [&](const std::string& parent) {
        auto req = tr.request("home");
        req.option = parent + "/inst";
        const auto c = app::chooseInstallDir(req);
        std::string out = c.ok ? "ok" : c.message;
        for (const auto& e : std::filesystem::directory_iterator(parent)) out += " | " + e.path().filename().string();
        return out;
    };
    // Runs in a child process so the user change and the mount do not affect the test process; as
    // root, permission bits would not stop the creation, so root first switches to another user.
    auto denied = testchild::run([&]() -> std::string {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return "no user";
        return attempt(tr.p("locked"));
    });
    ASSERT_TRUE(denied);
    // The exact message, with no " | " part: the locked folder stays empty.
    EXPECT_EQ(*denied, "Cannot set up the install folder " + tr.p("locked/inst") + ": cannot create " +
                           tr.p("locked/inst") + ".");
    auto full = testchild::run([&]() -> std::string {
        // Where the small disk cannot be mounted the child reports kSkip and the test is skipped.
        if (!testchild::mountSmallDisk(tr.p("disk"), 64 * 1024)) return testchild::kSkip;
        return attempt(tr.p("disk"));
    });
    ASSERT_TRUE(full);
    if (*full == testchild::kSkip) GTEST_SKIP() << "no private memory file system here";
    // rfind at 0 checks a prefix: the copy went to a temporary folder named inst.new- followed by
    // a suffix, beside the target.
    EXPECT_EQ(full->rfind("Cannot set up the install folder " + tr.p("disk/inst") + ": cannot create " +
                              tr.p("disk/inst") + ": " + tr.p("disk/inst.new-"), 0), 0u) << *full;
    // The message names the file whose write ran out of space.
    EXPECT_NE(full->find("/screens/big.jpg: the disk is full."), std::string::npos) << *full;
    // The temporary folder was removed, leaving the disk empty.
    EXPECT_EQ(full->find(" | "), std::string::npos) << "something was left: " << *full;
}

TEST(AppInstallDir, UserDataFolderAndShippedDataLookup) {
    // A first argument is used only if absolute, with quirn added; otherwise the home folder's
    // .local/share/quirn, without a doubled slash for a trailing one; with no home, an empty
    // result.
    EXPECT_EQ(app::userDataDir("/x/data", "/home/u"), "/x/data/quirn");
    EXPECT_EQ(app::userDataDir(nullptr, "/home/u"), "/home/u/.local/share/quirn");
    EXPECT_EQ(app::userDataDir("", "/home/u/"), "/home/u/.local/share/quirn");
    EXPECT_EQ(app::userDataDir("relative", "/home/u"), "/home/u/.local/share/quirn");  // not absolute: ignored
    EXPECT_EQ(app::userDataDir(nullptr, nullptr), "");
    EXPECT_EQ(app::userDataDir(nullptr, ""), "");

    Tree tr;
    // The first candidate that holds an install wins: nowhere is missing, busy has no install, and
    // shipped comes before opt.
    EXPECT_EQ(app::findShippedData({tr.p("nowhere"), tr.p("busy"), tr.p("shipped"), tr.p("opt")}), tr.p("shipped"));
    EXPECT_EQ(app::findShippedData({tr.p("nowhere")}), "");
}

TEST(AppInstallDir, Arguments) {
    using Args = std::vector<std::string>;
    struct Row {
        Args args;
        std::optional<std::string> dir;
        bool help;
        bool error;
    } rows[] = {
        {{}, {}, false, false},
        {{"--install-dir", "/q"}, "/q", false, false},
        {{"--install-dir=/my q"}, "/my q", false, false},
        {{"--install-dir="}, "", false, false},
        {{"--install-dir"}, {}, false, true},
        {{"--help"}, {}, true, false},
        {{"-h"}, {}, true, false},
        {{"--bogus"}, {}, false, true},
        {{"stray"}, {}, false, true},
    };
    // A bare --install-dir without its value, unknown options and stray arguments are errors;
    // "--install-dir=" gives an empty folder, not an error.
    for (const auto& r : rows) {
        const auto a = app::parseArguments(r.args);
        EXPECT_EQ(a.installDir, r.dir);
        EXPECT_EQ(a.help, r.help);
        EXPECT_EQ(!a.error.empty(), r.error) << a.error;
        // showInstallDir stays off unless its own flag is given, as checked just after.
        EXPECT_FALSE(a.showInstallDir);
    }
    const auto shown = app::parseArguments({"--install-dir", "/q", "--show-install-dir"});
    EXPECT_TRUE(shown.showInstallDir);
    EXPECT_EQ(shown.installDir, "/q");
}

TEST(AppInstallDir, OnlyTheFirstStartOfTheUsersFolderRegistersTheSystemsEmulators) {
    Tree tr;
    // A demo registration file that only the first seeding of the user folder should treat as the
    // system's first start.
    tr.t.write("shipped/cfg/quirn2.ini", "[Emu_Dirs]\r\nRaine=emus\\raine\\\r\n");
    auto start = [&](std::optional<std::string> option) {
        auto req = tr.request("home");
        req.option = std::move(option);
        return app::chooseInstallDir(req);
    };
    auto c = start(std::nullopt);
    ASSERT_TRUE(c.ok) << c.message;
    // This start created the user folder and copied quirn2.ini into it.
    EXPECT_TRUE(c.registrySeeded);
    EXPECT_TRUE(app::firstStartOfRealInstall(c));
    c = start(std::nullopt);  // the next start
    // The second start finds the folder complete and does not seed.
    EXPECT_FALSE(app::firstStartOfRealInstall(c));
    // A folder named by the option is the demo's own copy, stand-ins and all.
    c = start(tr.p("new/demo"));
    // A named folder is seeded from the demo too, but firstStartOfRealInstall still reports false
    // for it.
    ASSERT_TRUE(c.ok && c.seeded);
    EXPECT_FALSE(app::firstStartOfRealInstall(c));
    // An incomplete user folder that kept its registrations keeps them.
    Tree again;
    again.t.write("shipped/cfg/quirn2.ini", "demo");
    again.t.write("home/.local/share/quirn/cfg/quirn2.ini", "mine");
    c = app::chooseInstallDir(again.request("home"));
    ASSERT_TRUE(c.ok && c.seeded);
    EXPECT_FALSE(app::firstStartOfRealInstall(c));
    EXPECT_EQ(again.t.read("home/.local/share/quirn/cfg/quirn2.ini"), "mine");
}
