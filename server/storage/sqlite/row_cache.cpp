/*
 * Holds the last committed rows in memory and layers change sets over them, so that reads and
 * writes can often be answered without the database. A read takes a ticket, queries, and hands
 * what it saw to fill; a writer brackets its COMMIT with commit_begins and commit_published. Both
 * paths end in apply, and one counter, odd during a commit, decides whether a read's rows may
 * still enter. WriteSight searches a transaction's own changes first, then those of earlier batch
 * members, then this memory.
 */
#include "server/storage/sqlite/row_cache.hpp"

#include <mutex>

namespace kvs::sqlite {

namespace {

// Players held at most; past it the memory starts again empty (each entry is a few hundred bytes).
constexpr std::size_t kMaxHeldPlayers = 200'000;

}  // namespace

// The non-recursive kind is what makes readers queue behind a waiting writer. In return, a thread
// holding the lock shared must not take it shared again: with a writer waiting between the two,
// both would wait forever.
WriterFirstLock::WriterFirstLock() {
    pthread_rwlockattr_t attr;
    pthread_rwlockattr_init(&attr);
    pthread_rwlockattr_setkind_np(&attr, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
    pthread_rwlock_init(&rw_, &attr);
    pthread_rwlockattr_destroy(&attr);
}

WriterFirstLock::~WriterFirstLock() {
    pthread_rwlock_destroy(&rw_);
}

void WriterFirstLock::lock() {
    pthread_rwlock_wrlock(&rw_);
}

void WriterFirstLock::unlock() {
    pthread_rwlock_unlock(&rw_);
}

void WriterFirstLock::lock_shared() {
    pthread_rwlock_rdlock(&rw_);
}

void WriterFirstLock::unlock_shared() {
    pthread_rwlock_unlock(&rw_);
}

// The lookup takes the view as it is; a string is built only for a new entry. The reference
// outlives later insertions, since unordered_map does not move its elements.
PlayerChanges& RowChanges::of(std::string_view pid) {
    auto it = players.find(pid);
    if (it == players.end()) it = players.emplace(std::string(pid), PlayerChanges{}).first;
    return it->second;
}

FieldChange<std::string>& RowChanges::key(std::string_view key_hash) {
    auto it = key_current.find(key_hash);
    if (it == key_current.end())
        it = key_current.emplace(std::string(key_hash), FieldChange<std::string>{}).first;
    return it->second;
}

// The argument must be the newer transaction, since its touched fields replace those here.
void RowChanges::merge(RowChanges&& later) {
    everything = everything || later.everything;
    for (auto& [pid, l] : later.players) {
        PlayerChanges& p = of(pid);
        p.player.merge(l.player);
        for (int i = 0; i < kHeldVillages; ++i) {
            p.villages[i].merge(l.villages[i]);
            p.pending[i].merge(l.pending[i]);
        }
        p.current_vn.merge(l.current_vn);
        p.on_map.merge(l.on_map);
        p.country.merge(l.country);
        // Appended, not replaced: the newest answer for a key stands last, which apply and
        // WriteSight::owns rely on.
        p.owned_by.insert(p.owned_by.end(), l.owned_by.begin(), l.owned_by.end());
    }
    for (auto& [k, l] : later.key_current) key(k).merge(l);
    ledger.merge(later.ledger);
    next_due.merge(later.next_due);
}

const RowCache::PlayerRows* RowCache::find(std::string_view pid) const {
    auto it = players_.find(pid);
    return it == players_.end() ? nullptr : &it->second;
}

const std::string* RowCache::find_key(std::string_view key_hash) const {
    auto it = key_current_.find(key_hash);
    return it == key_current_.end() ? nullptr : &it->second;
}

// Throws only when the player has no entry at all; single fields of a returned entry may still be
// empty.
const RowCache::PlayerRows& RowCache::rows(std::string_view pid) const {
    const PlayerRows* r = find(pid);
    if (!r) throw NotHeld{};
    return *r;
}

const std::string& RowCache::current_pid_of_key(std::string_view key_hash) const {
    const std::string* pid = find_key(key_hash);
    if (!pid) throw NotHeld{};
    return *pid;
}

std::int64_t RowCache::ledger() const {
    if (!ledger_) throw NotHeld{};
    return *ledger_;
}

std::int64_t RowCache::next_due() const {
    if (!next_due_) throw NotHeld{};
    return *next_due_;
}

// Take it before the read starts. With ticket 4, a commit moves the counter to 5 and then 6, so
// the fill is dropped even though 6 is even again.
std::uint64_t RowCache::ticket() const {
    std::shared_lock lock(mu_);
    return seq_;
}

// A set marked everything is refused because apply would empty the memory for it.
void RowCache::fill(const RowChanges& seen, std::uint64_t ticket) {
    // An odd ticket: a commit was under way, and the read may have seen it before its publication.
    if (ticket % 2 != 0 || seen.everything) return;
    std::unique_lock lock(mu_);
    // Compared under the exclusive lock, so no commit can begin between the check and the
    // insertion.
    if (seq_ == ticket) apply(seen);
}

void RowCache::commit_begins() {
    std::unique_lock lock(mu_);
    ++seq_;
}

// Needed after a failed COMMIT too, with empty changes: otherwise the counter stays odd and every
// fill is refused.
void RowCache::commit_published(const RowChanges& changes) {
    std::unique_lock lock(mu_);
    apply(changes);
    ++seq_;
}

// The caller holds the lock exclusively.
void RowCache::apply(const RowChanges& c) {
    if (c.everything) {
        players_.clear();
        key_current_.clear();
        ledger_.reset();
        next_due_.reset();
        return;
    }
    for (const auto& [pid, ch] : c.players) {
        auto it = players_.find(pid);
        if (it == players_.end()) it = players_.emplace(pid, PlayerRows{}).first;
        PlayerRows& r = it->second;
        ch.player.apply_to(r.player);
        for (int i = 0; i < kHeldVillages; ++i) {
            ch.villages[i].apply_to(r.villages[i]);
            ch.pending[i].apply_to(r.pending[i]);
        }
        ch.current_vn.apply_to(r.current_vn);
        ch.on_map.apply_to(r.on_map);
        ch.country.apply_to(r.country);
        // In order, so for one key false followed by true leaves true.
        for (const auto& [key, owns] : ch.owned_by) r.owned_by[key] = owns;
    }
    for (const auto& [key, ch] : c.key_current) {
        if (ch.known())
            key_current_[key] = ch.value;
        else if (ch.kind == FieldChange<std::string>::Kind::Forgotten)
            key_current_.erase(key);
    }
    c.ledger.apply_to(ledger_);
    c.next_due.apply_to(next_due_);
    // Checked after the changes went in, so the rows just added are dropped too. The ledger and
    // next_due values stay.
    if (players_.size() > kMaxHeldPlayers || key_current_.size() > kMaxHeldPlayers) {
        players_.clear();
        key_current_.clear();
    }
}

std::optional<bool> WriteSight::owns(const RowChanges& own, std::string_view key_hash,
                                     std::string_view pid) const {
    if (blind(own)) return std::nullopt;
    for (const RowChanges* c : {&own, earlier_}) {
        if (!c) continue;
        auto it = c->players.find(pid);
        if (it == c->players.end()) continue;
        const auto& answers = it->second.owned_by;
        // Backwards, to meet the newest answer first. A player entry without this key falls
        // through to the next layer.
        for (auto a = answers.rbegin(); a != answers.rend(); ++a)
            if (a->first == key_hash) return a->second;
    }
    if (!committed_) return std::nullopt;
    // The calling thread must not already hold this mutex.
    std::shared_lock lock(committed_->mutex());
    const RowCache::PlayerRows* r = committed_->find(pid);
    if (!r) return std::nullopt;
    auto it = r->owned_by.find(key_hash);
    if (it == r->owned_by.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> WriteSight::current_pid_of_key(const RowChanges& own,
                                                          std::string_view key_hash) const {
    if (blind(own)) return std::nullopt;
    for (const RowChanges* c : {&own, earlier_}) {
        if (!c) continue;
        auto it = c->key_current.find(key_hash);
        if (it == c->key_current.end()) continue;
        if (it->second.known()) return it->second.value;
        // Stops here, because the older layers may still hold the value this change made stale.
        if (it->second.kind == FieldChange<std::string>::Kind::Forgotten) return std::nullopt;
    }
    if (!committed_) return std::nullopt;
    std::shared_lock lock(committed_->mutex());
    const std::string* pid = committed_->find_key(key_hash);
    if (!pid) return std::nullopt;
    return *pid;
}

// The lookup shared by ledger and next_due, with member pointers choosing the field in the changes
// and in the memory. The held value is copied before the lock is released.
template <class T>
std::optional<T> WriteSight::global(const RowChanges& own, FieldChange<T> RowChanges::*change,
                                    const std::optional<T>& (RowCache::*held)() const) const {
    if (blind(own)) return std::nullopt;
    for (const RowChanges* c : {&own, earlier_}) {
        if (!c) continue;
        const FieldChange<T>& f = c->*change;
        if (f.known()) return f.value;
        if (f.kind == FieldChange<T>::Kind::Forgotten) return std::nullopt;
    }
    if (!committed_) return std::nullopt;
    std::shared_lock lock(committed_->mutex());
    return (committed_->*held)();
}

std::optional<std::int64_t> WriteSight::ledger(const RowChanges& own) const {
    return global(own, &RowChanges::ledger, &RowCache::held_ledger);
}

std::optional<std::int64_t> WriteSight::next_due(const RowChanges& own) const {
    return global(own, &RowChanges::next_due, &RowCache::held_next_due);
}

}  // namespace kvs::sqlite
