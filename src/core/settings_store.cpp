#include "core/settings_store.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/fs.h"

namespace core {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One line of a profile file: where it starts, its text without the line end, and the end.
struct Line {
    size_t begin;
    std::string_view text;
    std::string_view ending;  // "\r\n", "\n"; "\r" or "" at the end of the file
};

std::vector<Line> splitLines(std::string_view bytes) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        // A CR before the LF, or a lone CR that ends the file, belongs to the line end: the
        // reader never sees it in a value and the writer keeps it where it stands.
        size_t textEnd = (end > pos && bytes[end - 1] == '\r') ? end - 1 : end;
        size_t lineEnd = nl == std::string_view::npos ? bytes.size() : nl + 1;
        lines.push_back(Line{pos, bytes.substr(pos, textEnd - pos), bytes.substr(textEnd, lineEnd - textEnd)});
        pos = lineEnd;
    }
    return lines;
}

// What ends an unended last line: after a lone CR only its LF is missing.
std::string_view completion(std::string_view bytesOrEnding) {
    if (bytesOrEnding.empty()) return "\r\n";
    if (bytesOrEnding.back() == '\n') return "";
    if (bytesOrEnding.back() == '\r') return "\n";
    return "\r\n";
}

// Section name of a "[name]" line, or nothing.
bool sectionName(std::string_view line, std::string_view& name) {
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    size_t close = line.find(']');
    if (close == std::string_view::npos) return false;
    name = trim(line.substr(1, close - 1));
    return true;
}

bool keyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    size_t eq = t.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(t.substr(0, eq));
    if (key.empty()) return false;
    value = trim(t.substr(eq + 1));
    return true;
}

// Index of the first section line named `section`, or lines.size().
size_t findSection(const std::vector<Line>& lines, std::string_view section) {
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (sectionName(lines[i].text, name) && equalNoCase(name, trim(section))) return i;
    }
    return lines.size();
}

bool unsafeText(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

ReadResult SettingsStore::readFrom(std::string_view bytes, const std::string& section, const std::string& key,
                                   const std::string& def, int size) {
    std::string value = def;
    auto lines = splitLines(bytes);
    size_t s = findSection(lines, section);
    for (size_t i = s + 1; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (sectionName(lines[i].text, name)) break;
        if (keyLine(lines[i].text, k, v) && equalNoCase(k, trim(key))) {
            value = std::string(v);
            break;
        }
    }
    size_t keep = size > 1 ? static_cast<size_t>(size - 1) : 0;
    if (value.size() > keep) value.resize(keep);
    if (auto nul = value.find('\0'); nul != std::string::npos) value.resize(nul);
    ReadResult r;
    r.count = static_cast<int>(value.size());
    r.text = std::string(trim(value));
    return r;
}

ReadResult SettingsStore::readNative(const std::string& section, const std::string& key,
                                     const std::string& def, int size, const std::string& nativeFile) {
    std::string bytes;
    if (!platform::readFile(nativeFile, bytes, platform::kProfileLimit)) bytes.clear();
    return readFrom(bytes, section, key, def, size);
}

std::optional<std::string> SettingsStore::writeInto(std::string_view bytes, const std::string& section,
                                                    const std::string& key, const std::string& value) {
    if (unsafeText(section) || unsafeText(key) || unsafeText(value)) return std::nullopt;
    // Names are matched without the blanks around them, as the file's own lines are read;
    // new lines get the trimmed names. A key that would read as a comment or a section line
    // could never be found again, and each write would add another line.
    const std::string_view sec = trim(section), name = trim(key);
    if (sec.empty() || name.empty() || name.find('=') != std::string_view::npos ||
        name.front() == ';' || name.front() == '[' || sec.find(']') != std::string_view::npos)
        return std::nullopt;
    const std::string sectionLine = "[" + std::string(sec) + "]\r\n";
    const std::string keyLineText = std::string(name) + "=" + value;
    auto lines = splitLines(bytes);
    size_t s = findSection(lines, section);
    std::string out;
    if (s == lines.size()) {
        out = bytes;
        if (!out.empty()) out += completion(out);
        return out + sectionLine + keyLineText + "\r\n";
    }
    size_t lastContent = s;  // the last non-blank line of the section
    for (size_t i = s + 1; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (sectionName(lines[i].text, name)) break;
        if (keyLine(lines[i].text, k, v) && equalNoCase(k, trim(key))) {
            // Replace the value in place: keep the key as spelt and the line's own ending.
            size_t eq = lines[i].text.find('=');
            out.assign(bytes.substr(0, lines[i].begin));
            out.append(lines[i].text.substr(0, eq + 1));
            out.append(value);
            out.append(bytes.substr(lines[i].begin + lines[i].text.size()));
            return out;
        }
        if (!trim(lines[i].text).empty()) lastContent = i;
    }
    const Line& after = lines[lastContent];
    size_t insertAt = after.begin + after.text.size() + after.ending.size();
    out.assign(bytes.substr(0, insertAt));
    out += completion(after.ending);
    out += keyLineText + "\r\n";
    out.append(bytes.substr(insertAt));
    return out;
}

platform::FileResult SettingsStore::writeNative(const std::string& section, const std::string& key,
                                                const std::string& value,
                                                const std::string& nativeFile) {
    // The names and the value are checked before the file is read.
    if (!writeInto({}, section, key, value)) return platform::fileResult(platform::FileError::Invalid);
    std::string bytes;
    const platform::FileResult read = platform::readFileChecked(nativeFile, bytes, platform::kProfileLimit);
    if (!read) {
        // Only a file that is not there is created; one that is there but cannot be read
        // (a FIFO, a huge file, no permission) is never clobbered.
        if (read.error != platform::FileError::Missing || platform::pathExists(nativeFile)) {
            if (platform::isLink(nativeFile)) return platform::fileResult(platform::FileError::Link);
            return read;
        }
        return platform::atomicWrite(nativeFile, *writeInto({}, section, key, value));
    }
    if (auto replaceable = platform::checkReplaceable(nativeFile); !replaceable) return replaceable;
    return platform::atomicWrite(nativeFile, *writeInto(bytes, section, key, value));
}

std::vector<std::pair<std::string, std::string>> SettingsStore::readSectionFrom(std::string_view bytes,
                                                                                const std::string& section) {
    std::vector<std::pair<std::string, std::string>> out;
    auto lines = splitLines(bytes);
    size_t s = findSection(lines, section);
    for (size_t i = s + 1; i < lines.size(); ++i) {
        std::string_view name, k, v;
        if (sectionName(lines[i].text, name)) break;
        if (keyLine(lines[i].text, k, v)) out.emplace_back(std::string(k), std::string(v));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> SettingsStore::readSectionNative(
    const std::string& section, const std::string& nativeFile) {
    std::string bytes;
    if (!platform::readFile(nativeFile, bytes, platform::kProfileLimit)) return {};
    return readSectionFrom(bytes, section);
}

ReadResult SettingsStore::readCounted(const std::string& section, const std::string& key,
                                      const std::string& def, int size, const std::string& file) const {
    return readNative(section, key, def, size, paths_->native(file));
}

platform::FileResult SettingsStore::write(const std::string& section, const std::string& key,
                                         const std::string& value, const std::string& file) const {
    return writeNative(section, key, value, paths_->native(file));
}

std::vector<std::pair<std::string, std::string>> SettingsStore::readSection(const std::string& section,
                                                                            const std::string& file) const {
    return readSectionNative(section, paths_->native(file));
}

std::string SettingsStore::read(const KeyReader& r) const {
    return read(r.where.section, r.where.key, r.def, r.size, r.where.file);
}

std::string SettingsStore::read(const TableReader& r, const std::string& name) const {
    return readCounted(r, name).text;
}

ReadResult SettingsStore::readCounted(const TableReader& r, const std::string& name) const {
    return readCounted(r.where.section, name, r.def, r.size, r.where.file);
}

bool SettingsStore::read(const Flag& flag) const { return read(flag.reader) == kFlagOn; }

std::vector<std::pair<std::string, std::string>> SettingsStore::readSection(const Table& table) const {
    return readSection(table.section, table.file);
}

Saved SettingsStore::write(const Key& key, const std::string& value) const {
    return Saved{key.file, write(key.section, key.key, value, key.file)};
}

Saved SettingsStore::write(const Table& table, const std::string& name, const std::string& value) const {
    return Saved{table.file, write(table.section, name, value, table.file)};
}

Saved SettingsStore::write(const Flag& flag, bool on) const {
    return write(flag.reader.where, on ? kFlagOn : kFlagOff);
}

std::string saveFailureMessage(const std::string& storedFile, const platform::FileResult& why,
                               bool list) {
    return std::string(list ? "The list" : "The setting") + " could not be saved in \"" + storedFile +
           "\": " + (why.reason.empty() ? platform::describe(platform::FileError::Io) : why.reason) + ".";
}

std::string SaveNotices::note(const std::string& storedFile, const platform::FileResult& result, bool list) {
    auto same = [&](const auto& t) { return t.first == storedFile; };
    auto it = std::find_if(told_.begin(), told_.end(), same);
    if (result.ok()) {
        if (it != told_.end()) told_.erase(it);
        return {};
    }
    if (it != told_.end() && it->second == result.error) return {};
    if (it != told_.end()) it->second = result.error;
    else told_.emplace_back(storedFile, result.error);
    return saveFailureMessage(storedFile, result, list);
}

platform::DriveTable loadDriveTable(const std::string& installDir) {
    // The drive table is what turns stored paths into native ones, so its own file is found
    // without it: relative to the install folder, backslashes as folder separators.
    std::string file = settings::kDrives.file;
    std::replace(file.begin(), file.end(), '\\', '/');
    std::vector<platform::Drive> drives;
    for (auto& [k, v] : SettingsStore::readSectionNative(settings::kDrives.section,
                                                         platform::joinPath(installDir, file)))
        if (k.size() == 1) drives.push_back({k[0], v});
    return platform::DriveTable(std::move(drives));
}

}  // namespace core
