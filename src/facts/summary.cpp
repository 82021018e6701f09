/*
 * Builds and reads the stored summary. SummaryBuilder::add turns each Machine into a 32-byte
 * SetFacts whose texts are offsets into one pool. finish() writes the header, the records, the
 * manufacturer offsets and the pool into one string, then runs check() and index() on it.
 * fromBytes runs the same check() and index() on stored bytes. check() fills count_,
 * manufacturers_ and pool_, which text(), at() and find() rely on, so it must run before index()
 * and before any lookup.
 */
#include "facts/summary.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace facts {

namespace {

constexpr char kMagic[4] = {'Q', 'F', 'S', '1'};
// The size of one record, equal to sizeof(SetFacts).
constexpr std::size_t kRecord = 32;
// Caps the set count so that the size sum in check() stays far below 64-bit overflow.
constexpr std::uint64_t kMaxSets = 50'000'000;

// Bytes are written low first whatever the host's byte order, so the stored form is the same on
// every machine.
void put32(std::string& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.append(b, 4);
}

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v);
    out += static_cast<char>(v >> 8);
}

std::uint32_t get32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

std::uint16_t get16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

std::uint64_t hashName(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    // This is FNV-1a, with the high bits folded down, because find() and index() keep only the low
    // bits through a mask.
    return h ^ (h >> 29);
}

// The fields go out at the offsets that SetFacts has in memory (0, 4, ..., 20, 22, 24, 28..31).
// That is what lets at() read a little-endian record in place.
void encode(std::string& out, const SetFacts& f) {
    put32(out, f.name);
    put32(out, f.description);
    put32(out, f.year);
    put32(out, f.parent);
    put32(out, f.manufacturer);
    put16(out, f.yearLow);
    put16(out, f.yearHigh);
    put32(out, f.controls);
    out += static_cast<char>(f.flags);
    out += static_cast<char>(f.status);
    out += static_cast<char>(f.players);
    out += static_cast<char>(f.buttons);
}

SetFacts decode(const char* p) {
    SetFacts f;
    f.name = get32(p);
    f.description = get32(p + 4);
    f.year = get32(p + 8);
    f.parent = get32(p + 12);
    f.manufacturer = get32(p + 16);
    f.yearLow = get16(p + 20);
    f.yearHigh = get16(p + 22);
    f.controls = get32(p + 24);
    f.flags = static_cast<std::uint8_t>(p[28]);
    f.status = static_cast<DriverStatus>(static_cast<std::uint8_t>(p[29]));
    f.players = static_cast<std::uint8_t>(p[30]);
    f.buttons = static_cast<std::uint8_t>(p[31]);
    return f;
}

bool validRecord(const SetFacts& f, std::size_t poolSize, std::size_t manufacturers) {
    // Every offset below the pool size, together with the pool's final NUL that check() tests,
    // keeps each text() inside the buffer. The value 16 allows exactly the four SetFlag bits.
    return f.name < poolSize && f.description < poolSize && f.year < poolSize && f.parent < poolSize &&
           f.manufacturer < manufacturers && f.flags < 16 &&
           static_cast<std::uint8_t>(f.status) <= static_cast<std::uint8_t>(DriverStatus::Preliminary);
}

std::uint32_t controlBits(const std::vector<std::string>& controls) {
    std::uint32_t bits = 0;
    for (const std::string& c : controls) {
        // A type not found in the table sets kOtherControl. For example, {"joy", "paddle",
        // "wheel"} gives bit 0 | bit 5 | bit 31 = 0x80000021.
        std::uint32_t bit = kOtherControl;
        for (int i = 0; i < kControlCount; ++i)
            if (c == kControlTypes[i]) bit = 1u << i;
        bits |= bit;
    }
    return bits;
}

}  // namespace

void yearRange(std::string_view year, std::uint16_t& low, std::uint16_t& high) {
    low = high = 0;
    if (year.size() < 4) return;
    int lo = 0, hi = 0;
    bool unsure = false;
    for (int i = 0; i < 4; ++i) {
        const char c = year[i];
        if (c == '?') unsure = true;
        else if (c < '0' || c > '9' || unsure) return;  // a digit after a '?' is no year
        lo = lo * 10 + (c == '?' ? 0 : c - '0');
        hi = hi * 10 + (c == '?' ? 9 : c - '0');
    }
    if (year[0] == '?') return;
    low = static_cast<std::uint16_t>(lo);
    high = static_cast<std::uint16_t>(hi);
}

std::string_view Summary::text(std::uint32_t offset) const {
    // This returns an empty view for an offset outside the pool. Inside it, the view runs to the
    // next NUL, and check() guarantees the pool ends with one.
    if (pool_ + offset >= data_.size()) return {};
    return std::string_view(data_.c_str() + pool_ + offset);
}

std::string_view Summary::manufacturerText(std::uint32_t m) const {
    return m < manufacturers_ ? text(get32(data_.data() + kHeader + count_ * kRecord + m * 4)) : std::string_view();
}

// A parent offset of 0 means the set is not a clone. Otherwise the parent is looked up by name and
// may not be listed at all.
std::uint32_t Summary::parentIndex(std::uint32_t i) const { return at(i).parent ? find(parentName(i)) : kNoSet; }

std::uint32_t Summary::manufacturerIndex(std::string_view t) const {
    for (std::uint32_t m = 0; m < manufacturers_; ++m)
        if (manufacturerText(m) == t) return m;
    return kNoSet;
}

std::uint32_t Summary::find(std::string_view name) const {
    if (slots_.empty()) return kNoSet;
    const std::size_t mask = slots_.size() - 1;
    // The table is at least twice the set count, so an empty slot always exists and the probe
    // ends.
    for (std::size_t s = hashName(name) & mask;; s = (s + 1) & mask) {
        const std::uint32_t v = slots_[s];
        if (v == 0) return kNoSet;
        if (this->name(v - 1) == name) return v - 1;
    }
}

// Names are inserted in set order without being compared: with linear probing a name
// listed twice lands after its first set, so find() still meets the first one. Loading
// then reads each name once, in order, and writes the table; it never reads the texts
// back at random.
void Summary::index() {
    // The size is a power of two, so a mask can replace the modulo. For example, 45,294 sets need
    // at least 90,588 slots, which gives 131,072.
    std::size_t n = 16;
    while (n < std::size_t(count_) * 2) n <<= 1;
    slots_.assign(n, 0);
    const std::size_t mask = n - 1;
    for (std::uint32_t i = 0; i < count_; ++i) {
        std::size_t s = hashName(name(i)) & mask;
        while (slots_[s] != 0) s = (s + 1) & mask;
        slots_[s] = i + 1;
    }
}

// Checks the header, every record and every manufacturer against the sizes, and makes the
// records readable in place on this machine.
bool Summary::check(std::string& error) {
    // The message is set first so every early return carries it. It is cleared only on success.
    error = "the stored facts are damaged";
    const std::string_view b = data_;
    if (b.size() < kHeader || std::memcmp(b.data(), kMagic, 4) != 0) return false;
    const std::uint64_t sets = get32(b.data() + 4), mans = get32(b.data() + 8), pool = get32(b.data() + 12);
    // The parts must add up to exactly the buffer size. The value pool == 0 is refused so that
    // b[pool_] exists.
    if (sets > kMaxSets || pool == 0 || kHeader + sets * kRecord + mans * 4 + pool != b.size()) return false;
    count_ = static_cast<std::uint32_t>(sets);
    manufacturers_ = static_cast<std::uint32_t>(mans);
    pool_ = kHeader + sets * kRecord + mans * 4;
    // The first pool byte is the empty text at offset 0. The last byte ends every text.
    if (b[pool_] != '\0' || b.back() != '\0') return false;
    for (std::uint64_t m = 0; m < mans; ++m)
        if (get32(b.data() + kHeader + sets * kRecord + m * 4) >= pool) return false;
    for (std::uint64_t i = 0; i < sets; ++i) {
        const SetFacts f = decode(b.data() + kHeader + i * kRecord);
        if (!validRecord(f, pool, mans)) return false;
        // On a big-endian host the decoded record is copied back in native layout, so that at()
        // can read the buffer in place afterwards.
        if constexpr (std::endian::native != std::endian::little) std::memcpy(data_.data() + kHeader + i * kRecord, &f, kRecord);
    }
    error.clear();
    return true;
}

std::optional<Summary> Summary::fromBytes(std::string&& bytes, std::string& error) {
    Summary s;
    s.data_ = std::move(bytes);
    if (!s.check(error)) return std::nullopt;
    s.index();
    return s;
}

std::optional<Summary> Summary::fromBytes(std::string_view bytes, std::string& error) {
    return fromBytes(std::string(bytes), error);
}

std::size_t Summary::memoryBytes() const { return data_.capacity() + slots_.capacity() * 4 + sizeof(*this); }

// The leading NUL makes offset 0 the empty text, which intern() returns for empty input.
SummaryBuilder::SummaryBuilder() { pool_.push_back('\0'); }

std::uint32_t SummaryBuilder::put(std::string_view s) {
    const auto at = static_cast<std::uint32_t>(pool_.size());
    pool_.append(s);
    pool_.push_back('\0');
    return at;
}

std::uint32_t SummaryBuilder::intern(std::string_view s, std::unordered_map<std::string, std::uint32_t>& seen) {
    if (s.empty()) return 0;
    // Only the first occurrence is stored; repeats get the same offset. Names and parents share
    // names_, so a clone that names its parent before the parent is read gets the parent's name
    // offset.
    auto [it, fresh] = seen.try_emplace(std::string(s), 0);
    if (fresh) it->second = put(s);
    return it->second;
}

void SummaryBuilder::add(const Machine& m) {
    SetFacts f;
    f.name = intern(m.name, names_);
    // Descriptions are not interned: each one is appended anew.
    f.description = m.description.empty() ? 0 : put(m.description);
    f.year = intern(m.year, years_);
    yearRange(m.year, f.yearLow, f.yearHigh);
    f.parent = intern(m.cloneOf, names_);
    // An empty manufacturer still gets an index, and that index points at offset 0.
    auto [it, fresh] = manufacturerIds_.try_emplace(m.manufacturer, 0);
    if (fresh) {
        it->second = static_cast<std::uint32_t>(manufacturers_.size());
        manufacturers_.push_back(m.manufacturer.empty() ? 0 : put(m.manufacturer));
    }
    f.manufacturer = it->second;
    f.flags = static_cast<std::uint8_t>((m.cloneOf.empty() ? 0 : kClone) | (m.isBios ? kBios : 0) |
                                        (m.isDevice || !m.runnable ? kDevice : 0) |
                                        (m.isMechanical ? kMechanical : 0));
    f.status = m.status;
    // The values are clamped because they are stored in one byte each.
    f.players = static_cast<std::uint8_t>(std::clamp(m.players, 0, 255));
    f.buttons = static_cast<std::uint8_t>(std::clamp(m.buttons, 0, 255));
    f.controls = controlBits(m.controls);
    sets_.push_back(f);
}

Summary SummaryBuilder::finish() {
    Summary s;
    std::string& out = s.data_;
    out.reserve(Summary::kHeader + sets_.size() * kRecord + manufacturers_.size() * 4 + pool_.size());
    out.append(kMagic, 4);
    put32(out, static_cast<std::uint32_t>(sets_.size()));
    put32(out, static_cast<std::uint32_t>(manufacturers_.size()));
    put32(out, static_cast<std::uint32_t>(pool_.size()));
    for (const SetFacts& f : sets_) encode(out, f);
    for (std::uint32_t m : manufacturers_) put32(out, m);
    out += pool_;
    std::string error;
    // check() fills count_, manufacturers_ and pool_ from the header just written. index() needs
    // all three.
    s.check(error);
    s.index();
    *this = SummaryBuilder();
    return s;
}

}  // namespace facts
