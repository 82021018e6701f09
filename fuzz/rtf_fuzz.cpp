// RTF to HTML: any bytes convert without a crash, in bounded memory, to valid UTF-8 whose
// <span> tags are balanced.
#include <string>
#include <string_view>

#include "fuzz_util.h"
#include "media/rtf.h"
#include "media/text.h"

namespace {
std::size_t count(const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + what.size())) ++n;
    return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    (void)media::looksLikeRtf(in);
    const std::string html = media::rtfToHtml(in);
    fuzz::check(media::isValidUtf8(html), "the HTML is not UTF-8");
    fuzz::check(count(html, "<span") == count(html, "</span>"), "unbalanced spans");
    fuzz::check(html.rfind("</div>") == html.size() - 6, "the HTML is not closed");
    return 0;
}
