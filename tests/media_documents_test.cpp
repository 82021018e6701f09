#include <gtest/gtest.h>

#include <string>

#include "launch_support.h"
#include "media/documents.h"

namespace {

using launchtest::Install;

TEST(MediaDocuments, FaqPrefersTheParentThenTheGameThenTheFixedText) {
    struct Case {
        const char* name;
        std::vector<std::string> faqs;  // rom set names with a FAQ
        const char* romSet;
        const char* parent;
        std::string text;
    } cases[] = {
        {"parent first", {"mspacman", "pacman"}, "mspacman", "pacman", "faq of pacman"},
        {"own when parent has none", {"mspacman"}, "mspacman", "pacman", "faq of mspacman"},
        {"no parent", {"dkong"}, "dkong", " ", "faq of dkong"},
        {"nothing", {}, "dkong", " ", "No Game FAQ found"},
        {"a blank-named FAQ is the no-parent FAQ", {" "}, "dkong", " ", "faq of  "},
        {"names compare exactly", {"DKONG"}, "dkong", " ", "No Game FAQ found"},
        {"separators find nothing", {"dkong"}, "../faqs/dkong", " ", "No Game FAQ found"},
    };
    for (const auto& c : cases) {
        Install in;
        for (const auto& f : c.faqs) in.dir.write("faqs/" + f + ".txt", "faq of " + f);
        auto doc = media::faqDocument(in.paths, c.romSet, c.parent);
        EXPECT_EQ(doc.text, c.text) << c.name;
        EXPECT_FALSE(doc.rich) << c.name;
    }
}

TEST(MediaDocuments, RichTextFaqComesAsHtmlAndLatinTextAsUtf8) {
    Install in;
    in.dir.write("faqs/rich.txt", "{\\rtf1 {\\b Moves}\\par}");
    in.dir.write("faqs/latin.txt", "Caf\xe9\r\n");
    auto rich = media::faqDocument(in.paths, "rich", " ");
    EXPECT_TRUE(rich.rich);
    EXPECT_NE(rich.text.find("<span style=\"font-weight:bold\">Moves</span><br>"), std::string::npos);
    EXPECT_EQ(rich.name, "rich.txt");
    auto latin = media::faqDocument(in.paths, "latin", " ");
    EXPECT_FALSE(latin.rich);
    EXPECT_EQ(latin.text, "Caf\xc3\xa9\r\n");
}

TEST(MediaDocuments, ReadmeIsFoundByItsExactName) {
    Install in;
    in.dir.write("emus/a/readme.txt", "A's readme");
    in.dir.write("emus/b/README.TXT", "B's readme");
    in.dir.mkdir("emus/c/readme.txt");  // a folder of that name is no file

    auto a = media::emulatorReadme(in.paths, in.storedDir("emus/a"));
    EXPECT_TRUE(a.found);
    EXPECT_FALSE(a.loadFailed);
    EXPECT_EQ(a.document.name, "readme.txt");
    EXPECT_EQ(a.document.text, "A's readme");
    EXPECT_FALSE(media::emulatorReadme(in.paths, in.storedDir("emus/b")).found);
    EXPECT_FALSE(media::emulatorReadme(in.paths, in.storedDir("emus/c")).found);
    EXPECT_FALSE(media::emulatorReadme(in.paths, in.storedDir("emus/none")).found);
}

TEST(MediaDocuments, ManualStartsFromTheSimulatorsFolderInTheInstallFolder) {
    Install in;
    launchtest::installRecorder(in.dir.native("sims/flight"), "manual.exe");
    in.set(core::kRegistry, "Emu_Dirs", "Flight", "  " + in.storedDir("sims/flight") + "  ");
    launchtest::RecorderLog log(in.dir.native("manual.log"));

    auto out = media::openManual(in.store, "Flight");
    EXPECT_EQ(out.folder, in.storedDir("sims/flight"));
    EXPECT_TRUE(out.started) << out.error;
    EXPECT_TRUE(out.message.empty());
    auto rec = log.wait();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->cwd, in.dir.path());
    EXPECT_TRUE(rec->args.empty());
}

TEST(MediaDocuments, NoManualShowsTheMessage) {
    Install in;
    in.dir.write("manual.exe", "not ours");  // in the install folder: an unregistered simulator has no folder
    in.dir.mkdir("sims/empty");
    in.set(core::kRegistry, "Emu_Dirs", "Empty", in.storedDir("sims/empty"));
    for (const char* sim : {"Empty", "Unregistered"}) {
        auto out = media::openManual(in.store, sim);
        EXPECT_FALSE(out.started) << sim;
        EXPECT_EQ(out.message, "No Manual Found") << sim;
    }
}

}  // namespace
