#pragma once
// Reads the multi-arcade emulator's full list (-listxml) as it streams: bytes are fed in
// chunks as they come from the emulator's pipe, each set is handed on as soon as its closing
// tag is read, and nothing but the set being read is held. The emulator's list is 269 MB for
// 45,294 sets (0.251); holding it whole is never needed.
//
// Both forms are read: <machine> elements (the emulator's 0.163 and later) and the older
// <game> elements, with the buttons count on <input> (older) or on each <control> (newer).
//
// Bounded memory whatever the bytes: a list that declares entities is refused (the
// emulator's never does), a single tag or text longer than kMaxToken is refused, text
// fields are kept up to kMaxText bytes, and a set listing more roms, disks or devices than
// any machine has is refused. Errors name the line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "facts/machine.h"

namespace facts {

inline constexpr std::size_t kMaxToken = 16u << 20;   // one tag, or the bytes between two events
inline constexpr std::size_t kMaxText = 4096;         // description, year, manufacturer
inline constexpr std::size_t kMaxItems = 100000;      // roms, disks or device references of one set

class ListXmlReader {
public:
    // Called with each set read, which is valid for the call only. Returning false stops the
    // reading: feed() and finish() then give false with error() empty.
    using Sink = std::function<bool(const Machine&)>;

    explicit ListXmlReader(Sink sink);
    ~ListXmlReader();
    ListXmlReader(const ListXmlReader&) = delete;
    ListXmlReader& operator=(const ListXmlReader&) = delete;

    // The next bytes of the list. False once the list is known to be malformed (see error())
    // or the sink stopped the reading; later calls do nothing.
    bool feed(std::string_view bytes);
    // The list is over: false when it is incomplete or malformed.
    bool finish();

    // Plain words with the place: "not well-formed (invalid token) at line 12, column 3".
    const std::string& error() const { return error_; }
    bool truncated() const { return truncated_; }  // the list ended inside an element
    bool stopped() const { return stopped_; }      // the sink asked to stop
    std::uint64_t sets() const { return sets_; }
    const std::string& build() const { return build_; }  // the root's build="...", if any
    bool oldForm() const { return oldForm_; }             // <game> elements were read

private:
    struct Impl;
    friend struct Impl;
    void fail(std::string why);

    std::unique_ptr<Impl> impl_;
    std::string error_;
    bool truncated_ = false;
    bool stopped_ = false;
    bool done_ = false;
    std::uint64_t sets_ = 0;
    std::string build_;
    bool oldForm_ = false;
};

// A whole list in memory (tests, fuzzing).
struct ParsedList {
    bool ok = false;
    std::string error;
    std::string build;
    std::vector<Machine> machines;
};
ParsedList parseListXml(std::string_view bytes);

}  // namespace facts
