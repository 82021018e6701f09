/*
 * Stores the window's and each tab's state as text rows of scope, name and value, driven by tables
 * of member pointers so that loading and saving walk the same field lists. Loading routes each row
 * to its field by name and drops names it does not know; saving deletes every row and writes all
 * fields again inside one store write.
 */
#include "personal/remembered.h"

#include <string_view>

#include "personal/store.h"

namespace personal {

namespace {

// Rows of table `remembered`: scope "" for the window, the tab's caption for a tab. Each
// field is one row, so a field added later is one line of these tables.
struct TextField {
    const char* name;
    std::string TabMemory::*member;
};
constexpr TextField kTabTexts[] = {
    {"system", &TabMemory::system},     {"emulator", &TabMemory::emulator},
    {"view", &TabMemory::view},         {"category", &TabMemory::category},
    {"search", &TabMemory::search},     {"selected", &TabMemory::selected},
    {"columns", &TabMemory::columns},
};
struct FlagField {
    const char* name;
    bool TabMemory::*member;
};
constexpr FlagField kTabFlags[] = {{"allEmus", &TabMemory::allEmus}, {"available", &TabMemory::available}};
constexpr std::string_view kFilterPrefix = "filter:";

struct WindowField {
    const char* name;
    std::string Remembered::*member;
};
constexpr WindowField kWindowFields[] = {
    {"tab", &Remembered::tab}, {"geometry", &Remembered::geometry}, {"windowState", &Remembered::windowState}};

void readTabValue(TabMemory& tab, std::string_view name, std::string value) {
    for (const TextField& f : kTabTexts)
        if (name == f.name) {
            tab.*f.member = std::move(value);
            return;
        }
    for (const FlagField& f : kTabFlags)
        if (name == f.name) {
            // Flags are stored as "1" or "0"; any other text reads as false.
            tab.*f.member = value == "1";
            return;
        }
    // A name beginning "filter:" becomes a filter keyed by the rest, so "filter:year" sets
    // filters["year"]; other unknown names are dropped.
    if (name.substr(0, kFilterPrefix.size()) == kFilterPrefix)
        tab.filters[std::string(name.substr(kFilterPrefix.size()))] = std::move(value);
}

void readValue(Remembered& memory, const std::string& scope, std::string_view name, std::string value) {
    if (!scope.empty()) {
        // A non-empty scope is a tab's caption; operator[] creates that tab on its first row.
        readTabValue(memory.tabs[scope], name, std::move(value));
        return;
    }
    for (const WindowField& f : kWindowFields)
        if (name == f.name) memory.*f.member = std::move(value);
}

core::DbResult writeTab(core::Statement& put, const std::string& scope, const TabMemory& tab) {
    auto row = [&](std::string_view name, std::string_view value) {
        return put.bind(1, scope).bind(2, name).bind(3, value).run();
    };
    // Once a row fails, no further rows are written and that error is returned to the caller's
    // write.
    core::DbResult r;
    for (const TextField& f : kTabTexts)
        if (r.ok()) r = row(f.name, tab.*f.member);
    for (const FlagField& f : kTabFlags)
        if (r.ok()) r = row(f.name, tab.*f.member ? "1" : "0");
    for (const auto& [name, value] : tab.filters)
        if (r.ok()) r = row(std::string(kFilterPrefix) + name, value);
    return r;
}

}  // namespace

Remembered loadRemembered(Store* store) {
    Remembered memory;
    if (!store) return memory;
    core::Statement s = store->db().prepare("SELECT scope, name, value FROM remembered");
    while (s.step()) readValue(memory, s.text(0), s.textView(1), s.text(2));
    return memory;
}

core::DbResult saveRemembered(Store& store, const Remembered& memory) {
    return store.write([&] {
        // Clearing first means filters or tabs no longer held in memory do not linger in the file.
        core::DbResult r = store.db().exec("DELETE FROM remembered");
        if (!r.ok()) return r;
        core::Statement put = store.db().prepare("INSERT INTO remembered(scope, name, value) VALUES(?1, ?2, ?3)");
        for (const WindowField& f : kWindowFields)
            if (r.ok()) r = put.bind(1, std::string_view("")).bind(2, f.name).bind(3, memory.*f.member).run();
        for (const auto& [scope, tab] : memory.tabs)
            if (r.ok() && !scope.empty()) r = writeTab(put, scope, tab);
        return r;
    });
}

}  // namespace personal
