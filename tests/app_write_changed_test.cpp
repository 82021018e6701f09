// Settings that are written back whether or not the user changed them are written only
// when they changed: a start with nothing new leaves the settings file as it was, also a
// read-only one, and tells nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/startup.h"
#include "app/write_changed.h"
#include "core/catalog.h"
#include "core/settings_store.h"
#include "testutil.h"

namespace {

namespace settings = core::settings;

struct Install {
    testutil::TempDir dir;
    platform::PathMap paths{dir.path()};
    core::SettingsStore store{paths};
    void readOnly() const { ASSERT_EQ(::chmod(dir.native("cfg/quirn.ini").c_str(), 0444), 0); }
};

}  // namespace

TEST(WriteChanged, WritesOnlyWhatTheFileDoesNotHold) {
    struct Row {
        const char* what;
        std::string file;  // cfg/quirn.ini, "" for none
        bool on;
        bool readOnly;
        bool written;
        platform::FileError error;
    } rows[] = {
        {"holds yes", "[QUIRN]\nHistory=yes\n", true, false, false, platform::FileError::None},
        {"holds yes, blanks around", "[QUIRN]\nHistory=  yes \n", true, false, false, platform::FileError::None},
        {"holds no", "[QUIRN]\nHistory=no\n", false, false, false, platform::FileError::None},
        {"read-only, holds it", "[QUIRN]\nHistory=yes\n", true, true, false, platform::FileError::None},
        {"other value", "[QUIRN]\nHistory=no\n", true, false, true, platform::FileError::None},
        {"other case is another value", "[QUIRN]\nHistory=Yes\n", true, false, true, platform::FileError::None},
        // Off is not the same as absent: the user's untick is recorded.
        {"absent", "[QUIRN]\n", false, false, true, platform::FileError::None},
        {"empty value", "[QUIRN]\nHistory=\n", false, false, true, platform::FileError::None},
        {"no file", "", true, false, true, platform::FileError::None},
        {"read-only, other value", "[QUIRN]\nHistory=no\n", true, true, false, platform::FileError::ReadOnly},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Install in;
        in.dir.mkdir("cfg");
        if (!r.file.empty()) in.dir.write("cfg/quirn.ini", r.file);
        if (r.readOnly) in.readOnly();
        const core::Saved s = app::writeChanged(in.store, settings::kHistory, r.on);
        EXPECT_EQ(s.file, core::kMainIni);
        EXPECT_EQ(s.result.error, r.error);
        const std::string now = in.dir.read("cfg/quirn.ini");
        if (r.written) {
            EXPECT_NE(now, r.file);
            EXPECT_EQ(in.store.read(settings::kHistory), r.on);
            EXPECT_EQ(in.store.read("QUIRN", "History", "", 10, core::kMainIni), r.on ? "yes" : "no");
        } else {
            EXPECT_EQ(now, r.file);
        }
    }
}

// The whole value is compared, not only what a reader of the key's size would keep.
TEST(WriteChanged, ComparesTheWholeValue) {
    Install in;
    const std::string longer(150, 'a');
    in.dir.write("cfg/quirn.ini", "[QUIRN]\nDefaultDir=" + longer + "\n");
    const std::string had = in.dir.read("cfg/quirn.ini");
    EXPECT_TRUE(app::writeChanged(in.store, settings::kDefaultDir, longer).ok());
    EXPECT_EQ(in.dir.read("cfg/quirn.ini"), had);
    EXPECT_TRUE(app::writeChanged(in.store, settings::kDefaultDir, longer + "b").ok());
    EXPECT_EQ(in.store.read("QUIRN", "DefaultDir", "", 1000, core::kMainIni), longer + "b");
}

// A start records the install folder once; the next start, with a read-only settings file,
// writes nothing and has nothing to tell.
TEST(WriteChanged, StartRecordsTheInstallFolderOnlyWhenItMoved) {
    Install in;
    testutil::writeInstallLists(in.dir, {{"cfg/quirn.ini", "[QUIRN]\nDefaultDir=C:\\somewhere\\else\nHistory=yes\n"}});
    core::Catalog catalog(in.paths);
    app::StartupResult first = app::loadMainWindow(in.store, catalog);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.saved.ok());
    EXPECT_EQ(in.store.read(settings::kInstallDirForLaunch), app::installFolderValue(in.paths));

    const std::string had = in.dir.read("cfg/quirn.ini");
    in.readOnly();
    app::StartupResult again = app::loadMainWindow(in.store, catalog);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.saved.ok());
    EXPECT_EQ(in.dir.read("cfg/quirn.ini"), had);
    EXPECT_TRUE(again.state.history);
}
