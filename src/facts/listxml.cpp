/*
 * Reads an emulator's XML machine list in a stream with expat and hands each finished machine to a
 * sink callback. Impl keeps the parser state: element depth (root 1, machine 2, its children 3,
 * controls inside input 4), the Machine being filled, and which text field character data goes to.
 * Call feed() any number of times, then finish() once. fail() keeps only the first error and ends
 * parsing, and a sink that returns false stops it quietly. parseListXml() gathers every machine
 * into one vector.
 */
#include "facts/listxml.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

namespace facts {

namespace {

// Feeding in slices keeps the check of kMaxToken close to the bytes that break it.
constexpr std::size_t kSlice = 1u << 20;

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
// Only the exact text "yes" is true; "Yes" or "1" count as no.
bool yes(const char* v) { return is(v, "yes"); }

DriverStatus driverStatus(const char* v) {
    if (is(v, "good")) return DriverStatus::Good;
    if (is(v, "imperfect")) return DriverStatus::Imperfect;
    if (is(v, "preliminary")) return DriverStatus::Preliminary;
    return DriverStatus::Unknown;
}

// Any word other than nodump or baddump counts as a good dump.
DumpStatus dumpStatus(const char* v) {
    if (is(v, "nodump")) return DumpStatus::NoDump;
    if (is(v, "baddump")) return DumpStatus::BadDump;
    return DumpStatus::Good;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Exactly 8 hex digits in either case, so "0000001f" gives 31; on failure crc is left untouched
// and false goes to hasCrc.
bool parseCrc(const char* v, std::uint32_t& crc) {
    if (std::strlen(v) != 8) return false;
    std::uint32_t x = 0;
    for (int i = 0; i < 8; ++i) {
        const int d = hexDigit(v[i]);
        if (d < 0) return false;
        x = x << 4 | static_cast<std::uint32_t>(d);
    }
    crc = x;
    return true;
}

// 40 hex digits, lower case; anything else is no SHA-1.
std::string parseSha1(const char* v) {
    std::string s;
    if (std::strlen(v) != 40) return s;
    for (int i = 0; i < 40; ++i) {
        if (hexDigit(v[i]) < 0) return {};
        // Upper-case hex letters are folded to lower case, so the same SHA-1 always compares equal
        // as text.
        s += static_cast<char>(v[i] >= 'A' && v[i] <= 'F' ? v[i] - 'A' + 'a' : v[i]);
    }
    return s;
}

// A decimal count; stops at the first non-digit and saturates instead of overflowing.
std::uint64_t parseCount(const char* v) {
    std::uint64_t x = 0;
    for (; *v >= '0' && *v <= '9'; ++v) {
        const std::uint64_t d = static_cast<std::uint64_t>(*v - '0');
        // x*10+d would pass UINT64_MAX exactly when x > (UINT64_MAX-d)/10; for
        // "18446744073709551616" the last digit trips this and gives UINT64_MAX.
        if (x > (UINT64_MAX - d) / 10) return UINT64_MAX;
        x = x * 10 + d;
    }
    return x;
}

// Capped at 1000000 so the value always fits an int; "99999999999" gives 1000000.
int parseSmall(const char* v) { return static_cast<int>(std::min<std::uint64_t>(parseCount(v), 1000000)); }

// expat passes attributes as name, value pairs ending in a null name; unknown attributes are
// skipped, and runnable stays true unless it is exactly "no".
void readMachineAttrs(Machine& m, const char** a) {
    for (; *a; a += 2) {
        const char* k = a[0];
        const char* v = a[1];
        if (is(k, "name")) m.name = v;
        else if (is(k, "sourcefile")) m.sourceFile = v;
        else if (is(k, "cloneof")) m.cloneOf = v;
        else if (is(k, "romof")) m.romOf = v;
        else if (is(k, "sampleof")) m.sampleOf = v;
        else if (is(k, "isbios")) m.isBios = yes(v);
        else if (is(k, "isdevice")) m.isDevice = yes(v);
        else if (is(k, "ismechanical")) m.isMechanical = yes(v);
        else if (is(k, "runnable")) m.runnable = !is(v, "no");
    }
}

Rom readRom(const char** a) {
    Rom r;
    for (; *a; a += 2) {
        const char* k = a[0];
        const char* v = a[1];
        if (is(k, "name")) r.name = v;
        else if (is(k, "size")) r.size = parseCount(v);
        else if (is(k, "crc")) r.hasCrc = parseCrc(v, r.crc);
        else if (is(k, "sha1")) r.sha1 = parseSha1(v);
        else if (is(k, "merge")) r.merge = v;
        else if (is(k, "bios")) r.bios = v;
        else if (is(k, "region")) r.region = v;
        else if (is(k, "optional")) r.optional = yes(v);
        else if (is(k, "status")) r.status = dumpStatus(v);
    }
    return r;
}

Disk readDisk(const char** a) {
    Disk d;
    for (; *a; a += 2) {
        const char* k = a[0];
        const char* v = a[1];
        if (is(k, "name")) d.name = v;
        else if (is(k, "sha1")) d.sha1 = parseSha1(v);
        else if (is(k, "merge")) d.merge = v;
        else if (is(k, "region")) d.region = v;
        else if (is(k, "optional")) d.optional = yes(v);
        else if (is(k, "status")) d.status = dumpStatus(v);
    }
    return d;
}

// The parser's own words for a fault and where it is, the same whether the fault shows
// while bytes come or at the end.
std::string parserError(XML_Parser p) {
    return std::string(XML_ErrorString(XML_GetErrorCode(p))) + " at line " + std::to_string(XML_GetCurrentLineNumber(p)) +
           ", column " + std::to_string(XML_GetCurrentColumnNumber(p));
}

// Null when the attribute is absent, so callers can leave the field at its default.
const char* attr(const char** a, const char* name) {
    for (; *a; a += 2)
        if (is(a[0], name)) return a[1];
    return nullptr;
}

}  // namespace

struct ListXmlReader::Impl {
    ListXmlReader& owner;
    Sink sink;
    XML_Parser parser = nullptr;
    int depth = 0;
    bool inMachine = false;
    bool inInput = false;
    bool rotateSeen = false;
    // Set by the start of description, year or manufacturer and reset to null when any depth-3
    // element ends, so text elsewhere is dropped.
    std::string* text = nullptr;  // the field the character data goes to
    Machine machine;
    std::uint64_t fed = 0;        // bytes given to the parser so far
    // feed() compares this with fed to find a tag or text longer than kMaxToken.
    std::uint64_t lastEvent = 0;  // where the last tag or text began

    Impl(ListXmlReader& o, Sink s) : owner(o), sink(std::move(s)) {
        parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &Impl::onStart, &Impl::onEnd);
        XML_SetCharacterDataHandler(parser, &Impl::onText);
        // Any entity declaration ends the parse, so no entity is ever expanded.
        XML_SetEntityDeclHandler(parser, &Impl::onEntity);
    }
    ~Impl() {
        if (parser) XML_ParserFree(parser);
    }

    // XML_GetCurrentByteIndex gives -1 when no position is known; that is taken as 0.
    void mark() { lastEvent = static_cast<std::uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser))); }

    void stop(std::string why) {
        owner.fail(std::move(why) + " at line " + std::to_string(XML_GetCurrentLineNumber(parser)));
        // Stopping without resume makes the pending XML_Parse report an error; feed() then sees
        // error_ already set and keeps this message.
        XML_StopParser(parser, XML_FALSE);
    }

    // Fields are cleared rather than the object replaced, so the strings and vectors keep their
    // storage for the next machine; the rotation and input flags reset so each machine's first
    // screen counts.
    void resetMachine() {
        Machine& m = machine;
        m.name.clear(), m.description.clear(), m.year.clear(), m.manufacturer.clear();
        m.cloneOf.clear(), m.romOf.clear(), m.sampleOf.clear(), m.sourceFile.clear();
        m.isBios = m.isDevice = m.isMechanical = false;
        m.runnable = true;
        m.status = m.emulation = DriverStatus::Unknown;
        m.players = m.buttons = m.rotate = 0;
        m.controls.clear(), m.deviceRefs.clear(), m.roms.clear(), m.disks.clear();
        rotateSeen = inInput = false;
    }

    template <typename V>
    bool room(const V& items, const char* what) {
        // Reaching kMaxItems stops the whole parse, not just this machine.
        if (items.size() < kMaxItems) return true;
        stop("the set \"" + machine.name + "\" lists more " + what + " than any machine has");
        return false;
    }

    void machineChild(const char* el, const char** a) {
        Machine& m = machine;
        if (is(el, "description")) text = &m.description;
        else if (is(el, "year")) text = &m.year;
        else if (is(el, "manufacturer")) text = &m.manufacturer;
        else if (is(el, "rom")) {
            if (room(m.roms, "roms")) m.roms.push_back(readRom(a));
        } else if (is(el, "disk")) {
            if (room(m.disks, "disks")) m.disks.push_back(readDisk(a));
        } else if (is(el, "device_ref")) {
            if (const char* n = attr(a, "name"); n && room(m.deviceRefs, "devices")) m.deviceRefs.emplace_back(n);
        } else if (is(el, "display") || is(el, "video")) {
            screen(el, a);
        } else if (is(el, "input")) {
            inInput = true;
            // The last input element's players count wins; buttons keep the largest count seen on
            // input or any control.
            if (const char* p = attr(a, "players")) m.players = parseSmall(p);
            if (const char* b = attr(a, "buttons")) m.buttons = std::max(m.buttons, parseSmall(b));
        } else if (is(el, "driver")) {
            if (const char* s = attr(a, "status")) m.status = driverStatus(s);
            if (const char* e = attr(a, "emulation")) m.emulation = driverStatus(e);
        }
        // Clearing the target means a repeated description, year or manufacturer replaces the
        // earlier text rather than adding to it.
        if (text) text->clear();
    }

    // The first screen's rotation; the oldest lists tell only "vertical" on <video>.
    void screen(const char* el, const char** a) {
        if (rotateSeen) return;
        rotateSeen = true;
        if (is(el, "display")) {
            const char* r = attr(a, "rotate");
            const int deg = r ? parseSmall(r) : 0;
            // Any other angle, e.g. 45, or no rotate attribute gives 0.
            machine.rotate = deg == 90 || deg == 180 || deg == 270 ? deg : 0;
        } else if (const char* o = attr(a, "orientation")) {
            machine.rotate = is(o, "vertical") ? 90 : 0;
        }
    }

    void control(const char** a) {
        Machine& m = machine;
        if (const char* t = attr(a, "type")) {
            // Control types are kept once each, at most 64 per machine.
            if (std::find(m.controls.begin(), m.controls.end(), t) == m.controls.end() && m.controls.size() < 64)
                m.controls.emplace_back(t);
        }
        if (const char* b = attr(a, "buttons")) m.buttons = std::max(m.buttons, parseSmall(b));
    }

    void start(const char* el, const char** a) {
        mark();
        ++depth;
        if (depth == 1) {
            // The root's build text is cut to kMaxText characters.
            if (const char* b = attr(a, "build")) owner.build_ = std::string(b).substr(0, kMaxText);
        } else if (depth == 2 && (is(el, "machine") || is(el, "game"))) {
            inMachine = true;
            // The first letter tells "game" from "machine": the older form of the list.
            if (el[0] == 'g') owner.oldForm_ = true;
            resetMachine();
            readMachineAttrs(machine, a);
        } else if (depth == 3 && inMachine) {
            machineChild(el, a);
        } else if (depth == 4 && inInput && is(el, "control")) {
            control(a);
        }
    }

    // depth still holds the closing element's level here and drops only at the end.
    void end() {
        mark();
        if (depth == 3) {
            text = nullptr;
            inInput = false;
        } else if (depth == 2 && inMachine) {
            inMachine = false;
            endMachine();
        }
        --depth;
    }

    void endMachine() {
        // A set without a name ends the whole parse with an error.
        if (machine.name.empty()) {
            stop("a set without a name");
            return;
        }
        ++owner.sets_;
        if (!sink(machine)) {
            // stopped_ tells feed() and finish() that the parser's abort is no fault, so no error
            // is recorded.
            owner.stopped_ = true;
            XML_StopParser(parser, XML_FALSE);
        }
    }

    // expat calls these plain functions with the Impl given to XML_SetUserData.
    static void XMLCALL onStart(void* self, const XML_Char* el, const XML_Char** a) {
        static_cast<Impl*>(self)->start(el, a);
    }
    static void XMLCALL onEnd(void* self, const XML_Char*) { static_cast<Impl*>(self)->end(); }
    static void XMLCALL onText(void* self, const XML_Char* s, int len) {
        Impl* me = static_cast<Impl*>(self);
        me->mark();
        if (!me->text) return;
        // room is what is left below kMaxText, so a field already at the limit takes nothing more
        // and longer text is cut.
        const std::size_t room = kMaxText - std::min(kMaxText, me->text->size());
        me->text->append(s, std::min(room, static_cast<std::size_t>(len)));
    }
    static void XMLCALL onEntity(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<Impl*>(self)->stop("the list declares entities, which the emulator's list never does");
    }
};

ListXmlReader::ListXmlReader(Sink sink) : impl_(std::make_unique<Impl>(*this, std::move(sink))) {}

ListXmlReader::~ListXmlReader() = default;

void ListXmlReader::fail(std::string why) {
    // The first reason wins; later faults only end parsing.
    if (error_.empty()) error_ = std::move(why);
    done_ = true;
}

bool ListXmlReader::feed(std::string_view bytes) {
    while (!done_ && !bytes.empty()) {
        // Slices of kSlice bytes keep each length well inside XML_Parse's int and let the
        // kMaxToken check run after each mebibyte.
        const std::string_view slice = bytes.substr(0, kSlice);
        bytes.remove_prefix(slice.size());
        XML_Parser p = impl_->parser;
        const XML_Status st = XML_Parse(p, slice.data(), static_cast<int>(slice.size()), XML_FALSE);
        impl_->fed += slice.size();
        if (st == XML_STATUS_ERROR) {
            if (!stopped_ && error_.empty()) fail(parserError(p));
            done_ = true;
        } else if (impl_->fed - impl_->lastEvent > kMaxToken) {
            fail("a single tag or text is longer than " + std::to_string(kMaxToken >> 20) + " MB, at line " +
                 std::to_string(XML_GetCurrentLineNumber(p)));
        }
    }
    // True while more bytes may still be given.
    return !done_;
}

bool ListXmlReader::finish() {
    if (done_) return false;
    XML_Parser p = impl_->parser;
    // An empty final call tells expat the input is complete, which shows faults that only the end
    // of the list reveals.
    if (XML_Parse(p, "", 0, XML_TRUE) == XML_STATUS_ERROR) {
        if (!stopped_ && error_.empty()) {
            const XML_Error code = XML_GetErrorCode(p);
            // No elements, an unclosed token, a partial character or an element still open means
            // the list was cut short rather than malformed.
            truncated_ = code == XML_ERROR_NO_ELEMENTS || code == XML_ERROR_UNCLOSED_TOKEN ||
                         code == XML_ERROR_PARTIAL_CHAR || impl_->depth > 0;
            fail(parserError(p));
        }
        done_ = true;
        return false;
    }
    done_ = true;
    return true;
}

ParsedList parseListXml(std::string_view bytes) {
    ParsedList out;
    // Each machine is copied into the vector, since the reader reuses its own Machine for the next
    // set.
    ListXmlReader reader([&](const Machine& m) {
        out.machines.push_back(m);
        return true;
    });
    // finish() runs only when feed() succeeded, so a failed feed leaves ok false with feed's
    // error.
    out.ok = reader.feed(bytes) && reader.finish();
    out.error = reader.error();
    out.build = reader.build();
    return out;
}

}  // namespace facts
