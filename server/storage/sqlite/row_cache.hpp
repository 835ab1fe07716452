// The rows a village download reads, held in memory so that most downloads need no SQLite
// transaction: every commit makes each pooled connection drop its whole page cache, so a read after
// a write pays for its pages again, most of them out of the write-ahead log.
//
// The memory always shows the last published commit. The writer marks a commit as under way before
// COMMIT and publishes what it changed right after (the rows it knows the new state of, and forgets
// the rest); a read that missed adds what it read only when no commit overlapped it. The server must
// be the database's only writer, as the rest of the SQLite back end already assumes.
#pragma once

#include <pthread.h>

#include <array>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/storage/sqlite/sqlite_statement.hpp"
#include "server/storage/storage.hpp"

namespace kvs::sqlite {

// One field of a transaction's changes: untouched, known to hold value, or changed to something the
// transaction did not learn (the memory then forgets it).
template <class T>
struct FieldChange {
    enum class Kind { Untouched, Known, Forgotten };
    Kind kind = Kind::Untouched;
    T value{};

    void know(T v) {
        kind = Kind::Known;
        value = std::move(v);
    }
    void forget() {
        kind = Kind::Forgotten;
        value = T{};
    }
    bool known() const { return kind == Kind::Known; }
    // A later change of the same field wins.
    void merge(const FieldChange& later) {
        if (later.kind != Kind::Untouched) *this = later;
    }
    void apply_to(std::optional<T>& held) const {
        if (kind == Kind::Known) held = value;
        if (kind == Kind::Forgotten) held.reset();
    }
};

// Village numbers 1 to 4; pending adjustments also under 0 (the score).
inline constexpr int kHeldVillages = 5;

struct PlayerChanges {
    FieldChange<std::optional<PlayerRecord>> player;
    std::array<FieldChange<std::optional<VillageRecord>>, kHeldVillages> villages;
    std::array<FieldChange<Adjustment>, kHeldVillages> pending;
    FieldChange<int> current_vn;
    FieldChange<int> on_map;
    FieldChange<std::string> country;
    std::vector<std::pair<std::string, bool>> owned_by;  // key_owns answers, by key hash
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

// What one transaction read and wrote of the held tables.
struct RowChanges {
    StringMap<PlayerChanges> players;
    StringMap<FieldChange<std::string>> key_current;  // a key's current player
    FieldChange<std::int64_t> ledger;                 // the newest ledger entry's number
    FieldChange<std::int64_t> next_due;               // the soonest due march; INT64_MAX none
    // A held table changed by a statement that says nothing of what it changed: forget everything.
    bool everything = false;
    // Set while a statement whose change is noted above runs.
    bool noting = false;

    // Marks the statements whose changes the caller notes itself (for the update hook).
    class Noting {
      public:
        explicit Noting(RowChanges* c) : c_(c) {
            if (c_) c_->noting = true;
        }
        ~Noting() {
            if (c_) c_->noting = false;
        }
        Noting(const Noting&) = delete;
        Noting& operator=(const Noting&) = delete;

      private:
        RowChanges* c_;
    };

    PlayerChanges& of(std::string_view pid);
    FieldChange<std::string>& key(std::string_view key_hash);
    // Adds a later transaction's changes (a batch member kept after this one).
    void merge(RowChanges&& later);
};

// A reader-writer lock that lets a waiting writer in before new readers: with readers arriving all
// the time, the default one would keep the writer's commit waiting for seconds.
class WriterFirstLock {
  public:
    WriterFirstLock();
    ~WriterFirstLock();
    WriterFirstLock(const WriterFirstLock&) = delete;
    WriterFirstLock& operator=(const WriterFirstLock&) = delete;
    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

  private:
    pthread_rwlock_t rw_;
};

class RowCache {
  public:
    struct PlayerRows {
        std::optional<std::optional<PlayerRecord>> player;
        std::array<std::optional<std::optional<VillageRecord>>, kHeldVillages> villages;
        std::array<std::optional<Adjustment>, kHeldVillages> pending;
        std::optional<int> current_vn;
        std::optional<int> on_map;
        std::optional<std::string> country;
        StringMap<bool> owned_by;
    };

    // The same without throwing, for a write; the caller holds mutex() shared. nullptr: not held.
    const PlayerRows* find(std::string_view pid) const;
    const std::string* find_key(std::string_view key_hash) const;
    const std::optional<std::int64_t>& held_ledger() const { return ledger_; }
    const std::optional<std::int64_t>& held_next_due() const { return next_due_; }

    // Lookups for a transaction in memory; the caller holds mutex() shared. Each throws NotHeld.
    const PlayerRows& rows(std::string_view pid) const;
    const std::string& current_pid_of_key(std::string_view key_hash) const;
    std::int64_t ledger() const;
    std::int64_t next_due() const;

    WriterFirstLock& mutex() const { return mu_; }

    // For a read about to start: what fill() must be handed.
    std::uint64_t ticket() const;
    // Adds what a read saw, unless a commit was under way or published since its ticket.
    void fill(const RowChanges& seen, std::uint64_t ticket);
    // Around the writer's COMMIT: begin before it, publish after it (with nothing when it failed).
    void commit_begins();
    void commit_published(const RowChanges& changes);

  private:
    void apply(const RowChanges& c);

    mutable WriterFirstLock mu_;
    // Odd while a commit is under way.
    std::uint64_t seq_ = 0;
    StringMap<PlayerRows> players_;
    StringMap<std::string> key_current_;
    std::optional<std::int64_t> ledger_;
    std::optional<std::int64_t> next_due_;
};

// What a write transaction may take without asking the database: its own changes, then those of
// the members committed with it before it, then the memory (the last commit, on which every write
// runs, the writer being the only one). Each lookup gives nullopt when the database must answer:
// nobody knows the field, a change forgot it, or a statement changed held rows without saying which.
class WriteSight {
  public:
    WriteSight(const RowChanges* earlier, const RowCache* committed)
        : earlier_(earlier), committed_(committed) {}

    template <class T, class FromChanges, class FromRows>
    std::optional<T> field(const RowChanges& own, std::string_view pid, FromChanges from_changes,
                           FromRows from_rows) const {
        if (blind(own)) return std::nullopt;
        for (const RowChanges* c : {&own, earlier_}) {
            if (!c) continue;
            auto it = c->players.find(pid);
            if (it == c->players.end()) continue;
            const FieldChange<T>& f = from_changes(it->second);
            if (f.kind == FieldChange<T>::Kind::Known) return f.value;
            if (f.kind == FieldChange<T>::Kind::Forgotten) return std::nullopt;
        }
        if (!committed_) return std::nullopt;
        std::shared_lock lock(committed_->mutex());
        const RowCache::PlayerRows* r = committed_->find(pid);
        if (!r) return std::nullopt;
        return from_rows(*r);
    }
    std::optional<bool> owns(const RowChanges& own, std::string_view key_hash, std::string_view pid) const;
    std::optional<std::string> current_pid_of_key(const RowChanges& own, std::string_view key_hash) const;
    std::optional<std::int64_t> ledger(const RowChanges& own) const;
    std::optional<std::int64_t> next_due(const RowChanges& own) const;

  private:
    bool blind(const RowChanges& own) const { return own.everything || (earlier_ && earlier_->everything); }
    template <class T>
    std::optional<T> global(const RowChanges& own, FieldChange<T> RowChanges::*change,
                            const std::optional<T>& (RowCache::*held)() const) const;

    const RowChanges* earlier_;
    const RowCache* committed_;
};

// A held field of pid as a write sees it (see WriteSight); own alone when there is no sight.
template <class T, class FromChanges, class FromRows>
std::optional<T> seen_in_write(const RowChanges* own, const WriteSight* sight, std::string_view pid,
                               FromChanges from_changes, FromRows from_rows) {
    if (!own) return std::nullopt;
    if (sight) return sight->field<T>(*own, pid, from_changes, from_rows);
    return WriteSight(nullptr, nullptr).field<T>(*own, pid, from_changes, from_rows);
}

}  // namespace kvs::sqlite
