/*
 * Tests the skin chooser, which reads skins/skins.txt through a Catalog into a sorted list of
 * names. click picks a row, okEnabled reports whether a real row is picked, and chooseSkin writes
 * the Skin value to the main ini through a SettingsStore. chooseSkin also returns a plan naming
 * which picture each backdrop shows. SkinInstall makes a temporary install with a cfg folder, and
 * each test adds the list and picture files it needs.
 */
#include <gtest/gtest.h>

#include "app/skin.h"
#include "app/skin_choice.h"
#include "core/catalog.h"
#include "core/settings_store.h"
#include "platform/fs.h"
#include "testutil.h"

namespace {

// The members are built in declaration order, each from the one before: the directory, its paths,
// the store, then the catalog.
struct SkinInstall {
    testutil::TempDir t;
    platform::PathMap paths{t.path()};
    core::SettingsStore store{paths};
    core::Catalog catalog{paths};

    SkinInstall() { t.mkdir("cfg"); }
    // Reads the stored Skin value with "<absent>" as the default, so "<absent>" means nothing was
    // ever written.
    std::string stored() const { return store.read("QUIRN", "Skin", "<absent>", 50, core::kMainIni); }
    // Clicks the row whose name matches. An unknown name leaves no row picked.
    app::SkinChooser chooserPicking(const std::string& name) const {
        app::SkinChooser c = app::loadSkinChooser(catalog);
        for (std::size_t i = 0; i < c.names.size(); ++i)
            if (c.names[i] == name) c.click(i);
        return c;
    }
};

// Each backdrop's file in a skin folder, in the order the pictures are loaded.
const std::pair<app::Backdrop, const char*> kTable[] = {
    {app::Backdrop::Title, "main.jpg"},          {app::Backdrop::Arcade, "multi.jpg"},
    {app::Backdrop::Console, "console.jpg"},     {app::Backdrop::Simulators, "sims.jpg"},
    {app::Backdrop::Computers, "comp.jpg"},      {app::Backdrop::Handhelds, "hand.jpg"},
    {app::Backdrop::Setup, "setup.jpg"},         {app::Backdrop::ArcadeSingle, "singl.jpg"},
    {app::Backdrop::Window, "back.jpg"},
};

}  // namespace

TEST(SkinChooser, OffersTheListSortedWithoutUnsafeNames) {
    SkinInstall in;
    in.t.writeCrlf("skins/skins.txt",
                   "\"Midnight\"\n\"(None)\"\n\"carbon\"\n\"Blue Steel\"\n"
                   "\"..\"\n\"..\\\\..\\\\cfg\"\n\"a/b\"\n\"\"\n\n\"Amber\"\n");
    app::SkinChooser c = app::loadSkinChooser(in.catalog);
    // Names that are "..", contain a slash or backslash, are empty, or are blank lines are
    // dropped. "(None)" comes first, and "carbon" sorts between "Blue Steel" and "Midnight", so
    // case is ignored in the ordering.
    EXPECT_EQ(c.names, (std::vector<std::string>{"(None)", "Amber", "Blue Steel", "carbon", "Midnight"}));
    EXPECT_FALSE(c.okEnabled());
}

TEST(SkinChooser, MissingListOffersNothingAndOkStaysDisabled) {
    SkinInstall in;
    app::SkinChooser c = app::loadSkinChooser(in.catalog);
    EXPECT_TRUE(c.names.empty());
    // With no rows, a click on row 0 picks nothing, so chooseSkin writes nothing.
    c.click(0);
    EXPECT_FALSE(c.okEnabled());
    app::SkinChoice r = app::chooseSkin(c, in.store);
    EXPECT_FALSE(r.chosen);
    EXPECT_EQ(in.stored(), "<absent>");
}

TEST(SkinChooser, OkOnlyAfterAClickOnARow) {
    SkinInstall in;
    in.t.writeCrlf("skins/skins.txt", "\"(None)\"\n\"Carbon\"\n");
    app::SkinChooser c = app::loadSkinChooser(in.catalog);
    EXPECT_FALSE(c.okEnabled());
    EXPECT_FALSE(app::chooseSkin(c, in.store).chosen);  // O.K. without a pick writes nothing
    EXPECT_EQ(in.stored(), "<absent>");
    // A click past the last row is ignored.
    c.click(5);  // no such row
    EXPECT_FALSE(c.okEnabled());
    c.click(1);
    EXPECT_TRUE(c.okEnabled());
    EXPECT_EQ(*c.picked, 1u);
}

TEST(SkinChooser, ChoosingStoresTheValueAndGivesThePlan) {
    SkinInstall in;
    // Carbon has all.jpg and all nine pictures, Midnight has the nine but no all.jpg, and Half has
    // only the first two.
    in.t.writeCrlf("skins/skins.txt", "\"(None)\"\n\"Carbon\"\n\"Midnight\"\n\"Half\"\n");
    in.t.write("skins/Carbon/all.jpg", "x");
    for (const auto& row : kTable) {
        in.t.write(std::string("skins/Carbon/") + row.second, "x");
        in.t.write(std::string("skins/Midnight/") + row.second, "x");
    }
    in.t.write("skins/Half/main.jpg", "x");
    in.t.write("skins/Half/multi.jpg", "x");

    // (None): stored as "None", every background cleared.
    app::SkinChoice none = app::chooseSkin(in.chooserPicking("(None)"), in.store);
    ASSERT_TRUE(none.chosen);
    EXPECT_EQ(none.value, "None");
    EXPECT_EQ(in.stored(), "None");
    EXPECT_TRUE(none.plan.clearAll);
    EXPECT_TRUE(none.plan.pictures.empty());

    // all.jpg replaces the nine pictures, in the table's order.
    app::SkinChoice carbon = app::chooseSkin(in.chooserPicking("Carbon"), in.store);
    // The stored value is a relative backslash path that ends in a separator.
    EXPECT_EQ(carbon.value, "skins\\Carbon\\");
    EXPECT_EQ(in.stored(), "skins\\Carbon\\");
    EXPECT_FALSE(carbon.plan.clearAll);
    ASSERT_EQ(carbon.plan.pictures.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(carbon.plan.pictures[i].backdrop, kTable[i].first);
        // all.jpg is used for every backdrop even though Carbon's own nine files exist.
        EXPECT_EQ(carbon.plan.pictures[i].file, in.t.native("skins/Carbon/all.jpg"));
    }

    // Without all.jpg each control gets its own file.
    app::SkinChoice mid = app::chooseSkin(in.chooserPicking("Midnight"), in.store);
    ASSERT_EQ(mid.plan.pictures.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(mid.plan.pictures[i].file, in.t.native(std::string("skins/Midnight/") + kTable[i].second));

    // Only the first two pictures: those two exist; the third is the first that is missing,
    // where applying stops (the later controls keep what they show).
    app::SkinChoice half = app::chooseSkin(in.chooserPicking("Half"), in.store);
    EXPECT_EQ(in.stored(), "skins\\Half\\");
    // The plan still lists all nine backdrops, including files that do not exist; `present` marks
    // which ones do.
    ASSERT_EQ(half.plan.pictures.size(), 9u);
    std::vector<bool> present;
    for (const auto& p : half.plan.pictures) present.push_back(platform::isOrdinaryFile(p.file));
    EXPECT_EQ(present, (std::vector<bool>{true, true, false, false, false, false, false, false, false}));
}
