#pragma once
// What the game list needs of every set, kept compact for 45,294 sets (and ten times that):
// one fixed 32-byte record per set and one pool of texts, each manufacturer and year text
// stored once. Built at the end of a facts build and stored with the facts as one value, so
// loading at start is one read and one check, not a query per set.
//
// The stored form (little-endian, checked whole when loaded):
//   "QFS1", u32 sets, u32 manufacturers, u32 pool bytes,
//   sets x 32-byte records, manufacturers x u32 pool offsets, the pool.
// The records are laid out as SetFacts is in memory, so a loaded summary is the stored bytes
// themselves: one buffer, read once from the database, checked once, never copied.
// Texts in the pool end with a NUL byte (the list's texts never hold one); offset 0 is the
// empty text.
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "facts/machine.h"

namespace facts {

inline constexpr std::uint32_t kNoSet = 0xffffffffu;

// Flags of a set.
enum SetFlag : std::uint8_t {
    kClone = 1,       // has a parent (cloneof)
    kBios = 2,
    kDevice = 4,      // a device, or a set the emulator cannot run
    kMechanical = 8,
};

// Control types, one bit each, in the order of kControlNames.
inline constexpr const char* kControlTypes[] = {
    "joy", "doublejoy", "triplejoy", "only_buttons", "stick", "paddle", "pedal", "dial",
    "trackball", "lightgun", "positional", "mouse", "keyboard", "keypad", "mahjong", "hanafuda",
    "gambling"};
inline constexpr int kControlCount = sizeof(kControlTypes) / sizeof(kControlTypes[0]);
inline constexpr std::uint32_t kOtherControl = 1u << 31;  // a type not in the table

struct SetFacts {
    std::uint32_t name = 0;          // pool offsets
    std::uint32_t description = 0;
    std::uint32_t year = 0;
    std::uint32_t parent = 0;        // pool offset of the parent's name (cloneof); 0: none
    std::uint32_t manufacturer = 0;  // index into manufacturers()
    std::uint16_t yearLow = 0;       // the years the year text allows: "198?" is 1980..1989;
    std::uint16_t yearHigh = 0;      // 0 and 0 when unknown ("????", empty)
    std::uint32_t controls = 0;      // bits of kControlTypes
    std::uint8_t flags = 0;          // SetFlag bits
    DriverStatus status = DriverStatus::Unknown;
    std::uint8_t players = 0;
    std::uint8_t buttons = 0;
};
static_assert(sizeof(SetFacts) == 32);

// "1987" -> 1987..1987, "1987?" -> 1987..1987, "198?" -> 1980..1989, "19??" -> 1900..1999,
// "????" or anything else -> 0..0 (unknown).
void yearRange(std::string_view year, std::uint16_t& low, std::uint16_t& high);

class Summary {
public:
    Summary() = default;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The records are the stored form itself, read in place (see the file comment).
    const SetFacts& at(std::uint32_t i) const { return records()[i]; }

    std::string_view text(std::uint32_t offset) const;
    std::string_view name(std::uint32_t i) const { return text(at(i).name); }
    std::string_view description(std::uint32_t i) const { return text(at(i).description); }
    std::string_view year(std::uint32_t i) const { return text(at(i).year); }
    std::string_view manufacturer(std::uint32_t i) const { return manufacturerText(at(i).manufacturer); }
    std::string_view parentName(std::uint32_t i) const { return text(at(i).parent); }  // "" when none
    std::uint32_t parentIndex(std::uint32_t i) const;  // kNoSet when none or not listed

    std::size_t manufacturerCount() const { return manufacturers_; }
    std::string_view manufacturerText(std::uint32_t m) const;
    // The index of a manufacturer text; kNoSet when no set has it.
    std::uint32_t manufacturerIndex(std::string_view text) const;

    // The index of the set named `name` (exact); kNoSet when none.
    std::uint32_t find(std::string_view name) const;

    // The stored form, and back. fromBytes checks every offset and index; damaged bytes
    // give nothing and `error` says so. The rvalue form keeps the bytes without a copy.
    const std::string& toBytes() const { return data_; }
    static std::optional<Summary> fromBytes(std::string_view bytes, std::string& error);
    static std::optional<Summary> fromBytes(std::string&& bytes, std::string& error);

    // Bytes held by this object (the stored form and the name index).
    std::size_t memoryBytes() const;

private:
    friend class SummaryBuilder;
    static constexpr std::size_t kHeader = 16;
    const SetFacts* records() const { return std::launder(reinterpret_cast<const SetFacts*>(data_.data() + kHeader)); }
    bool check(std::string& error);
    void index();

    std::string data_;            // the stored form
    std::uint32_t count_ = 0;
    std::uint32_t manufacturers_ = 0;
    std::size_t pool_ = 0;        // where the texts begin in data_
    std::vector<std::uint32_t> slots_;  // open-addressing name index: set + 1, 0 = empty
};

// Collects the sets of one list as they are read, then resolves parents and packs them.
class SummaryBuilder {
public:
    SummaryBuilder();
    void add(const Machine& m);
    std::size_t size() const { return sets_.size(); }
    Summary finish();

private:
    std::uint32_t intern(std::string_view s, std::unordered_map<std::string, std::uint32_t>& seen);
    std::uint32_t put(std::string_view s);

    std::vector<SetFacts> sets_;
    std::string pool_;
    // Texts stored once: years, manufacturers (to their index), set names (a clone may come
    // before its parent and name it first).
    std::unordered_map<std::string, std::uint32_t> years_, manufacturerIds_, names_;
    std::vector<std::uint32_t> manufacturers_;
};

}  // namespace facts
