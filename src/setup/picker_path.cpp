/*
 * Resolves what a person types into a picker, and finds the option file an emulator keeps in the
 * home folder. resolveTypedPath trims the text, expands a leading "~", makes the path absolute and
 * sorts it by what exists there. usualOptionFile looks up the emulator in kUsualFiles and picks
 * the newest versioned file in its dot folder, comparing versions with olderVersion, or else the
 * fixed fallback name.
 */
#include "setup/picker_path.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/fs.h"

namespace setup {

namespace {

std::string trimmed(const std::string& s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = s.size();
    while (b < e && blank(s[b])) ++b;
    while (e > b && blank(s[e - 1])) --e;
    std::string t = s.substr(b, e - b);
    // Only a matching pair of quotes is stripped, and only after the blanks are gone: `  "/a b"  `
    // gives "/a b", while a lone `"` stays as it is.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = t.substr(1, t.size() - 2);
    return t;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "0.74-3" before "0.74-10": the numbers in the names compared as numbers.
bool olderVersion(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs are compared as numbers and every other character byte by byte; for "0.74-3"
        // and "0.74-10" the runs 0 and 74 are equal, then "3" has fewer digits than "10", so the
        // result is true.
        const bool da = std::isdigit(static_cast<unsigned char>(a[i])), db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit(static_cast<unsigned char>(a[ie]))) ++ie;
            while (je < b.size() && std::isdigit(static_cast<unsigned char>(b[je]))) ++je;
            const std::string na = a.substr(i, ie - i), nb = b.substr(j, je - j);
            // Leading zeros are dropped before the length test, so "007" equals "7" and an
            // all-zero run becomes "" ("0" equals "00").
            const std::size_t za = na.find_first_not_of('0'), zb = nb.find_first_not_of('0');
            const std::string ta = za == std::string::npos ? "" : na.substr(za);
            const std::string tb = zb == std::string::npos ? "" : nb.substr(zb);
            if (ta.size() != tb.size()) return ta.size() < tb.size();
            if (ta != tb) return ta < tb;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one name runs out, the one with fewer characters left is older: "0.74" has 0 left
    // against 2 in "0.74-3", so it is older. Equal names give false.
    return a.size() - i < b.size() - j;
}

// One emulator's own option files: in `folder` of the home folder, names starting with
// `prefix` and ending with `suffix` (the newest version first), else the fixed `fallback`.
struct UsualFile {
    const char* emulator;  // lower case
    const char* folder;
    const char* prefix;
    const char* suffix;
    const char* fallback;
};
// Matched against the lower-cased emulator name; an entry with an empty prefix and suffix skips
// the folder listing and only checks its fallback.
constexpr UsualFile kUsualFiles[] = {
    {"dosbox", ".dosbox", "dosbox-", ".conf", "dosbox.conf"},
    {"mame", ".mame", "", "", "mame.ini"},
};

}  // namespace

TypedPath resolveTypedPath(const std::string& typed, const std::string& currentFolder, const std::string& home) {
    TypedPath r;
    std::string path = trimmed(typed);
    if (path.empty()) return r;
    // Only a bare "~" or a "~/" start is expanded, and "~name" stays a relative name; substr(1)
    // keeps the "/", so "~/x" becomes home + "/x".
    if (path == "~" || path.rfind("~/", 0) == 0) {
        if (home.empty()) {
            r.kind = TypedPathKind::Missing;
            r.message = "There is no home folder for " + path + ".";
            return r;
        }
        path = home + path.substr(1);
    }
    // With no current folder, a relative path is taken from the root.
    path = platform::absolutePath(currentFolder.empty() ? "/" : currentFolder, path);
    switch (platform::pathKind(path)) {
        case platform::PathKind::Folder:
            r.kind = TypedPathKind::Folder;
            r.folder = path;
            return r;
        case platform::PathKind::File:
            r.kind = TypedPathKind::File;
            r.folder = platform::dirName(path);
            r.file = platform::baseName(path);
            return r;
        case platform::PathKind::Missing:
            r.kind = TypedPathKind::Missing;
            r.message = path + "\n\ndoes not exist.";
            return r;
        // Other leaves the switch and shares the message below with any kind the switch does not
        // return on.
        case platform::PathKind::Other: break;
    }
    r.kind = TypedPathKind::Other;
    r.message = path + "\n\nis neither a file nor a folder.";
    return r;
}

std::optional<std::string> usualOptionFile(const std::string& emulator, const std::string& home) {
    if (home.empty()) return std::nullopt;
    const std::string name = lower(emulator);
    for (const UsualFile& u : kUsualFiles) {
        if (name != u.emulator) continue;
        const std::string folder = platform::joinPath(home, u.folder);
        const std::string prefix = u.prefix, suffix = u.suffix;
        std::vector<std::string> found;
        if (!prefix.empty() || !suffix.empty()) {
            for (const std::string& f : platform::listFiles(folder, true)) {
                // The name must be longer than prefix plus suffix, so "dosbox-.conf" is skipped
                // and every version part is non-empty.
                if (f.size() > prefix.size() + suffix.size() && f.rfind(prefix, 0) == 0 &&
                    f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
                    found.push_back(f);
            }
        }
        // The versions compared without the name's fixed parts: "0.74" before "0.74-3".
        const auto version = [&](const std::string& f) {
            return f.substr(prefix.size(), f.size() - prefix.size() - suffix.size());
        };
        const auto older = [&](const std::string& a, const std::string& b) { return olderVersion(version(a), version(b)); };
        // max_element with an older-than test yields the newest version; among equal versions it
        // keeps the first listed.
        if (!found.empty()) return platform::joinPath(folder, *std::max_element(found.begin(), found.end(), older));
        const std::string fallback = platform::joinPath(folder, u.fallback);
        // A fallback that is missing or is not a file lets the loop go on, and since no other
        // entry has that name the result is nullopt.
        if (platform::pathKind(fallback) == platform::PathKind::File) return fallback;
    }
    return std::nullopt;
}

}  // namespace setup
