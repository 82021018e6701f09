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
    slots_.clear();
    used_ = 0;
}

namespace {

// Never 0, the empty slot's mark.
std::uint64_t nameHash(std::string_view name) { return std::hash<std::string_view>{}(name) | 1; }

}  // namespace

void HistoryIndex::insert(std::uint64_t hash, std::uint64_t at) {
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<std::size_t>(16, slots_.size() * 2));
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.hash) insert(s.hash, s.at);
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.hash == hash) {
            s.at = at;  // headers come in file order: the later one is the name's last
            return;
        }
        if (s.hash == 0) {
            s = Slot{hash, at};
            ++used_;
            return;
        }
    }
}

const HistoryIndex::Slot* HistoryIndex::find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = nameHash(name);
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.hash == hash) return &s;
        if (s.hash == 0) return nullptr;
    }
}

bool HistoryIndex::build(const HistorySource& source, const Key& key, const std::string& romSet,
                         const std::string& parent, std::vector<std::string>& rowsOut) {
    clear();
    // A full history file names some 40,000 sets in 40 MB: room for about that many from the
    // start, so the table of a real file is not grown step by step while it fills.
    std::size_t room = 16;
    while (room < std::min<std::uint64_t>(1u << 24, key.size / 512)) room *= 2;
    slots_.resize(room);
    Reader r(romSet, parent);
    std::uint64_t lineStart = 0;
    std::uint32_t item = 0;
    // Made once: a std::function built from the lambda on every line would allocate.
    const std::function<void(std::string_view)> onItem = [&](std::string_view it) {
        r.item(it);
        if (it.size() >= kIcon.size() && it.compare(0, kIcon.size(), kIcon) == 0) {
            insert(nameHash(it.substr(kIcon.size())), lineStart << kItemBits | item);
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
        clear();
        return false;
    }
    key_ = key;
    ready_ = true;
    return true;
}

bool HistoryIndex::rowsFrom(const HistorySource& source, std::uint64_t at, std::string_view name,
                            bool& isHeader, std::vector<std::string>& out) const {
    // From the header on, the reading starts an entry and nothing later can restart it, so
    // the rows are final at its "$end".
    out.clear();
    isHeader = false;
    int state = 1;
    bool first = true;
    const std::uint64_t header = at & ((1u << kItemBits) - 1);
    std::uint64_t item = 0;
    const std::function<void(std::string_view)> onItem = [&](std::string_view it) {
        if (first && item < header) {  // the header's line up to the header
            ++item;
            return;
        }
        if (first && item++ == header) {
            isHeader = it.size() == kIcon.size() + name.size() && it.starts_with(kIcon) && it.ends_with(name);
            if (!isHeader) state = 0;
            return;
        }
        if (state == 0) return;
        if (it == "$end") state = 0;
        if (state == 1 && it == "$data") state = 2;
        if (state == 2 && it != "$data" && !it.empty() && it != "$bio") out.emplace_back(it);
    };
    return forEachLine(source, at >> kItemBits, kEntryChunk, [&](std::string_view line, std::uint64_t) {
        core::forEachItem(line, onItem);
        if (first && !isHeader) state = 0;  // the line is shorter than it was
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
    const Slot* a = find(romSet);
    const Slot* b = find(parent);
    if (!a && !b) return {kNoData};
    const std::uint64_t at = std::max(a ? a->at : 0, b ? b->at : 0);
    const std::string& name = a && (!b || a->at >= b->at) ? romSet : parent;
    bool isHeader = false;
    if (!rowsFrom(source, at, name, isHeader, out)) {
        // The file changed or went away under us: read it whole, as without an index.
        clear();
        return wholeRows(source, romSet, parent);
    }
    // Another name of the same hash, or a file changed without a new size or time: the
    // whole read is always right.
    if (!isHeader) return wholeRows(source, romSet, parent);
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
