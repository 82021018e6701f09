// The early-end report's last lines of an emulator's log. Input: one byte for the size of
// the tail read, one for the number of lines asked, then the log's bytes.
// - The tail of a file is its last bytes, at most the size asked, from where it says.
// - The lines are what a plain reading of the tail written here gives: the bytes after the
//   first line end when the tail starts inside the file, cut at every LF and CR; byte order
//   marks, escape sequences and control bytes left out, a tab a blank; shown as UTF-8 (else
//   Windows-1252) without C1 controls; lines blank as shown skipped; cut to 300
//   characters; the last ones asked for.
// - Whatever the bytes: at most that many lines, each valid UTF-8 of at most 300 characters
//   and an ellipsis, with no control character, and nothing from before the tail.
// The log is written to a file of the scratch folder once per input, for the tail's read;
// the lines are also taken from memory with a smaller tail, to reach inside the file.
#include <fcntl.h>
#include <unistd.h>

#include <string_view>

#include "fuzz_util.h"
#include "launch/watch.h"
#include "media/text.h"
#include "platform/tail.h"

namespace {

constexpr std::size_t kLineChars = 300;

// The bytes of one line as the report shows them.
std::string cleaned(std::string_view raw) {
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) {
        const unsigned char c = static_cast<unsigned char>(raw[i]);
        if (raw.substr(i, 3) == "\xEF\xBB\xBF") {  // a byte order mark is no text, wherever it is
            i += 3;
            continue;
        }
        if (c == 0x1b) {
            if (i + 1 < raw.size() && raw[i + 1] == '[') {
                // ESC [ parameters final: the final byte is one of '@' to '~'.
                std::size_t k = i + 2;
                while (k < raw.size() && !(raw[k] >= '@' && raw[k] <= '~')) ++k;
                i = k + 1;
            } else {
                i += 2;  // ESC and the one byte after it
            }
            continue;
        }
        if (c == '\t') out += ' ';
        else if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
        ++i;
    }
    return out;
}

std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The display text without C1 controls (U+0080 to U+009F).
std::string displayed(const std::string& line) {
    const std::string text = media::toUtf8Display(line);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool c1 = static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (c1) ++i;
        else out += text[i];
    }
    return out;
}

std::string shown(const std::string& text) {
    if (characters(text) <= kLineChars) return text;
    std::size_t chars = 0, i = 0;
    for (; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == kLineChars) break;
    return text.substr(0, i) + "…";
}

std::vector<std::string> reference(std::string_view log, std::size_t tailBytes, std::size_t count) {
    std::string_view tail = log.size() > tailBytes ? log.substr(log.size() - tailBytes) : log;
    if (tail.size() < log.size()) {
        const std::size_t nl = tail.find('\n');
        tail.remove_prefix(nl == std::string_view::npos ? tail.size() : nl + 1);
    }
    std::vector<std::string> all;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= tail.size(); ++i) {
        if (i < tail.size() && tail[i] != '\n' && tail[i] != '\r') continue;
        const std::string line = displayed(cleaned(tail.substr(start, i - start)));
        if (line.find_first_not_of(' ') != std::string::npos) all.push_back(shown(line));
        start = i + 1;
    }
    if (all.size() > count) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(count));
    return all;
}

// Valid UTF-8 without C0 controls, DEL or C1 controls.
bool displayable(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        for (std::size_t k = 1; k < len; ++k) {
            const unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        const char32_t least = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return false;
        i += len;
    }
    return true;
}

void checkLines(const std::vector<std::string>& got, const std::vector<std::string>& want, std::size_t count,
                const char* what) {
    fuzz::check(got.size() <= count, "more lines than asked for", what);
    for (const std::string& l : got) {
        fuzz::check(displayable(l), "a line is not displayable text", l);
        fuzz::check(characters(l) <= kLineChars + 1, "a line is longer than its cut", l);
        fuzz::check(l.find_first_not_of(' ') != std::string::npos, "a blank line is shown", what);
    }
    std::string detail = what;
    for (const std::string& l : got) detail += "\ngot  [" + l + "]";
    for (const std::string& l : want) detail += "\nwant [" + l + "]";
    fuzz::check(got == want, "the lines are not the last lines of the tail", detail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::size_t tailBytes = data[0] == 255 ? launch::kTailBytes : 1u + data[0] * 29u;
    const std::size_t count = data[1] % 16;
    const std::string_view log(reinterpret_cast<const char*>(data) + 2, size - 2);

    // The file's tail.
    static const std::string path = fuzz::scratchDir() + "/emulator.log";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    fuzz::check(fd >= 0, "the scratch log cannot be written", path);
    const bool wrote = ::write(fd, log.data(), log.size()) == static_cast<ssize_t>(log.size());
    ::close(fd);
    fuzz::check(wrote, "the scratch log cannot be written", path);
    const platform::Tail tail = platform::readTail(path, tailBytes);
    const std::size_t kept = std::min(log.size(), tailBytes);
    fuzz::check(tail.ok && tail.from == log.size() - kept && tail.bytes == log.substr(log.size() - kept),
                "the tail is not the file's last bytes");

    // Its lines, from that tail in memory and as the report reads them from the file.
    checkLines(launch::lastLinesOf(tail.bytes, tail.from > 0, count), reference(log, tailBytes, count), count,
               "tail in memory");
    checkLines(launch::lastLines(path, count), reference(log, launch::kTailBytes, count), count, "log file");
    return 0;
}
