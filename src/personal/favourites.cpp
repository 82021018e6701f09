/*
 * Keeps the user's favourite marks in an SQLite table and in an in-memory key set that mirrors it.
 * Every change first runs inside store_->write, and only when that succeeds are marks_ and
 * seen_.own brought up to date, so the set never shows a mark the file lacks. refresh compares the
 * store's stamp with seen_ and reloads the whole set when they differ, while ofTab queries the
 * table directly instead of using marks_.
 */
#include "personal/favourites.h"

#include <sqlite3.h>


namespace personal {

namespace {

// `found` is true when a row exists; the result carries any error from the step.
core::DbResult exists(core::Database& db, const Key& key, bool& found) {
    core::Statement s = db.prepare("SELECT 1 FROM favourites WHERE emulator=?1 AND item=?2");
    s.bind(1, key.emulator).bind(2, key.item);
    found = s.step();
    return s.error();
}

// OR IGNORE skips a row the table would refuse, instead of failing the whole write.
core::DbResult insert(core::Database& db, const Key& key, std::string_view tab, std::int64_t nowMs) {
    return db.prepare("INSERT OR IGNORE INTO favourites(emulator, item, tab, added_ms) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, key.emulator)
        .bind(2, key.item)
        .bind(3, bindable(tab))
        .bind(4, nowMs)
        .run();
}

core::DbResult remove(core::Database& db, const Key& key) {
    return db.prepare("DELETE FROM favourites WHERE emulator=?1 AND item=?2")
        .bind(1, key.emulator)
        .bind(2, key.item)
        .run();
}

}  // namespace

Favourites::Favourites(Store* store, core::DbResult unavailable)
    : store_(store), unavailable_(std::move(unavailable)) {
    // The result is dropped: a failed first read leaves marks_ empty, and seen_ stays unset, so
    // the next refresh tries again.
    if (store_) (void)reload();
}

core::DbResult Favourites::refuse() const {
    // With a store, its own reason for refusing; without one, the reason given at construction.
    return store_ ? store_->refusal() : unavailable_;
}

Favourites::Changed Favourites::toggle(const Key& key, std::string_view tab, std::int64_t nowMs) {
    Changed out;
    // When the change is refused, `on` reports the mark as memory has it, so the caller shows it
    // unchanged.
    if (!store_ || !store_->writable()) {
        out.on = contains(key.view());
        out.saved = refuse();
        return out;
    }
    bool was = false;
    // The existence check and the change run in one write, so the flip follows the file at that
    // moment rather than marks_, which another launcher may have outdated.
    out.saved = store_->write([&] {
        core::DbResult r = exists(store_->db(), key, was);
        if (!r.ok()) return r;
        return was ? remove(store_->db(), key) : insert(store_->db(), key, tab, nowMs);
    });
    // On failure marks_ is left as it was, and `on` again reports the mark as memory has it.
    if (!out.saved.ok()) {
        out.on = contains(key.view());
        return out;
    }
    out.on = !was;
    if (out.on) marks_.put(key.view(), Mark{});
    else marks_.erase(key.view());
    // Only the `own` part of the stamp is taken from the store; the rest of seen_ stays as at the
    // last reload, so a change from elsewhere still makes refresh read again.
    seen_.own = store_->stamp().own;
    return out;
}

Favourites::Changed Favourites::set(const Key& key, std::string_view tab, bool on, std::int64_t nowMs) {
    Changed out;
    // `on` starts as the current mark, so a refusal or a failed write reports the mark unchanged.
    out.on = contains(key.view());
    if (!store_ || !store_->writable()) {
        out.saved = refuse();
        return out;
    }
    out.saved = store_->write([&] { return on ? insert(store_->db(), key, tab, nowMs) : remove(store_->db(), key); });
    if (!out.saved.ok()) return out;
    out.on = on;
    // The key is put only when marks_ does not hold it yet.
    if (on && !contains(key.view())) marks_.put(key.view(), Mark{});
    else if (!on) marks_.erase(key.view());
    seen_.own = store_->stamp().own;
    return out;
}

core::DbResult Favourites::addAll(const std::vector<Key>& keys, std::string_view tab, std::int64_t nowMs,
                                  std::size_t& added) {
    added = 0;
    if (!store_ || !store_->writable()) return refuse();
    std::size_t count = 0;
    core::DbResult r = store_->write([&] {
        core::Statement s = store_->db().prepare(
            "INSERT OR IGNORE INTO favourites(emulator, item, tab, added_ms) VALUES(?1, ?2, ?3, ?4)");
        for (const Key& k : keys) {
            core::DbResult one = s.bind(1, k.emulator).bind(2, k.item).bind(3, bindable(tab)).bind(4, nowMs).run();
            if (!one.ok()) return one;
            // sqlite3_changes is 1 after a new row and 0 after an ignored one, so 5 keys of which
            // 2 are already marked give count 3.
            count += static_cast<std::size_t>(sqlite3_changes(store_->db().handle()));
        }
        return core::DbResult{};
    });
    // On failure `added` stays 0 and marks_ is not touched.
    if (!r.ok()) return r;
    added = count;
    // The whole set is read again rather than put key by key; `added` is already set even when
    // this reload fails.
    return reload();
}

std::vector<Favourite> Favourites::ofTab(std::string_view tab) const {
    std::vector<Favourite> out;
    // Without a store there is nothing to list.
    if (!store_) return out;
    core::Statement s = store_->db().prepare(
        "SELECT emulator, item, added_ms FROM favourites WHERE tab=?1 ORDER BY emulator, item");
    s.bind(1, bindable(tab));
    while (s.step()) out.push_back({{s.text(0), s.text(1)}, std::string(tab), s.integer(2)});
    return out;
}

bool Favourites::refresh() {
    // An unchanged stamp means no query at all, which keeps the check cheap.
    if (!store_ || store_->stamp() == seen_) return false;
    (void)reload();
    return true;
}

core::DbResult Favourites::reload() {
    if (!store_) return unavailable_;
    const Store::Stamp stamp = store_->stamp();
    KeyIndex<Mark> marks;
    // A new index is built and swapped in only when the select ends without error, so a failed
    // read keeps the old marks and the old seen_.
    core::Statement s = store_->db().prepare("SELECT emulator, item FROM favourites");
    while (s.step()) marks.add({s.textView(0), s.textView(1)}, Mark{});
    if (!s.error().ok()) return s.error();
    marks_ = std::move(marks);
    // The stamp was taken before the select, so a change made during the read leaves seen_ older
    // than the store and the next refresh reads again.
    seen_ = stamp;
    return {};
}

}  // namespace personal
