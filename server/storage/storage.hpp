// What the server keeps, behind one interface so that another database can stand in for SQLite.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/storage/rivals_storage.hpp"
#include "server/storage/world_records.hpp"

namespace kvs {

// A database failure (not a refusal): the request gets an HTTP error and the client retries.
struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One player: the account and what belongs to the player rather than to a village.
struct PlayerRecord {
    std::string id;
    std::string name;   // the warrior name, "" until given
    std::string email;  // lower case, "" when none is registered
    std::int64_t arrows = 200;
    std::int64_t shield = 60;
    std::int64_t bow = 1;
    std::int64_t score = 0;         // the last Military Points sent
    std::int64_t alliance_id = -1;  // -1 none
    // Daily chest: the run of consecutive days played, the last day played, the day the chest was taken.
    std::int64_t streak = 0;
    std::int64_t last_play_day = -1;
    std::int64_t chest_day = -1;
    std::int64_t created_ms = 0;
    std::int64_t last_seen_ms = 0;
    std::int64_t protection_dropped = 0;  // set by the player's own first attack
    std::int64_t last_castle_hit_ms = 0;
    std::int64_t dl_score = 0;  // the score the last download sent
    bool operator==(const PlayerRecord&) const = default;
};

// One of a player's villages (1 the main village, 2 to 4 colonised).
struct VillageRecord {
    std::string player_id;
    int vn = 1;
    std::int64_t gold = 2000;
    std::int64_t pop = 100;
    std::int64_t sp = 10;
    std::int64_t wall = 0;
    std::int64_t tower = 1;
    std::int64_t level = -1;
    std::int64_t house = 2;
    std::int64_t pitch = 0;
    // Gold in the mine and the server times up to which the mine, the population and the upkeep
    // have been counted.
    std::int64_t goldmine = 0;
    std::int64_t mine_ms = 0;
    std::int64_t pop_ms = 0;
    std::int64_t upkeep_ms = 0;
    // World-map slot (0 none yet) and its position.
    std::int64_t slot = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::string vers;
    std::string ip;
    std::int64_t updated_ms = 0;
    // What the last download sent, and when the village was colonised (0 for the main village).
    std::int64_t dl_gold = 0;
    std::int64_t dl_popsp = 0;
    std::int64_t colonised_ms = 0;
    bool operator==(const VillageRecord&) const = default;
};

// Server-made changes to a village that its owner's client has not downloaded yet. The score is
// the player's, kept under village number 0.
struct Adjustment {
    std::int64_t gold = 0;
    std::int64_t pop = 0;
    std::int64_t sp = 0;
    std::int64_t upkeep = 0;  // gold taken as upkeep, reported with the next download
    std::int64_t score = 0;
    bool empty() const { return gold == 0 && pop == 0 && sp == 0 && upkeep == 0 && score == 0; }
    Adjustment& operator+=(const Adjustment& o) {
        gold += o.gold, pop += o.pop, sp += o.sp, upkeep += o.upkeep, score += o.score;
        return *this;
    }
};

// A mailed log-in confirmation: opening it binds the device key to the player. Both secrets are
// kept as SHA-256 only.
struct LoginLink {
    std::string token_hash;
    std::string player_id;
    std::string key_hash;
    std::int64_t sent_ms = 0;
    std::int64_t expires_ms = 0;
    bool used = false;
};

struct PushRecord {
    std::string reg_id;
    std::string key_hash;
    std::string player_id;  // "" until updatepush names the player
    std::string name;
    std::int64_t updated_ms = 0;
};

struct QuestionRecord {
    std::string player_id;
    std::string name;
    std::string text;
    std::int64_t at_ms = 0;
};

// One transaction's view of the data. Every method throws StorageError on a database failure.
class StorageTx {
  public:
    virtual ~StorageTx() = default;

    virtual std::optional<PlayerRecord> player(std::string_view id) = 0;
    virtual std::optional<PlayerRecord> player_by_email(std::string_view email) = 0;
    virtual void put_player(const PlayerRecord& p) = 0;  // insert or update

    // Device keys (as SHA-256 hex) and the players each may act as.
    virtual bool key_owns(std::string_view key_hash, std::string_view player_id) = 0;
    virtual int players_of_key(std::string_view key_hash) = 0;
    virtual void bind_key(std::string_view key_hash, std::string_view player_id, std::int64_t now_ms) = 0;
    // The player the key was last bound to; "" when none.
    virtual std::string last_player_of_key(std::string_view key_hash) = 0;

    virtual std::optional<VillageRecord> village(std::string_view player_id, int vn) = 0;
    virtual void put_village(const VillageRecord& v) = 0;  // insert or update
    virtual int villages_on_map(std::string_view player_id) = 0;

    // Pending adjustments: the sums, and each addition as a numbered entry of the ledger.
    virtual Adjustment pending(std::string_view player_id, int vn) = 0;
    virtual void add_pending(std::string_view player_id, int vn, const Adjustment& a) = 0;
    // A download folded them: the sums go, the entries are marked folded (kept a day for late uploads).
    virtual void clear_pending(std::string_view player_id, int vn, std::int64_t now_ms) = 0;
    // The newest ledger entry's number (0 when none): every entry up to it that belongs to a village
    // just downloaded has been folded.
    virtual std::int64_t ledger_mark() = 0;
    // The sum of the entries of (player, vn) numbered above `mark` that a download already folded.
    virtual Adjustment folded_after(std::string_view player_id, int vn, std::int64_t mark) = 0;

    virtual std::vector<VillageRecord> villages_of(std::string_view player_id) = 0;
    virtual bool name_taken(std::string_view name) = 0;

    // The world: slots, skeleton houses, castles, rally points.
    virtual std::vector<SlotRecord> slots() = 0;
    virtual std::optional<SlotRecord> slot(int vid) = 0;
    virtual void put_slot(const SlotRecord& s) = 0;
    // Every slot of a region in vid order with what the map shows of its owner.
    virtual std::vector<MapSlotView> region_map(int region) = 0;
    virtual std::optional<MapSlotView> slot_view(int vid) = 0;
    virtual std::optional<HouseRecord> house(int vid) = 0;
    virtual void put_house(const HouseRecord& h) = 0;
    virtual std::optional<CastleRecord> castle(int n) = 0;
    virtual void put_castle(const CastleRecord& c) = 0;
    virtual std::optional<RallyPointRecord> rally_point(int n) = 0;
    virtual std::vector<RallyPointRecord> rally_points() = 0;
    virtual void put_rally_point(const RallyPointRecord& r) = 0;

    // Marches. insert_march returns the new id.
    virtual std::int64_t insert_march(const MarchRecord& m) = 0;
    virtual std::optional<MarchRecord> march(std::int64_t id) = 0;
    virtual void put_march(const MarchRecord& m) = 0;
    // The one guard of every settlement: moves a marching march to `state` once; false when it had
    // already left marching.
    virtual bool claim_march(std::int64_t id, std::string_view state, std::string_view settled_by,
                             std::int64_t now_ms) = 0;
    virtual std::vector<MarchRecord> marching_of_owner(std::string_view owner_pid) = 0;
    // attack and castle marches aimed at the player's villages.
    virtual std::vector<MarchRecord> marching_at(std::string_view player_id) = 0;
    virtual std::vector<MarchRecord> marching(int limit) = 0;  // soonest first
    // Every marching march aimed at a target id (a pid, SKH<R>, rp<n>), soonest first.
    virtual std::vector<MarchRecord> marching_to(std::string_view target) = 0;
    virtual std::vector<MarchRecord> marching_of_castle(int n) = 0;
    virtual std::vector<std::int64_t> due_marches(std::int64_t now_ms) = 0;
    virtual bool any_due(std::int64_t now_ms) = 0;
    virtual int marches_sent_since(std::string_view owner_pid, std::int64_t since_ms) = 0;

    // Battles and their reports.
    virtual void put_battle(const BattleRecord& b) = 0;
    virtual std::optional<BattleRecord> battle(std::int64_t id) = 0;
    virtual std::vector<BattleRecord> battles_page(int offset, int count) = 0;  // newest first
    virtual void prune_battles(int keep) = 0;
    virtual void put_report(const ReportRecord& r) = 0;
    virtual std::optional<ReportRecord> report(std::string_view pid, std::int64_t battle_id) = 0;
    virtual std::optional<ReportRecord> oldest_unseen_report(std::string_view pid) = 0;
    virtual std::vector<ReportRecord> reports_of_battle(std::int64_t battle_id) = 0;
    virtual void prune_reports(std::int64_t before_ms) = 0;

    virtual std::optional<LoginLink> login_link(std::string_view token_hash) = 0;
    // The newest link mailed for this player and key; nullopt when none.
    virtual std::optional<LoginLink> newest_login_link(std::string_view player_id,
                                                       std::string_view key_hash) = 0;
    virtual void put_login_link(const LoginLink& l) = 0;  // insert or update
    virtual void drop_expired_login_links(std::int64_t now_ms) = 0;

    virtual std::optional<PushRecord> push(std::string_view reg_id) = 0;
    virtual void put_push(const PushRecord& p) = 0;

    virtual void add_question(const QuestionRecord& q) = 0;
    virtual std::vector<QuestionRecord> questions() = 0;

    virtual void count_usage(std::string_view flag, std::int64_t by) = 0;
    virtual std::int64_t usage_count(std::string_view flag) = 0;

    // New players by the client address that brought them in; kept an hour.
    virtual void note_new_player(std::string_view address, std::int64_t now_ms) = 0;
    virtual int new_players_from(std::string_view address, std::int64_t since_ms) = 0;
    // Log-in mails by the SHA-256 of the address they went to; kept a day.
    virtual void note_login_mail(std::string_view address_hash, std::int64_t now_ms) = 0;
    virtual int login_mails_to(std::string_view address_hash, std::int64_t since_ms) = 0;

    // Messages, alliances, wars and rankings.
    virtual RivalsTx& rivals() = 0;
};

class Storage {
  public:
    virtual ~Storage() = default;
    // Runs fn in one write transaction, serialised with every other writer; commits when fn returns
    // true, rolls back when it returns false or throws. Returns what fn returned.
    virtual bool write(const std::function<bool(StorageTx&)>& fn) = 0;
    // The same for a writer of `pid`'s own rows (record, villages, pending counts). A back end shared
    // by several processes may run it under that player's row lock alone, and when it reaches further
    // roll it back and run it once more from the start as a plain write: fn must leave nothing
    // behind but what it stores and what it sets afresh on each run.
    virtual bool write_own(std::string_view pid, const std::function<bool(StorageTx&)>& fn) {
        (void)pid;
        return write(fn);
    }
    // Runs fn on one consistent snapshot.
    virtual void read(const std::function<void(StorageTx&)>& fn) = 0;
    // Whether this process runs the background round: of several processes on one database only
    // one does at a time. A database only one process opens leaves it to that one.
    virtual bool lead_sweeps() { return true; }
    // The same for the hottest reads: a back end may first try fn on rows it holds in memory and run it
    // again on the database when they are not enough, so fn must keep nothing from a run that an
    // exception ended.
    virtual void read_retryable(const std::function<void(StorageTx&)>& fn) { read(fn); }
};

}  // namespace kvs
