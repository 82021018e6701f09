/*
 * Reads and writes the plain favourites file. parseFavouritesText walks the text one physical line
 * at a time, skips blank and comment lines, and hands every other line to readRecord, which splits
 * it into quoted or unquoted fields; usable then decides whether those fields make a key, and a
 * refused line is recorded by its number. formatFavouritesText writes keys back, with appendField
 * quoting a field only where reading would otherwise change it. importFavourites and
 * exportFavourites connect these to the file system and to Favourites and build the message the
 * user is shown.
 */
#include "personal/favourites_file.h"

#include "personal/favourites.h"
#include "platform/fs.h"

namespace personal {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool blank(char c) { return c == ' ' || c == '\t'; }

// Just past the line break of the physical line holding `pos`, or the end.
std::size_t nextLine(std::string_view t, std::size_t pos) {
    const std::size_t e = t.find('\n', pos);
    return e == npos ? t.size() : e + 1;
}

// A line ends with LF, CR LF, or a CR at the very end of the text.
bool lineEndAt(std::string_view t, std::size_t p) {
    // A CR in the middle of a line is not a line end, so it stays in the field and makes writable
    // refuse the line.
    return t[p] == '\n' || (t[p] == '\r' && (p + 1 == t.size() || t[p + 1] == '\n'));
}

// A quoted field from just after its opening quote; false when its line ends first.
bool readQuoted(std::string_view t, std::size_t& p, std::string& field) {
    while (p < t.size()) {
        // The search stops at LF, so a quoted field never spans lines.
        const std::size_t q = t.find_first_of("\"\n", p);
        if (q == npos || t[q] == '\n') break;
        field.append(t.substr(p, q - p));
        // A doubled quote is one quote inside the field: "a""b" reads as a"b.
        if (q + 1 < t.size() && t[q + 1] == '"') {
            field += '"';
            p = q + 2;
            continue;
        }
        p = q + 1;
        return true;
    }
    return false;
}

void readUnquoted(std::string_view t, std::size_t& p, std::string& field) {
    const std::size_t b = p;
    while (p < t.size() && t[p] != ',' && !lineEndAt(t, p)) ++p;
    std::size_t e = p;
    while (e > b && blank(t[e - 1])) --e;
    field.assign(t.substr(b, e - b));
}

// One record from `start` (a line's beginning). On return `pos` is where the next record
// begins. False when the record cannot be read.
bool readRecord(std::string_view t, std::size_t start, std::size_t& pos, std::vector<std::string>& fields) {
    fields.clear();
    std::size_t p = start;
    for (;;) {
        while (p < t.size() && blank(t[p])) ++p;
        std::string field;
        if (p < t.size() && t[p] == '"') {
            ++p;
            if (!readQuoted(t, p, field)) {
                // After an unclosed quote, reading resumes at the next physical line, so a bad
                // line never swallows the lines after it.
                pos = nextLine(t, start);
                return false;
            }
            while (p < t.size() && blank(t[p])) ++p;
        } else {
            readUnquoted(t, p, field);
        }
        fields.push_back(std::move(field));
        // Text that ends without a line break still ends the record.
        if (p >= t.size()) {
            pos = t.size();
            return true;
        }
        if (t[p] == ',') {
            ++p;
            continue;
        }
        if (lineEndAt(t, p)) {
            // For CR LF both bytes are skipped; min keeps a final lone CR within the text.
            pos = t[p] == '\r' ? std::min(t.size(), p + 2) : p + 1;
            return true;
        }
        // Such as "a"b: the rest of that line is skipped.
        pos = nextLine(t, p);  // text after a closing quote
        return false;
    }
}

// A field the file can hold: no NUL, no line break (a lone CR included), not too long.
bool writable(std::string_view field) {
    // The view is given length 3 so that the NUL is part of the searched set.
    return field.size() <= kMaxFavouriteField && field.find_first_of(std::string_view("\0\r\n", 3)) == npos;
}

bool usable(const std::vector<std::string>& fields) {
    // One or two fields, with a non-empty emulator name.
    if (fields.empty() || fields.size() > 2 || fields[0].empty()) return false;
    for (const std::string& f : fields)
        if (!writable(f)) return false;
    return true;
}

void appendField(std::string& out, std::string_view field, bool first) {
    // Quotes are needed where reading would change the field: blanks at the ends would be trimmed,
    // a leading '#' in the first field would read as a comment, and a comma or a quote would split
    // or end it.
    const bool quote = (!field.empty() && (blank(field.front()) || blank(field.back()))) ||
                       (first && !field.empty() && field.front() == '#') ||
                       field.find_first_of(",\"") != npos;
    if (!quote) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

std::string lineList(const std::vector<std::size_t>& lines) {
    std::string out;
    // At most ten numbers are listed: 13 bad lines give "1, 2, …, 10 and 3 more".
    for (std::size_t i = 0; i < lines.size() && i < 10; ++i) out += (i ? ", " : "") + std::to_string(lines[i]);
    if (lines.size() > 10) out += " and " + std::to_string(lines.size() - 10) + " more";
    return out;
}

}  // namespace

bool writableKey(const Key& key) {
    // An empty emulator name would come back as a line that usable refuses.
    return !key.emulator.empty() && writable(key.emulator) && writable(key.item);
}

ParsedFavourites parseFavouritesText(std::string_view text) {
    ParsedFavourites out;
    std::vector<std::string> fields;
    std::size_t pos = 0;
    std::size_t line = 1;
    while (pos < text.size()) {
        const std::size_t start = pos;
        std::size_t first = start;
        while (first < text.size() && blank(text[first])) ++first;
        bool ok = true;
        // A line holding only blanks, or whose first non-blank byte is '#', is skipped without
        // being counted as bad.
        if (first == text.size() || lineEndAt(text, first) || text[first] == '#') {
            pos = nextLine(text, start);  // a blank line or a comment
        } else {
            ok = readRecord(text, start, pos, fields) && usable(fields);
            // A line with one field gives a key with an empty item, that is, a favourite emulator.
            if (ok) out.entries.push_back({std::move(fields[0]), fields.size() > 1 ? std::move(fields[1]) : ""});
            else out.badLines.push_back(line);
        }
        // Counting the LFs between start and pos keeps `line` at the number of the physical line
        // where the next record begins, whichever branch set pos.
        for (std::size_t i = start; i < pos; ++i) line += text[i] == '\n';
    }
    return out;
}

std::string formatFavouritesText(const std::vector<Key>& keys, std::string_view tab) {
    std::string out = "# QUIRN favourites (";
    // CR and LF in the caption become spaces, so the header stays one comment line.
    for (const char c : tab) out += c == '\r' || c == '\n' ? ' ' : c;
    out += "): emulator,set or emulator,rom file; one a line\r\n";
    for (const Key& k : keys) {
        // Keys that cannot be written are dropped silently here; exportFavourites counts them
        // itself beforehand.
        if (!writableKey(k)) continue;
        appendField(out, k.emulator, true);
        // An empty item writes the emulator alone, which reads back as one field.
        if (!k.item.empty()) {
            out += ',';
            appendField(out, k.item, false);
        }
        out += "\r\n";
    }
    return out;
}

ImportResult importFavourites(Favourites& favourites, const std::string& nativePath, std::string_view tab,
                              std::int64_t nowMs) {
    ImportResult out;
    std::string bytes;
    const platform::FileResult read = platform::readFileChecked(nativePath, bytes, kFavouritesFileLimit);
    if (!read.ok()) {
        out.message = "The file \"" + nativePath + "\" cannot be read: " + read.reason + ".";
        return out;
    }
    ParsedFavourites parsed = parseFavouritesText(bytes);
    out.read = parsed.entries.size();
    out.badLines = std::move(parsed.badLines);
    // `read` counts duplicates within the file too; `added` comes from addAll and counts only new
    // rows.
    const core::DbResult saved = favourites.addAll(parsed.entries, tab, nowMs, out.added);
    // On failure `ok` stays false, but `read` and `badLines` are already filled.
    if (!saved.ok()) {
        out.message = "The favourites of \"" + nativePath + "\" cannot be kept: " + saved.reason + ".";
        return out;
    }
    out.ok = true;
    out.message = "Read " + std::to_string(out.read) + " favourites from \"" + nativePath + "\", " +
                  std::to_string(out.added) + " of them new.";
    if (!out.badLines.empty())
        out.message += " Lines that could not be read were skipped: " + lineList(out.badLines) + ".";
    return out;
}

ExportResult exportFavourites(const Favourites& favourites, const std::string& nativePath, std::string_view tab) {
    ExportResult out;
    std::vector<Key> keys;
    for (Favourite& f : favourites.ofTab(tab)) {
        if (writableKey(f.key)) keys.push_back(std::move(f.key));
        else ++out.leftOut;
    }
    // The whole text is written in one atomicWrite, so an existing file is replaced at once.
    const platform::FileResult written = platform::atomicWrite(nativePath, formatFavouritesText(keys, tab));
    if (!written.ok()) {
        out.message = "The file \"" + nativePath + "\" cannot be written: " + written.reason + ".";
        return out;
    }
    out.ok = true;
    out.written = keys.size();
    out.message = "Wrote " + std::to_string(keys.size()) + " favourites to \"" + nativePath + "\".";
    if (out.leftOut)
        out.message += " " + std::to_string(out.leftOut) +
                       " whose names hold a line break cannot be written in this file and were left out.";
    return out;
}

}  // namespace personal
