// The emulator's full list (-listxml) read from any bytes: the first byte chooses how the
// rest is cut into chunks, as a pipe would cut it. Whatever the bytes:
//  - the reading fed in chunks gives the same sets and the same outcome as the reading of
//    the whole, and a fault always has its message (the parser's words for bytes that are
//    not text at all depend on where the cut falls, so they are not compared);
//  - every set has a name, texts within their limit, lists within theirs;
//  - the sets' summary survives its stored form and finds each set by its name; the stored
//    form of each set's lists comes back the same;
//  - damaged stored forms (the input itself) are refused or read, never read past.
#include <sstream>
#include <string>
#include <vector>

#include "facts/listxml.h"
#include "facts/pack.h"
#include "facts/summary.h"
#include "fuzz_util.h"

namespace {

std::string dump(const facts::Machine& m) {
    std::ostringstream o;
    o << m.name << '|' << m.description << '|' << m.year << '|' << m.manufacturer << '|' << m.cloneOf << '|'
      << m.romOf << '|' << m.sampleOf << '|' << m.sourceFile << '|' << m.isBios << m.isDevice << m.isMechanical
      << m.runnable << int(m.status) << int(m.emulation) << '|' << m.players << '|' << m.buttons << '|' << m.rotate
      << '|' << m.controls.size() << '|' << m.deviceRefs.size() << '|' << m.roms.size() << '|' << m.disks.size();
    return o.str();
}

struct Reading {
    bool ok = false;
    std::string error;
    std::vector<facts::Machine> sets;
};

Reading readInChunks(std::string_view xml, std::size_t chunk) {
    Reading r;
    facts::ListXmlReader reader([&](const facts::Machine& m) {
        r.sets.push_back(m);
        return true;
    });
    bool going = true;
    for (std::size_t at = 0; going && at < xml.size(); at += chunk) going = reader.feed(xml.substr(at, chunk));
    r.ok = going && reader.finish();
    r.error = reader.error();
    return r;
}

void checkSets(const std::vector<facts::Machine>& sets) {
    for (const facts::Machine& m : sets) {
        fuzz::check(!m.name.empty(), "a set without a name was handed on");
        fuzz::check(m.description.size() <= facts::kMaxText && m.year.size() <= facts::kMaxText &&
                        m.manufacturer.size() <= facts::kMaxText,
                    "a text over its limit", m.name);
        fuzz::check(m.roms.size() <= facts::kMaxItems && m.deviceRefs.size() <= facts::kMaxItems &&
                        m.disks.size() <= facts::kMaxItems,
                    "a list over its limit", m.name);
        std::vector<facts::Rom> roms;
        fuzz::check(facts::unpackRoms(facts::packRoms(m.roms), roms) && roms.size() == m.roms.size(),
                    "roms do not come back from their stored form", m.name);
        for (std::size_t i = 0; i < roms.size(); ++i)
            fuzz::check(roms[i].name == m.roms[i].name && roms[i].crc == m.roms[i].crc &&
                            roms[i].sha1 == m.roms[i].sha1 && roms[i].size == m.roms[i].size &&
                            roms[i].status == m.roms[i].status,
                        "a rom changed in its stored form", m.name);
        std::vector<std::string> refs;
        fuzz::check(facts::unpackNames(facts::packNames(m.deviceRefs), refs) && refs == m.deviceRefs,
                    "device references changed in their stored form", m.name);
    }
}

void checkSummary(const std::vector<facts::Machine>& sets) {
    facts::SummaryBuilder b;
    for (const facts::Machine& m : sets) b.add(m);
    const facts::Summary built = b.finish();
    std::string error;
    const auto back = facts::Summary::fromBytes(std::string_view(built.toBytes()), error);
    fuzz::check(back.has_value(), "a summary refused its own stored form", error);
    fuzz::check(back->size() == sets.size(), "the summary lost sets");
    for (std::uint32_t i = 0; i < sets.size(); ++i) {
        const std::uint32_t found = back->find(sets[i].name);
        fuzz::check(found != facts::kNoSet && found <= i && back->name(found) == sets[i].name,
                    "a set is not found by its name", sets[i].name);
        fuzz::check(back->description(i) == sets[i].description && back->year(i) == sets[i].year &&
                        back->manufacturer(i) == sets[i].manufacturer && back->parentName(i) == sets[i].cloneOf,
                    "a set's texts changed in the summary", sets[i].name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64 * (data[0] >= 128 ? 97 : 1);
    const std::string_view xml(reinterpret_cast<const char*>(data) + 1, size - 1);

    const facts::ParsedList whole = facts::parseListXml(xml);
    const Reading parts = readInChunks(xml, chunk);
    fuzz::check(whole.ok == parts.ok, "chunks change the outcome", whole.error + " / " + parts.error);
    fuzz::check(whole.ok || (!whole.error.empty() && !parts.error.empty()), "a fault without a message");
    fuzz::check(whole.machines.size() == parts.sets.size(), "chunks change the sets");
    for (std::size_t i = 0; i < parts.sets.size(); ++i)
        fuzz::check(dump(whole.machines[i]) == dump(parts.sets[i]), "chunks change a set", whole.machines[i].name);

    checkSets(whole.machines);
    checkSummary(whole.machines);

    // The bytes themselves as stored forms: refused or read, within bounds.
    std::string error;
    if (auto s = facts::Summary::fromBytes(xml, error))
        for (std::uint32_t i = 0; i < s->size(); ++i) fuzz::check(s->find(s->name(i)) <= i, "a stored name is lost");
    std::vector<facts::Rom> roms;
    facts::unpackRoms(xml, roms);
    return 0;
}
