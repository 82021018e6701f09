#include "arcade/history.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "core/catalog.h"
#include "media/text.h"
#include "platform/fs.h"

namespace arcade {

namespace {

constexpr std::string_view kIcon = "$icon=";
constexpr std::size_t kWholeFileChunk = 1 << 20;
constexpr std::size_t kEntryChunk = 16 << 10;

// The item-by-item state of the history reading.
struct Reader {
    std::string head1;
    std::string head2;
    int state = 0;
    std::vector<std::string> rows{kNoData};

    Reader(const std::string& romSet, const std::string& parent)
        : head1(std::string(kIcon) + romSet), head2(std::string(kIcon) + parent) {}

    void item(std::string_view it) {
        if (it == head1 || it == head2) {
            state = 1;
            rows.clear();
        }
        if (it == "$end") state = 0;
        if (state == 1 && it == "$data") state = 2;
        if (state == 2 && it != "$data" && !it.empty() && it != "$bio") rows.emplace_back(it);
    }
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

// The history's text: the file `path`, or `bytes` when the text is already in memory.
struct HistorySource {
    const std::string* path = nullptr;
    std::string_view bytes;
};

namespace {

using LineFn = std::function<bool(std::string_view, std::uint64_t)>;

// The lines of a text in memory from byte `offset` on, as forEachLine gives a file's.
bool forEachLineIn(std::string_view bytes, std::uint64_t offset, const LineFn& fn) {
    if (offset > bytes.size()) return false;
    std::size_t pos = static_cast<std::size_t>(offset);
    while (pos < bytes.size()) {
        const std::size_t nl = bytes.find('\n', pos);
        const std::size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        if (end - pos <= kHistoryLineBytes && !fn(bytes.substr(pos, end - pos), pos)) return true;
        pos = end + 1;
    }
    return true;
}

// Calls `fn(line, lineStart)` for every line of the text from byte `offset` on (the line
// without its '\n'; a CR before it stays, the item reader drops it), except the lines over
// kHistoryLineBytes, which are passed over unread. `fn` returns false to stop early. Gives
// false when the file cannot be opened, is over kHistoryLimit, or a read fails before its
// end. `chunk`: how much to read at a time (small when only one entry is wanted).
// Every byte is looked at once: a line cut by a chunk's end is searched on from where the
// last search stopped, so a file without line breaks costs its reading, not its square.
bool forEachLine(const HistorySource& source, std::uint64_t offset, std::size_t chunkSize, const LineFn& fn) {
    if (!source.path) return forEachLineIn(source.bytes, offset, fn);
    const std::string& path = *source.path;
    if (!platform::checkReadable(path, kHistoryLimit)) return false;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    if (offset && std::fseek(f.get(), static_cast<long>(offset), SEEK_SET) != 0) return false;
    std::string line;                 // a line cut by a chunk's end, never over the bound
    std::uint64_t lineStart = offset;  // file offset of the line being read
    std::uint64_t at = offset;         // file offset of chunk[0]
    bool skipping = false;             // the current line is over the bound: its bytes are dropped
    std::vector<char> chunk(chunkSize);
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), f.get());
        if (got == 0) {
            if (std::ferror(f.get())) return false;
            break;
        }
        if (at + got > kHistoryLimit) return false;  // it grew past the cap while being read
        const std::string_view piece(chunk.data(), got);
        std::size_t pos = 0;
        while (pos < piece.size()) {
            const std::size_t nl = piece.find('\n', pos);
            const std::size_t end = nl == std::string_view::npos ? piece.size() : nl;
            if (!skipping && line.size() + (end - pos) > kHistoryLineBytes) {
                skipping = true;
                line.clear();
            }
            if (nl == std::string_view::npos) {
                if (!skipping) line.append(piece.substr(pos));
                break;
            }
            if (!skipping) {
                std::string_view whole = piece.substr(pos, nl - pos);
                if (!line.empty()) whole = line.append(whole);
                if (!fn(whole, lineStart)) return true;
            }
            line.clear();
            skipping = false;
            pos = nl + 1;
            lineStart = at + pos;
        }
        at += got;
    }
    if (!skipping && at > lineStart) fn(line, lineStart);
    return true;
}

bool statKey(const std::string& path, std::uint64_t& size, std::int64_t& mtime) {
    auto stamp = platform::fileStamp(path);
    if (!stamp) return false;
    size = stamp->size;
    mtime = stamp->modifiedNs;
    return true;
}

// A file that does not know the game gives the default, "unknown", and so does a file that
// says so: either way the next file is asked.
std::string readFact(const core::SettingsStore& store, const core::settings::FactReaders& files,
                     const std::string& romSet) {
    std::string value = kUnknown;
    for (const core::TableReader& file : files) {
        value = store.read(file, romSet);
        if (value != kUnknown) break;
    }
    return value;
}

}  // namespace

Facts readFacts(const core::SettingsStore& store, const std::string& romSet) {
    namespace settings = core::settings;
    Facts f;
    f.category = readFact(store, settings::kCategoryFacts, romSet);
    f.rating = readFact(store, settings::kRatingFacts, romSet);
    f.version = readFact(store, settings::kVersionFacts, romSet);
    f.driver = readFact(store, settings::kDriverFacts, romSet);
    return f;
}

namespace {

std::vector<std::string> wholeRows(const HistorySource& source, const std::string& romSet, const std::string& parent) {
    Reader r(romSet, parent);
    const std::function<void(std::string_view)> onItem = [&r](std::string_view it) { r.item(it); };
    forEachLine(source, 0, kWholeFileChunk, [&](std::string_view line, std::uint64_t) {
        core::forEachItem(line, onItem);
        return true;
    });
    return std::move(r.rows);
}

}  // namespace

std::vector<std::string> historyRows(const std::string& nativeFile, const std::string& romSet,
                                     const std::string& parent) {
    return wholeRows(HistorySource{&nativeFile, {}}, romSet, parent);
}

std::vector<std::string> historyRowsOf(std::string_view bytes, const std::string& romSet,
                                       const std::string& parent) {
    return wholeRows(HistorySource{nullptr, bytes}, romSet, parent);
}

void HistoryIndex::clear() {
    ready_ = false;
    key_ = Key{};
    last_.clear();
}

bool HistoryIndex::build(const HistorySource& source, const Key& key, const std::string& romSet,
                         const std::string& parent, std::vector<std::string>& rowsOut) {
    clear();
    // A full history file names some 40,000 sets, an entry takes a few hundred bytes: room
    // by the size, so a small text does not pay for a big table and a big one is never
    // rehashed while it fills (each rehash walks every entry again, out of cache).
    last_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(1u << 24, key.size / 256 + 16)));
    Reader r(romSet, parent);
    std::uint64_t lineStart = 0;
    std::uint32_t item = 0;
    // Made once: a std::function built from the lambda on every line would allocate.
    const std::function<void(std::string_view)> onItem = [&](std::string_view it) {
        r.item(it);
        if (it.size() >= kIcon.size() && it.compare(0, kIcon.size(), kIcon) == 0) {
            Where& w = last_[std::string(it.substr(kIcon.size()))];
            w.lineStart = lineStart;
            w.item = item;
        }
        ++item;
    };
    bool ok = forEachLine(source, 0, kWholeFileChunk, [&](std::string_view line, std::uint64_t start) {
        lineStart = start;
        item = 0;
        core::forEachItem(line, onItem);
        return true;
    });
    rowsOut = std::move(r.rows);
    if (!ok) {
        last_.clear();
        return false;
    }
    key_ = key;
    ready_ = true;
    return true;
}

bool HistoryIndex::rowsFrom(const HistorySource& source, const Where& where, std::vector<std::string>& out) const {
    // From the header on, the reading starts an entry and nothing later can restart it, so
    // the rows are final at its "$end".
    out.clear();
    int state = 1;
    bool first = true;
    std::uint32_t item = 0;
    const std::function<void(std::string_view)> onItem = [&](std::string_view it) {
        if (first && item++ <= where.item) return;  // the header's line up to the header
        if (state == 0) return;
        if (it == "$end") state = 0;
        if (state == 1 && it == "$data") state = 2;
        if (state == 2 && it != "$data" && !it.empty() && it != "$bio") out.emplace_back(it);
    };
    return forEachLine(source, where.lineStart, kEntryChunk, [&](std::string_view line, std::uint64_t) {
        core::forEachItem(line, onItem);
        first = false;
        return state != 0;
    });
}

std::vector<std::string> HistoryIndex::rows(const std::string& nativeFile, const std::string& romSet,
                                            const std::string& parent) {
    Key key;
    key.path = nativeFile;
    if (!statKey(nativeFile, key.size, key.mtime)) {
        clear();
        return historyRows(nativeFile, romSet, parent);
    }
    return rowsFor(HistorySource{&nativeFile, {}}, key, romSet, parent);
}

std::vector<std::string> HistoryIndex::rowsOf(std::string_view bytes, const std::string& romSet,
                                              const std::string& parent) {
    Key key;
    key.size = bytes.size();
    key.inMemory = true;
    return rowsFor(HistorySource{nullptr, bytes}, key, romSet, parent);
}

std::vector<std::string> HistoryIndex::rowsFor(const HistorySource& source, const Key& key, const std::string& romSet,
                                               const std::string& parent) {
    std::vector<std::string> out;
    if (!ready_ || !(key == key_)) {
        build(source, key, romSet, parent, out);
        return out;
    }
    auto a = last_.find(romSet);
    auto b = last_.find(parent);
    if (a == last_.end() && b == last_.end()) return {kNoData};
    Where where = a == last_.end() ? b->second
                  : b == last_.end() ? a->second
                  : (a->second < b->second ? b->second : a->second);
    if (!rowsFrom(source, where, out)) {
        // The file changed or went away under us: read it whole, as without an index.
        clear();
        return wholeRows(source, romSet, parent);
    }
    return out;
}

HistoryView historyView(const core::SettingsStore& store, const std::string& romSet,
                        const std::string& parent, HistoryIndex* index) {
    HistoryView v;
    Facts raw = readFacts(store, romSet);
    v.facts = {media::toUtf8Display(raw.category), media::toUtf8Display(raw.rating),
               media::toUtf8Display(raw.version), media::toUtf8Display(raw.driver)};

    std::vector<std::string> rows{kNoData};
    std::string native = store.paths().native(kHistoryFile);
    auto listed = platform::lookupFile(native);
    const auto stamp = listed ? platform::fileStamp(native) : std::nullopt;
    if (stamp && stamp->size > kHistoryLimit)
        rows = {kHistoryTooLarge};
    else if (listed && *listed == kHistoryFile)
        rows = index ? index->rows(native, romSet, parent) : historyRows(native, romSet, parent);
    v.rows.reserve(rows.size());
    for (const std::string& r : rows) v.rows.push_back(media::toUtf8Display(r));
    return v;
}

core::Saved saveHistoryOption(const core::SettingsStore& store, bool ticked) {
    return store.write(core::settings::kHistory, ticked);
}

}  // namespace arcade
