#include "core/catalog.h"

#include <cstdint>
#include <cstring>

#include "core/keys.h"
#include "platform/fs.h"

namespace core {

std::uint64_t listLimit(std::string_view storedFile) {
    // The lists whose records are systems, emulators or categories: one line each, a few
    // dozen lines in all.
    static constexpr const char* kShort[] = {
        keys::kComputerSystems, keys::kComputerEmus, keys::kHandheldSystems, keys::kHandheldEmus,
        keys::kConsoleSystems,  keys::kConsoleEmus,  keys::kSingleArcade,    keys::kSimulators,
        keys::kArcadeEmus,      keys::kCategories,
    };
    for (const char* name : kShort)
        if (storedFile == name) return kShortListLimit;
    return kSetListLimit;
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1ull << 20) && bytes % (1ull << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1ull << 10) && bytes % (1ull << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one item of `line` from `pos`; leaves `pos` after its comma, or at npos when the
// line is used up. The item is a view into `line` unless a doubled quote has to be made one
// quote: then it is built in `scratch` and the view points there.
std::string_view readItemView(std::string_view line, size_t& pos, std::string& scratch) {
    const size_t n = line.size();
    while (pos < n && isBlank(line[pos])) ++pos;
    if (pos < n && line[pos] == '"') {
        ++pos;
        std::string_view item;
        size_t quote = line.find('"', pos);
        if (quote == std::string_view::npos) {  // unclosed: the item runs to the line end
            item = line.substr(pos);
            pos = n;
        } else if (quote + 1 >= n || line[quote + 1] != '"') {  // no doubled quote: the bytes themselves
            item = line.substr(pos, quote - pos);
            pos = quote + 1;
        } else {
            scratch.clear();
            for (;;) {
                if (quote == std::string_view::npos) {
                    scratch.append(line.substr(pos));
                    pos = n;
                    break;
                }
                scratch.append(line.substr(pos, quote - pos));
                if (quote + 1 < n && line[quote + 1] == '"') {  // a doubled quote is one quote
                    scratch += '"';
                    pos = quote + 2;
                    quote = line.find('"', pos);
                    continue;
                }
                pos = quote + 1;
                break;
            }
            item = scratch;
        }
        size_t comma = pos >= n ? std::string_view::npos : line.find(',', pos);  // anything up to the comma is dropped
        pos = comma == std::string_view::npos ? std::string_view::npos : comma + 1;
        return item;
    }
    size_t comma = pos >= n ? std::string_view::npos : line.find(',', pos);
    size_t end = comma == std::string_view::npos ? n : comma;
    size_t last = end;
    while (last > pos && isBlank(line[last - 1])) --last;
    std::string_view item = pos < last ? line.substr(pos, last - pos) : std::string_view();
    pos = comma == std::string_view::npos ? std::string_view::npos : comma + 1;
    return item;
}

std::string readItem(std::string_view line, size_t& pos) {
    std::string scratch;
    return std::string(readItemView(line, pos, scratch));
}

template <typename Fn>
void forEachLine(std::string_view bytes, Fn fn) {
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        size_t textEnd = (end > pos && bytes[end - 1] == '\r') ? end - 1 : end;
        fn(bytes.substr(pos, textEnd - pos));
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    }
}

bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (!isBlank(c)) return false;
    return true;
}

}  // namespace

// Splits lines into records of `fields` views; the buffers for unquoted fields stay between
// lines, so a big list costs no allocation per record.
class RecordStream::Parser {
public:
    Parser(std::size_t fields, const std::function<void(const RecordView&)>& fn)
        : fields_(fields), rec_(fields), scratch_(fields), fn_(fn) {}

    void lines(std::string_view bytes) {
        forEachLine(bytes, [&](std::string_view line) { this->line(line); });
    }
    bool complete() const { return complete_; }
    std::size_t longLines() const { return longLines_; }
    void skipLongLine() {
        ++longLines_;
        complete_ = false;
    }

private:
    void line(std::string_view line) {
        if (line.size() > kMaxLineBytes) {
            skipLongLine();
            return;
        }
        if (isBlankLine(line)) return;
        size_t pos = 0;
        size_t got = 0;
        while (pos != std::string_view::npos && got < fields_) {
            rec_[got] = readItemView(line, pos, scratch_[got]);
            ++got;
        }
        if (got < fields_) complete_ = false;
        for (size_t i = got; i < fields_; ++i) rec_[i] = {};
        fn_(RecordView(rec_.data(), fields_));
    }

    std::size_t fields_;
    std::vector<std::string_view> rec_;
    std::vector<std::string> scratch_;
    std::function<void(const RecordView&)> fn_;  // a copy: the stream may outlive the caller's function object
    bool complete_ = true;
    std::size_t longLines_ = 0;
};

RecordStream::RecordStream(std::size_t fields, const std::function<void(const RecordView&)>& fn)
    : parser_(std::make_unique<Parser>(fields, fn)) {}

RecordStream::~RecordStream() = default;

void RecordStream::feed(std::string_view piece) {
    if (skipping_) {  // the rest of a line already over the bound: dropped up to its end
        const std::size_t end = piece.find('\n');
        if (end == std::string_view::npos) return;
        skipping_ = false;
        piece.remove_prefix(end + 1);
    }
    const std::size_t lastEnd = piece.rfind('\n');
    if (lastEnd == std::string_view::npos) {
        // A line without its end yet: gathered only while it can still be a record.
        if (carry_.size() + piece.size() > kMaxLineBytes + 1) {  // + 1: the CR of a CR LF
            carry_.clear();
            skipping_ = true;
            parser_->skipLongLine();
            return;
        }
        carry_.append(piece);
        return;
    }
    if (carry_.empty()) {
        parser_->lines(piece.substr(0, lastEnd + 1));
    } else {
        const std::size_t firstEnd = piece.find('\n');
        if (carry_.size() + firstEnd > kMaxLineBytes + 1) {  // the cut line ends here, too long
            parser_->skipLongLine();
        } else {
            carry_.append(piece.substr(0, firstEnd + 1));
            parser_->lines(carry_);
        }
        parser_->lines(piece.substr(firstEnd + 1, lastEnd - firstEnd));
    }
    carry_.assign(piece.substr(lastEnd + 1));
    if (carry_.size() > kMaxLineBytes + 1) {
        carry_.clear();
        skipping_ = true;
        parser_->skipLongLine();
    }
}

void RecordStream::finish() {
    parser_->lines(carry_);
    carry_.clear();
    skipping_ = false;
}

bool RecordStream::complete() const { return parser_->complete(); }

std::size_t RecordStream::longLines() const { return parser_->longLines(); }

void parseRecordViews(std::string_view bytes, std::size_t fields,
                      const std::function<void(const RecordView&)>& fn, CatalogInfo* info) {
    RecordStream::Parser parser(fields, fn);
    parser.lines(bytes);
    if (info) {
        info->complete = parser.complete();
        info->longLines = parser.longLines();
    }
}

void parseRecords(std::string_view bytes, std::size_t fields,
                  const std::function<void(const Record&)>& fn, CatalogInfo* info) {
    Record rec(fields);
    parseRecordViews(bytes, fields, [&](const RecordView& v) {
        for (size_t i = 0; i < fields; ++i) rec[i].assign(v[i]);
        fn(rec);
    }, info);
}

std::string readFailureMessage(const std::string& file, const platform::FileResult& why) {
    return "The list \"" + file + "\" cannot be read: " +
           (why.reason.empty() ? std::string("it is missing") : why.reason) + ".";
}

std::vector<std::string> splitItems(std::string_view line) {
    std::vector<std::string> items;
    size_t pos = 0;
    while (pos != std::string_view::npos) items.push_back(readItem(line, pos));
    return items;
}

void forEachItem(std::string_view bytes, const std::function<void(std::string_view)>& fn) {
    forEachLine(bytes, [&](std::string_view line) {
        if (line.empty()) return;
        size_t pos = 0;
        std::string scratch;
        while (pos != std::string_view::npos) fn(readItemView(line, pos, scratch));
    });
}

namespace {

// Whether any of the eight bytes of `w` is '"', CR or LF: each compared at once by the
// classic test for a zero byte in a word.
bool hasSpecialByte(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const auto zero = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    return (zero(w ^ (ones * '"')) | zero(w ^ (ones * '\r')) | zero(w ^ (ones * '\n'))) != 0;
}

void appendField(std::string& out, std::string_view f) {
    out += '"';
    // Most fields hold nothing to change: appended in runs, eight bytes looked at a time,
    // one at a time only in a word that holds a byte to change.
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < f.size()) {
        if (i + 8 <= f.size()) {
            std::uint64_t w;
            std::memcpy(&w, f.data() + i, 8);
            if (!hasSpecialByte(w)) {
                i += 8;
                continue;
            }
        }
        const char c = f[i++];
        if (c != '"' && c != '\r' && c != '\n') continue;
        out.append(f.data() + run, i - 1 - run);
        if (c == '"') out += "\"\"";
        else out += ' ';  // a line break would split the record
        run = i;
    }
    out.append(f.data() + run, f.size() - run);
    out += '"';
}

}  // namespace

std::string formatRecord(const Record& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        appendField(out, fields[i]);
    }
    out += "\r\n";
    return out;
}

void appendRecord(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) out += ',';
        first = false;
        appendField(out, f);
    }
    out += "\r\n";
}

bool Catalog::forEachNative(const std::string& nativeFile, std::size_t fields,
                            const std::function<void(const Record&)>& fn, CatalogInfo* info,
                            std::uint64_t limit) {
    Record rec(fields);
    return forEachViewNative(nativeFile, fields, [&](const RecordView& v) {
        for (size_t i = 0; i < fields; ++i) rec[i].assign(v[i]);
        fn(rec);
    }, info, limit);
}

bool Catalog::forEachViewNative(const std::string& nativeFile, std::size_t fields,
                                const std::function<void(const RecordView&)>& fn, CatalogInfo* info,
                                std::uint64_t limit) {
    // Pieces of 64 KB: a buffer the allocator keeps and hands out again, where a whole big
    // list would be fresh memory to map at every read.
    std::string buffer(64 * 1024, '\0');
    RecordStream stream(fields, fn);
    platform::FileResult read = platform::readPieces(nativeFile, limit, buffer,
                                                     [&](std::string_view piece) { stream.feed(piece); },
                                                     info ? &info->bytes : nullptr);
    if (read) stream.finish();
    if (read.error == platform::FileError::TooLarge)
        read.reason = "the file is larger than " + sizeText(limit) + ", the most this list may hold";
    if (info) {
        info->file = read;
        info->complete = stream.complete();
        info->longLines = stream.longLines();
    }
    return read.ok();
}

bool Catalog::forEachView(const std::string& storedFile, std::size_t fields,
                          const std::function<void(const RecordView&)>& fn, CatalogInfo* info) const {
    return forEachViewNative(paths_->native(storedFile), fields, fn, info, listLimit(storedFile));
}

std::optional<std::vector<Record>> Catalog::readNative(const std::string& nativeFile, std::size_t fields,
                                                       CatalogInfo* info, std::uint64_t limit) {
    std::vector<Record> out;
    if (!forEachNative(nativeFile, fields, [&](const Record& r) { out.push_back(r); }, info, limit))
        return std::nullopt;
    return out;
}

platform::FileResult Catalog::appendNative(const std::string& nativeFile, const Record& fields,
                                           std::uint64_t limit) {
    return platform::appendText(nativeFile, formatRecord(fields), limit);
}

platform::FileResult Catalog::appendAllNative(const std::string& nativeFile, const std::vector<Record>& records,
                                              std::uint64_t limit) {
    std::string bytes;
    platform::FileResult read = platform::readFileChecked(nativeFile, bytes, limit);
    if (!read) {
        if (read.error != platform::FileError::Missing || platform::pathExists(nativeFile)) {
            if (platform::isLink(nativeFile)) return platform::fileResult(platform::FileError::Link);
            return read;  // there but unreadable: never replaced by a list of the new records only
        }
        bytes.clear();
    }
    // An unended last line is ended first, so the first new record never glues onto it.
    if (!bytes.empty() && bytes.back() != '\n') bytes += bytes.back() == '\r' ? "\n" : "\r\n";
    for (const Record& r : records) bytes += formatRecord(r);
    if (bytes.size() > limit) return platform::fileResult(platform::FileError::TooLarge);
    return platform::atomicWrite(nativeFile, bytes);
}

std::optional<std::vector<Record>> Catalog::read(const std::string& storedFile, std::size_t fields,
                                                 CatalogInfo* info) const {
    return readNative(paths_->native(storedFile), fields, info, listLimit(storedFile));
}

bool Catalog::forEach(const std::string& storedFile, std::size_t fields,
                      const std::function<void(const Record&)>& fn, CatalogInfo* info) const {
    return forEachNative(paths_->native(storedFile), fields, fn, info, listLimit(storedFile));
}

platform::FileResult Catalog::append(const std::string& storedFile, const Record& fields) const {
    return appendNative(paths_->native(storedFile), fields, listLimit(storedFile));
}

platform::FileResult Catalog::appendAll(const std::string& storedFile, const std::vector<Record>& records) const {
    return appendAllNative(paths_->native(storedFile), records, listLimit(storedFile));
}

}  // namespace core
