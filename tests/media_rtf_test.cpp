#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "child_process.h"

#include "media/rtf.h"

namespace {

std::string body(const std::string& inner) { return "<div style=\"white-space: pre-wrap\">" + inner + "</div>"; }

TEST(MediaRtf, RecognisesRichText) {
    EXPECT_TRUE(media::looksLikeRtf("{\\rtf1\\ansi hello}"));
    EXPECT_TRUE(media::looksLikeRtf("\xef\xbb\xbf{\\rtf1 x}"));
    EXPECT_FALSE(media::looksLikeRtf("plain {\\rtf1 later}"));
    EXPECT_FALSE(media::looksLikeRtf("{\\rt"));
    EXPECT_FALSE(media::looksLikeRtf(""));
}

TEST(MediaRtf, ConvertsTheCommonSubset) {
    const std::string hdr = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier;}}"
                            "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}"
                            "{\\*\\generator Riched20 10.0;}{\\info{\\title Secret}{\\author Me}}"
                            "\\viewkind4\\uc1\\pard\\f0 ";
    struct Case {
        const char* name;
        std::string rtf;
        std::string html;
    } cases[] = {
        {"plain text, tables skipped", hdr + "Hello world}", body("Hello world")},
        {"paragraphs and lines", hdr + "one\\par two\\line three\\par\n}", body("one<br>\ntwo<br>\nthree<br>\n")},
        {"bold on and off", hdr + "a \\b bold\\b0  b}",
         body("a <span style=\"font-weight:bold\">bold</span> b")},
        {"group keeps its look", hdr + "{\\i it{\\ul both}}x}",
         body("<span style=\"font-style:italic\">it</span>"
              "<span style=\"font-style:italic; text-decoration:underline\">both</span>x")},
        {"underline none", hdr + "\\ul u\\ulnone n}", body("<span style=\"text-decoration:underline\">u</span>n")},
        {"font size in half points", hdr + "\\fs24 a\\fs25 b}",
         body("<span style=\"font-size:12pt\">a</span><span style=\"font-size:12.5pt\">b</span>")},
        {"colour from the table", hdr + "\\cf1 red\\cf2 blue\\cf0 auto\\cf9 none}",
         body("<span style=\"color:#ff0000\">red</span><span style=\"color:#0080ff\">blue</span>autonone")},
        {"plain resets", hdr + "\\b\\i x\\plain y}", body("<span style=\"font-weight:bold; font-style:italic\">x</span>y")},
        {"unicode with fallback", hdr + "\\u8364?5 \\uc2\\u8364 EU!}", body("\xe2\x82\xac" "5 \xe2\x82\xac!")},
        {"fallback as hex escape", hdr + "caf\\u233\\'e9s}", body("caf\xc3\xa9s")},
        {"surrogate pair", hdr + "\\u-10179?\\u-8704?}", body("\xf0\x9f\x98\x80")},
        {"hex escapes in Windows-1252", hdr + "\\'93Q\\'94 \\'80}", body("\xe2\x80\x9cQ\xe2\x80\x9d \xe2\x82\xac")},
        {"escaped braces and backslash", hdr + "\\{a\\} \\\\b}", body("{a} \\b")},
        {"html is escaped", hdr + "<a href=\"x\">&</a>}", body("&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;")},
        {"tab and special characters", hdr + "a\\tab b\\~c\\emdash d\\rquote}", body("a\tb\xc2\xa0" "c\xe2\x80\x94" "d\xe2\x80\x99")},
        {"ignorable destination", hdr + "{\\*\\unknowndest hidden}shown}", body("shown")},
        {"picture skipped", hdr + "a{\\pict\\pngblip 89504e47}b}", body("ab")},
        {"binary data skipped", hdr + "a{\\*\\blob\\bin3 }}}}b}", body("ab")},
        {"unbalanced braces", "{\\rtf1 a}}}b{{c", body("abc")},
        {"line breaks in the source are not text", "{\\rtf1 a\r\nb}", body("ab")},
    };
    for (const auto& c : cases) EXPECT_EQ(media::rtfToHtml(c.rtf), c.html) << c.name;
}

TEST(MediaRtf, TruncatedInputNeverFails) {
    const std::string doc = "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}\\cf1\\b\\u8364?\\'e9\\fs30 x\\par}";
    for (std::size_t n = 0; n <= doc.size(); ++n) {
        std::string html = media::rtfToHtml(doc.substr(0, n));
        EXPECT_EQ(html.rfind("<div", 0), 0u);
        EXPECT_EQ(html.substr(html.size() - 6), "</div>");
    }
}

// 20 MB of '{' once took a gigabyte. The converter runs here in a child process whose
// address space is capped at 512 MB; a converter that keeps one group per '{' dies there.
TEST(MediaRtf, DeepNestingStaysInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the cap allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the cap allows";
#endif
#endif
    const auto got = testchild::run([] {
        const std::size_t depth = 20u << 20;
        std::string rtf = "{\\rtf1 ";
        rtf.append(depth, '{');
        rtf += "deep";
        rtf.append(depth, '}');
        rtf += " after}";
        struct rlimit lim {512ul << 20, 512ul << 20};
        if (::setrlimit(RLIMIT_AS, &lim) != 0) return std::string("no limit");
        try {
            return media::rtfToHtml(rtf);
        } catch (const std::bad_alloc&) {
            return std::string("out of memory");
        }
    });
    ASSERT_TRUE(got.has_value()) << "the converter died";
    EXPECT_EQ(*got, body("deep after"));
}

TEST(MediaRtf, DeepGroupsStillCloseInOrder) {
    // Past the depth limit groups are read as part of the deepest kept group; their closing
    // braces still pair up, so the text after them has the look of its own group again.
    std::string rtf = "{\\rtf1 {\\b ";
    rtf.append(600, '{');
    rtf += "\\i x";
    rtf.append(600, '}');
    rtf += "y} z}";
    EXPECT_EQ(media::rtfToHtml(rtf),
              body("<span style=\"font-weight:bold; font-style:italic\">x</span>"
                   "<span style=\"font-weight:bold\">y</span> z"));
}

TEST(MediaRtf, MarkupOfOneDocumentIsBounded) {
    // Each character in a look of its own makes a span: some 40 bytes of HTML per 8 bytes.
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < (1 << 20); ++i) rtf += "\\b x\\b0 y";
    rtf += "}";
    const std::string html = media::rtfToHtml(rtf);
    EXPECT_LE(html.size(), (32u << 20) + 4096);
    EXPECT_EQ(html.substr(html.size() - 6), "</div>");
}

}  // namespace
