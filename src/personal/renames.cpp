/*
 * Carries favourites and plays from old set names to new ones inside the personal store.
 * resolveRenames reduces the map to one final target per old name, following chains and stopping
 * at cycles. applyRenames drops the pairs that the renames_done table already lists and moves the
 * rest in two passes through temporary names. It then recomputes the totals of every name touched
 * and records the pairs. All of this runs in one Store::write, so a failure leaves nothing
 * changed.
 */
#include "personal/renames.h"

#include <sqlite3.h>

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "personal/key.h"
#include "personal/plays.h"
#include "personal/store.h"

namespace personal {

namespace {

using Pair = std::pair<std::string, std::string>;

// Precondition: `old` is a key of `next`, since at() throws otherwise. The loop walks the chain
// until it reaches a name with no further rename, so a->b, b->c gives c. In a cycle a->b, b->a the
// walk comes back to a, which is already seen, and returns a's own target b, so the names trade
// data instead of looping.
std::string finalName(const std::unordered_map<std::string, std::string>& next, const std::string& old) {
    std::unordered_set<std::string> seen{old};
    const std::string* at = &next.at(old);
    for (;;) {
        auto it = next.find(*at);
        if (it == next.end()) return *at;
        if (!seen.insert(*at).second) return next.at(old);  // a cycle: a plain swap
        at = &it->second;
    }
}

// The data of `from` goes to `to`: a favourite moves unless `to` has one already (then it
// just goes); plays move. Counts what moved.
core::DbResult moveKey(core::Database& db, const std::string& emulator, const std::string& from,
                       const std::string& to, RenameResult& counts, bool count) {
    // OR IGNORE leaves the row under `from` when `to` already has a favourite, because (emulator,
    // item) is the key. The DELETE below then drops that row, so each favourite is counted once,
    // either by the UPDATE or by the DELETE.
    core::DbResult r = db.prepare("UPDATE OR IGNORE favourites SET item=?3 WHERE emulator=?1 AND item=?2")
                           .bind(1, emulator)
                           .bind(2, from)
                           .bind(3, to)
                           .run();
    // sqlite3_changes reports only the rows of the last statement on the handle, so it is read
    // straight after each statement.
    const auto moved = static_cast<std::size_t>(sqlite3_changes(db.handle()));
    if (r.ok())
        r = db.prepare("DELETE FROM favourites WHERE emulator=?1 AND item=?2").bind(1, emulator).bind(2, from).run();
    const auto merged = static_cast<std::size_t>(sqlite3_changes(db.handle()));
    if (count) counts.favourites += moved + merged;
    // Plays have no unique key, so every play of `from` moves and the two names' plays add up.
    if (r.ok())
        r = db.prepare("UPDATE plays SET item=?3 WHERE emulator=?1 AND item=?2")
                .bind(1, emulator)
                .bind(2, from)
                .bind(3, to)
                .run();
    if (count) counts.plays += static_cast<std::size_t>(sqlite3_changes(db.handle()));
    return r;
}

// Returns the (old, new) pairs of the map already recorded as applied for this emulator.
std::set<Pair> appliedBefore(core::Database& db, const std::string& emulator) {
    std::set<Pair> done;
    core::Statement s = db.prepare("SELECT old_name, new_name FROM renames_done WHERE emulator=?1");
    s.bind(1, emulator);
    while (s.step()) done.emplace(s.text(0), s.text(1));
    return done;
}

// Moves every old name to a name no set has (a set name holds no control byte), then on
// to its final name, so swaps and chains never mix two games' data.
core::DbResult applyPairs(core::Database& db, const std::string& emulator, const std::vector<Pair>& moves,
                          RenameResult& out) {
    core::DbResult r;
    // Each pair gets its own temporary name from its index. Only this pass counts, so each
    // favourite and play is counted once. For a swap a->b, b->a, a goes to the first temporary
    // name and b to the second, and then they go on to b and a. Moving a straight to b would have
    // merged both games into b.
    for (std::size_t i = 0; i < moves.size() && r.ok(); ++i)
        r = moveKey(db, emulator, moves[i].first, "\x01rename\x01" + std::to_string(i), out, true);
    for (std::size_t i = 0; i < moves.size() && r.ok(); ++i)
        r = moveKey(db, emulator, "\x01rename\x01" + std::to_string(i), moves[i].second, out, false);
    // Totals are rebuilt for both the old and the new name of each pair, since one lost plays and
    // the other gained them.
    for (const Pair& m : moves) {
        if (r.ok()) r = recomputeTotals(db, {emulator, m.first});
        if (r.ok()) r = recomputeTotals(db, {emulator, m.second});
    }
    return r;
}

}  // namespace

// Pairs with an empty name or no change are skipped before they can claim their old name, so a
// later valid pair for that name is still taken. For {a->b, b->c, a->x}, next holds a->b and b->c,
// and the result is {a->c, b->c}.
RenameMap resolveRenames(const RenameMap& renames) {
    std::unordered_map<std::string, std::string> next;
    RenameMap order;
    for (const Pair& p : renames) {
        if (p.first.empty() || p.second.empty() || p.first == p.second) continue;
        if (next.emplace(p.first, p.second).second) order.push_back(p);
    }
    for (Pair& p : order) p.second = finalName(next, p.first);
    RenameMap out;
    for (Pair& p : order)
        if (p.first != p.second) out.push_back(std::move(p));
    return out;
}

RenameResult applyRenames(Store& store, const std::string& emulator, const RenameMap& renames) {
    RenameResult out;
    const RenameMap finals = resolveRenames(renames);
    if (finals.empty()) return out;
    // Holds the map's own new name for each old name. That is what renames_done records and
    // checks, rather than the resolved final name.
    std::unordered_map<std::string, std::string> direct;
    for (const Pair& p : renames) direct.emplace(p.first, p.second);
    out.saved = store.write([&] {
        core::Database& db = store.db();
        // Read inside the write transaction, so the check here and the marking below see the same
        // state.
        const std::set<Pair> done = appliedBefore(db, emulator);
        std::vector<Pair> moves;
        for (const Pair& p : finals)
            if (!done.count({p.first, direct.at(p.first)})) moves.push_back(p);
        core::DbResult r = applyPairs(db, emulator, moves, out);
        core::Statement mark =
            db.prepare("INSERT OR IGNORE INTO renames_done(emulator, old_name, new_name) VALUES(?1, ?2, ?3)");
        for (const Pair& m : moves)
            if (r.ok()) r = mark.bind(1, emulator).bind(2, m.first).bind(3, direct.at(m.first)).run();
        out.applied = moves.size();
        return r;
    });
    // A failed write keeps nothing, so the counts are cleared and only the failure is returned.
    if (!out.saved.ok()) out = RenameResult{out.saved};
    return out;
}

}  // namespace personal
