#include "launch/watch.h"

#include "media/text.h"
#include "platform/folders.h"
#include "platform/fs.h"
#include "platform/signals.h"
#include "platform/tail.h"

namespace launch {

namespace {

constexpr std::size_t kLineChars = 300;

// The bytes of a log line worth showing: escape sequences (colours, cursor moves) and
// other control bytes dropped, tabs kept as one blank.
std::string cleanLine(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        // A byte order mark (a program that writes one, or a log that starts with one) is
        // no text: a line holding only one is a blank line.
        if (raw.substr(i, 3) == "\xEF\xBB\xBF") {
            i += 2;
            continue;
        }
        if (c == 0x1b) {
            // CSI: ESC '[' parameters, ending with a byte from '@' to '~'.
            if (i + 1 < raw.size() && raw[i + 1] == '[') {
                i += 2;
                while (i < raw.size() && !(raw[i] >= '@' && raw[i] <= '~')) ++i;
            } else {
                ++i;  // a two-byte escape
            }
            continue;
        }
        if (c == '\t') out += ' ';
        else if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
    }
    return out;
}

// Display text without the C1 control characters (U+0080 to U+009F): UTF-8 may hold them,
// and the Windows-1252 reading gives them for the five bytes it has no character for. In
// valid UTF-8 a 0xC2 byte always starts a character, so each is the pair C2 80..C2 9F.
std::string withoutC1(std::string s) {
    std::size_t to = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (s[i] == '\xC2' && next >= 0x80 && next <= 0x9F) {
            ++i;
            continue;
        }
        s[to++] = s[i];
    }
    s.resize(to);
    return s;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Cuts display text (UTF-8) to at most `n` characters, never inside a character.
std::string cutChars(const std::string& s, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == n) return s.substr(0, i) + "…";
            ++chars;
        }
    }
    return s;
}

std::string describe(const platform::ExitStatus& status) {
    if (status.signaled) {
        const std::string label = platform::signalLabel(status.code);
        std::string s = "killed by signal " + std::to_string(status.code);
        if (!label.empty()) s += " (" + label + ")";
        return s;
    }
    return "with exit status " + std::to_string(status.code);
}

}  // namespace

std::string logFileName(const std::string& emulator) {
    std::string name = emulator;
    for (char& c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) c = '_';
    }
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name + ".log";
}

std::string prepareLogFile(const platform::PathMap& paths, const std::string& emulator) {
    const std::string folder = platform::joinPath(platform::joinPath(paths.installDir(), "cfg"), "logs");
    // A link in its place would send every emulator's output to a folder outside the
    // install folder, where the launcher writes nothing.
    if (platform::isLink(folder)) return {};
    if (!platform::makeFolders(folder)) return {};
    return platform::joinPath(folder, logFileName(emulator));
}

std::vector<std::string> lastLines(const std::string& path, std::size_t count) {
    if (count == 0) return {};
    platform::Tail tail = platform::readTail(path, kTailBytes);
    return lastLinesOf(std::move(tail.bytes), tail.from > 0, count);
}

std::vector<std::string> lastLinesOf(std::string bytes, bool midFile, std::size_t count) {
    std::vector<std::string> out;
    // A tail that starts mid-line drops that partial first line.
    if (midFile) {
        std::size_t nl = bytes.find('\n');
        bytes.erase(0, nl == std::string::npos ? bytes.size() : nl + 1);
    }

    // Walk back from the end; lines end with LF, a CR before it (or a lone CR, as progress
    // output uses) separates too.
    std::size_t end = bytes.size();
    while (end > 0 && out.size() < count) {
        std::size_t start = end;
        while (start > 0 && bytes[start - 1] != '\n' && bytes[start - 1] != '\r') --start;
        // Blank as shown: a line of a byte order mark or of C1 controls shows nothing either.
        const std::string_view raw = std::string_view(bytes).substr(start, end - start);
        std::string line = withoutC1(media::toUtf8Display(cleanLine(raw)));
        if (!blank(line)) out.push_back(cutChars(line, kLineChars));
        end = start > 0 ? start - 1 : 0;
    }
    return {out.rbegin(), out.rend()};
}

std::string earlyEndMessage(const std::string& emulator, const platform::ExitStatus& status,
                            const std::vector<std::string>& lines, const std::string& logFile,
                            bool diskFull) {
    std::string m = media::toUtf8Display(emulator) + " ended right after it was started, " +
                    describe(status) + ".";
    if (logFile.empty()) {
        m += "\n\nIts output could not be kept: the folder cfg/logs of the install folder "
             "cannot be written.";
        return m;
    }
    if (lines.empty()) {
        m += diskFull ? "\n\nIts output could not be kept: the disk is full." : "\n\nIt wrote no output.";
    } else {
        m += "\n\nIts last output:\n";
        for (const std::string& l : lines) m += l + "\n";
        m.pop_back();
        if (diskFull) m += "\n\nPart of its output could not be kept: the disk is full.";
    }
    m += "\n\nAll of its output is in " + media::toUtf8Display(logFile);
    return m;
}

EmulatorWatch::EmulatorWatch(std::string emulator, std::string logFile, platform::ProcessWatch watch)
    : emulator_(std::move(emulator)), logFile_(std::move(logFile)), watch_(std::move(watch)) {}

std::optional<EarlyEnd> EmulatorWatch::check() {
    if (reported_) return std::nullopt;
    if (watch_.poll() != platform::ProcessWatch::State::Ended) return std::nullopt;
    if (!watch_.status().failed()) return std::nullopt;
    reported_ = true;
    EarlyEnd e;
    e.emulator = emulator_;
    e.status = watch_.status();
    e.logFile = logFile_;
    if (!logFile_.empty()) {
        e.lastLines = lastLines(logFile_, kReportLines);
        e.diskFull = platform::fileSystemFull(logFile_);
    }
    e.message = earlyEndMessage(e.emulator, e.status, e.lastLines, e.logFile, e.diskFull);
    return e;
}

EmulatorStart startEmulator(const platform::PathMap& paths, const std::string& emulator,
                            const std::vector<std::string>& argv, const std::string& workingDir,
                            platform::WindowState state, int watchMillis) {
    EmulatorStart s;
    platform::StartOptions options;
    options.state = state;
    options.outputFile = prepareLogFile(paths, emulator);
    options.watchMillis = watchMillis;
    options.outputCap = kLogKeepBytes;
    s.started = platform::startProgram(argv, workingDir, options);
    if (s.started.ok) {
        s.watch = std::make_shared<EmulatorWatch>(emulator, s.started.outputKept ? options.outputFile : std::string(),
                                                  std::move(s.started.watch));
    }
    return s;
}

}  // namespace launch
