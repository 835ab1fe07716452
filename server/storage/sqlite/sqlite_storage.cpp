/*
 * Stores players, villages, marches and their records in one SQLite file, with part of the rows
 * also held in memory. Opening checks files, pages and schema first and throws a StorageError when
 * they do not fit. Writers queue up and run in batches on one connection; each notes what it did
 * to held rows, and the commit publishes those notes to the memory. Retryable reads try the memory
 * first, then a pooled connection whose results refill it. A separate thread copies the
 * write-ahead log into the database and shares a lock with the writers, to pause them when the log
 * is long.
 */
#include "server/storage/sqlite/sqlite_storage.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/storage/sqlite/row_cache.hpp"
#include "server/storage/sqlite/sqlite_rivals.hpp"
#include "server/storage/sqlite/sqlite_statement.hpp"
#include "server/storage/sqlite/wal_check.hpp"

namespace kvs {

namespace {

using sqlite::Conn;
using sqlite::kHeldVillages;
using sqlite::NotHeld;
using sqlite::PlayerChanges;
using sqlite::RowCache;
using sqlite::RowChanges;
using sqlite::Stmt;
using sqlite::WriteSight;

// The soonest due time when no march is on its way.
constexpr std::int64_t kNoneDue = INT64_MAX;

// region_map turns a region into a range of slot numbers with this, so the rows in world_slots
// have to be numbered to match: region 1 is 1 to 200, region 2 is 201 to 400. Changing it without
// renumbering the stored slots would make a region show slots of its neighbours.
constexpr int kSlotsPerRegion = 200;

// Folded ledger entries stay this long for uploads that were on their way during the download.
constexpr std::int64_t kFoldedKeptMs = 86'400'000;

// Each entry brings the schema from its index to index + 1. Never edit one that has shipped; add
// a new one.
const std::vector<const char*> kMigrations = {
    R"sql(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  email TEXT UNIQUE,
  arrows INTEGER NOT NULL,
  shield INTEGER NOT NULL,
  bow INTEGER NOT NULL,
  score INTEGER NOT NULL DEFAULT 0,
  alliance_id INTEGER NOT NULL DEFAULT -1,
  streak INTEGER NOT NULL DEFAULT 0,
  last_play_day INTEGER NOT NULL DEFAULT -1,
  chest_day INTEGER NOT NULL DEFAULT -1,
  created_ms INTEGER NOT NULL
);
CREATE TABLE player_keys (
  key_hash TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  bound_ms INTEGER NOT NULL,
  PRIMARY KEY (key_hash, player_id)
);
CREATE INDEX player_keys_by_player ON player_keys(player_id);
CREATE TABLE villages (
  player_id TEXT NOT NULL REFERENCES players(id),
  vn INTEGER NOT NULL,
  gold INTEGER NOT NULL, pop INTEGER NOT NULL, sp INTEGER NOT NULL, wall INTEGER NOT NULL,
  tower INTEGER NOT NULL, level INTEGER NOT NULL, house INTEGER NOT NULL, pitch INTEGER NOT NULL,
  goldmine INTEGER NOT NULL, mine_ms INTEGER NOT NULL, pop_ms INTEGER NOT NULL, upkeep_ms INTEGER NOT NULL,
  slot INTEGER NOT NULL DEFAULT 0, x INTEGER NOT NULL DEFAULT 0, y INTEGER NOT NULL DEFAULT 0,
  vers TEXT NOT NULL DEFAULT '', ip TEXT NOT NULL DEFAULT '', updated_ms INTEGER NOT NULL,
  PRIMARY KEY (player_id, vn)
);
CREATE TABLE adjustments (
  player_id TEXT NOT NULL,
  vn INTEGER NOT NULL,
  gold INTEGER NOT NULL DEFAULT 0, pop INTEGER NOT NULL DEFAULT 0, sp INTEGER NOT NULL DEFAULT 0,
  upkeep INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (player_id, vn)
);
CREATE TABLE login_links (
  token_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL,
  key_hash TEXT NOT NULL,
  sent_ms INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX login_links_by_pair ON login_links(player_id, key_hash, sent_ms);
CREATE TABLE push_ids (
  reg_id TEXT PRIMARY KEY,
  key_hash TEXT NOT NULL,
  player_id TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  updated_ms INTEGER NOT NULL
);
CREATE TABLE questions (
  id INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  text TEXT NOT NULL,
  at_ms INTEGER NOT NULL
);
CREATE TABLE usage_counts (
  flag TEXT PRIMARY KEY,
  count INTEGER NOT NULL
);
)sql",
    // Messages, the five alliances with their members, treasury and board, wars; the rally points
    // the alliances hold are the world's table, made here when the world has not made it yet.
    R"sql(
ALTER TABLE players ADD COLUMN country TEXT NOT NULL DEFAULT 'XX';
ALTER TABLE players ADD COLUMN current_vn INTEGER NOT NULL DEFAULT 1;
CREATE TABLE IF NOT EXISTS key_state (
  key_hash TEXT PRIMARY KEY,
  current_pid TEXT NOT NULL
);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY,
  from_pid TEXT NOT NULL,
  to_pid TEXT NOT NULL,
  text TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  read_ms INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX messages_to ON messages(to_pid, read_ms);
CREATE INDEX messages_from ON messages(from_pid, created_ms);
CREATE INDEX messages_pair ON messages(from_pid, to_pid, id);
CREATE TABLE alliance_messages (
  id INTEGER PRIMARY KEY,
  alliance_id INTEGER NOT NULL,
  from_pid TEXT NOT NULL,
  from_name TEXT NOT NULL,
  text TEXT NOT NULL,
  created_ms INTEGER NOT NULL
);
CREATE INDEX alliance_messages_by_alliance ON alliance_messages(alliance_id, id);
CREATE INDEX alliance_messages_from ON alliance_messages(from_pid, created_ms);
CREATE TABLE alliances (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  colour TEXT NOT NULL,
  places INTEGER NOT NULL DEFAULT 3,
  treasury INTEGER NOT NULL DEFAULT 0,
  tick_ms INTEGER NOT NULL DEFAULT 0
);
INSERT INTO alliances (id, name, colour) VALUES
  (1, 'Blue', 'blue'), (2, 'Red', 'red'), (3, 'Green', 'green'), (4, 'Purple', 'purple'),
  (5, 'Orange', 'orange');
CREATE TABLE members (
  pid TEXT PRIMARY KEY,
  alliance_id INTEGER NOT NULL,
  position INTEGER NOT NULL,
  joined_ms INTEGER NOT NULL,
  board_read_id INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX members_by_alliance ON members(alliance_id, position);
CREATE TABLE donations (
  pid TEXT NOT NULL,
  alliance_id INTEGER NOT NULL,
  net_gold INTEGER NOT NULL DEFAULT 0,
  army INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (pid, alliance_id)
);
CREATE TABLE join_requests (
  id INTEGER PRIMARY KEY,
  pid TEXT NOT NULL,
  alliance_id INTEGER NOT NULL,
  created_ms INTEGER NOT NULL,
  state TEXT NOT NULL DEFAULT 'pending'
);
CREATE INDEX join_requests_pending ON join_requests(alliance_id, state, created_ms);
CREATE INDEX join_requests_by_pid ON join_requests(pid, state);
CREATE TABLE wars (
  id INTEGER PRIMARY KEY,
  att_alliance INTEGER NOT NULL,
  def_alliance INTEGER NOT NULL,
  declared_ms INTEGER NOT NULL,
  counting_from_ms INTEGER NOT NULL,
  ends_ms INTEGER NOT NULL,
  att_points INTEGER NOT NULL DEFAULT 0,
  def_points INTEGER NOT NULL DEFAULT 0,
  stake INTEGER NOT NULL,
  paid_ms INTEGER NOT NULL DEFAULT 0,
  winner INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS rally_points (
  n INTEGER PRIMARY KEY,
  alliance_id INTEGER NOT NULL DEFAULT 0,
  owner_pid TEXT NOT NULL DEFAULT '',
  owner_name TEXT NOT NULL DEFAULT 'nobody',
  troops INTEGER NOT NULL DEFAULT 0,
  level INTEGER NOT NULL DEFAULT 0,
  income_ms INTEGER NOT NULL DEFAULT 0,
  gold_generated INTEGER NOT NULL DEFAULT 0,
  x INTEGER NOT NULL DEFAULT 0,
  y INTEGER NOT NULL DEFAULT 0
);
)sql",
    R"sql(
CREATE TABLE new_players_by_address (
  address TEXT NOT NULL,
  created_ms INTEGER NOT NULL
);
CREATE INDEX new_players_by_time ON new_players_by_address(created_ms);
CREATE TABLE login_mails (
  address_hash TEXT NOT NULL,
  sent_ms INTEGER NOT NULL
);
CREATE INDEX login_mails_by_address ON login_mails(address_hash, sent_ms);
)sql",
    R"sql(
ALTER TABLE players ADD COLUMN last_seen_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN protection_dropped INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN last_castle_hit_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN dl_score INTEGER NOT NULL DEFAULT 0;
UPDATE players SET last_seen_ms = created_ms;
ALTER TABLE villages ADD COLUMN dl_gold INTEGER NOT NULL DEFAULT 0;
ALTER TABLE villages ADD COLUMN dl_popsp INTEGER NOT NULL DEFAULT 0;
ALTER TABLE villages ADD COLUMN colonised_ms INTEGER NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX villages_by_slot ON villages(slot) WHERE slot > 0;
ALTER TABLE adjustments ADD COLUMN score INTEGER NOT NULL DEFAULT 0;
CREATE TABLE adjustment_entries (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id TEXT NOT NULL,
  vn INTEGER NOT NULL,
  gold INTEGER NOT NULL, pop INTEGER NOT NULL, sp INTEGER NOT NULL, upkeep INTEGER NOT NULL,
  score INTEGER NOT NULL,
  folded_ms INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX adjustment_entries_by_village ON adjustment_entries(player_id, vn, folded_ms);
CREATE TABLE world_slots (
  vid INTEGER PRIMARY KEY,
  region INTEGER NOT NULL,
  x INTEGER NOT NULL,
  y INTEGER NOT NULL
);
CREATE TABLE skeleton_houses (
  vid INTEGER PRIMARY KEY,
  pop INTEGER NOT NULL,
  skeletons INTEGER NOT NULL,
  regen_ms INTEGER NOT NULL
);
CREATE TABLE castles (
  n INTEGER PRIMARY KEY,
  next_march_ms INTEGER NOT NULL
);
CREATE TABLE marches (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  kind TEXT NOT NULL,
  owner_pid TEXT NOT NULL,
  origin_vn INTEGER NOT NULL DEFAULT 0,
  origin_castle INTEGER NOT NULL DEFAULT 0,
  ox INTEGER NOT NULL, oy INTEGER NOT NULL, tx INTEGER NOT NULL, ty INTEGER NOT NULL,
  target TEXT NOT NULL,
  target_vn INTEGER NOT NULL,
  soldiers INTEGER NOT NULL,
  departed_ms INTEGER NOT NULL,
  arrives_ms INTEGER NOT NULL,
  armed_ms INTEGER NOT NULL DEFAULT 0,
  due_ms INTEGER NOT NULL,
  state TEXT NOT NULL DEFAULT 'marching',
  settled_by TEXT NOT NULL DEFAULT '',
  settled_ms INTEGER NOT NULL DEFAULT 0,
  la INTEGER NOT NULL DEFAULT 0, ld INTEGER NOT NULL DEFAULT 0, g INTEGER NOT NULL DEFAULT 0,
  lp INTEGER NOT NULL DEFAULT 0, damage INTEGER NOT NULL DEFAULT 0, pl INTEGER NOT NULL DEFAULT 0,
  sl INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX marches_due ON marches(state, due_ms);
CREATE INDEX marches_by_owner ON marches(owner_pid, state);
CREATE INDEX marches_by_target ON marches(target, state);
CREATE INDEX marches_by_departure ON marches(owner_pid, departed_ms);
CREATE TABLE battles (
  id INTEGER PRIMARY KEY,
  settled_ms INTEGER NOT NULL,
  kind TEXT NOT NULL,
  att_name TEXT NOT NULL, att_village INTEGER NOT NULL, att_lost INTEGER NOT NULL,
  def_name TEXT NOT NULL, def_village INTEGER NOT NULL, def_lost INTEGER NOT NULL,
  damage INTEGER NOT NULL,
  att_pid TEXT NOT NULL, def_pid TEXT NOT NULL,
  att_alliance INTEGER NOT NULL, def_alliance INTEGER NOT NULL,
  war_att_points INTEGER NOT NULL, war_def_points INTEGER NOT NULL
);
CREATE INDEX battles_by_time ON battles(settled_ms, id);
CREATE TABLE reports (
  pid TEXT NOT NULL,
  battle_id INTEGER NOT NULL,
  text TEXT NOT NULL,
  created_ms INTEGER NOT NULL,
  served_count INTEGER NOT NULL DEFAULT 0,
  seen_ms INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (pid, battle_id)
);
CREATE INDEX reports_unseen ON reports(pid, seen_ms, battle_id);
CREATE INDEX reports_by_battle ON reports(battle_id);
CREATE INDEX reports_by_time ON reports(created_ms);
)sql",
};

// Column lists shared by the statements that read whole records.
#define PLAYER_COLS                                                                                   \
    "id, name, coalesce(email, ''), arrows, shield, bow, score, alliance_id, streak, last_play_day, " \
    "chest_day, created_ms, last_seen_ms, protection_dropped, last_castle_hit_ms, dl_score"
// read_village takes these by position, 0 to 20, and villages_of adds vn behind them as column 21.
// A column added here moves that last index as well.
#define VILLAGE_COLS                                                                                      \
    "gold, pop, sp, wall, tower, level, house, pitch, goldmine, mine_ms, pop_ms, upkeep_ms, slot, x, y, " \
    "vers, ip, updated_ms, dl_gold, dl_popsp, colonised_ms"
// A slot with its owner (if any).
#define SLOT_VIEW_SQL                                                                                        \
    "w.vid, w.x, w.y, coalesce(v.player_id, ''), coalesce(v.vn, 0), coalesce(p.name, ''), "                  \
    "coalesce(p.alliance_id, -1), CASE WHEN v.vn = 1 THEN v.level ELSE coalesce((SELECT m.level FROM "       \
    "villages m WHERE m.player_id = v.player_id AND m.vn = 1), -1) END, coalesce(p.protection_dropped, 0), " \
    "coalesce(p.last_seen_ms, 0), coalesce(p.last_castle_hit_ms, 0), coalesce(v.level, 0), "                 \
    "coalesce(v.sp, 0) FROM world_slots w LEFT JOIN villages v ON v.slot = w.vid AND v.slot > 0 "            \
    "LEFT JOIN players p ON p.id = v.player_id"
// The order is an agreement with read_rally_point, which takes n from column 0 and gold_generated
// from column 9.
#define RP_COLS "n, x, y, alliance_id, owner_pid, owner_name, troops, level, income_ms, gold_generated"
// The seven columns from la to sl stand at 19 to 25, where read_march picks them up in a loop. A
// new column in front of la shifts the start of that loop.
#define MARCH_COLS                                                                                      \
    "id, kind, owner_pid, origin_vn, origin_castle, ox, oy, tx, ty, target, target_vn, soldiers, "      \
    "departed_ms, arrives_ms, armed_ms, due_ms, state, settled_by, settled_ms, la, ld, g, lp, damage, " \
    "pl, sl"
#define BATTLE_COLS                                                                                    \
    "id, settled_ms, kind, att_name, att_village, att_lost, def_name, def_village, def_lost, damage, " \
    "att_pid, def_pid, att_alliance, def_alliance, war_att_points, war_def_points"
#define REPORT_COLS "pid, battle_id, text, created_ms, served_count, seen_ms"
#define LINK_COLS "token_hash, player_id, key_hash, sent_ms, expires_ms, used"

// Where the held fields live, in a transaction's changes and in the memory alike.
constexpr auto kPlayerOf = [](const auto& c) -> const auto& {
    return c.player;
};
constexpr auto kOnMapOf = [](const auto& c) -> const auto& {
    return c.on_map;
};
// Returns an accessor for village vn that works on a transaction's changes and on the memory,
// because both keep an array of the same name. It does not check vn; callers first make sure that
// it lies from 1 to kHeldVillages - 1.
auto village_of(int vn) {
    return [vn](const auto& c) -> const auto& {
        return c.villages[static_cast<std::size_t>(vn)];
    };
}
// Like village_of, but index 0 is accepted too: the callers let vn run from 0 to kHeldVillages -
// 1.
auto pending_of(int vn) {
    return [vn](const auto& c) -> const auto& {
        return c.pending[static_cast<std::size_t>(vn)];
    };
}

// The view of the tables that one transaction works with; whoever creates it begins and ends the
// transaction. The pointers choose the mode: held alone answers from memory, noted alone is a read
// whose results go into the memory, noted with sight is a write, and none of them is a plain read.
// sight must not come without noted, because noted_ is dereferenced wherever sight_ is set.
class SqliteTx : public StorageTx {
  public:
    // held: answer the held rows from memory (c is the detached connection then); noted: note what is
    // read and written of them.
    // sight: in a write, what may be taken without asking the database.
    explicit SqliteTx(Conn& c, const RowCache* held = nullptr, RowChanges* noted = nullptr,
                      const WriteSight* sight = nullptr)
        : c_(c), held_(held), noted_(noted), sight_(sight), rivals_(c, held, noted, sight) {}

    // The held field has two layers. An empty outer optional means that the memory does not know
    // and throws NotHeld; an empty inner one is a real answer, namely that there is no such
    // player. A query's result is noted in both cases, a missing row included.
    std::optional<PlayerRecord> player(std::string_view id) override {
        if (held_) {
            const auto& p = held_->rows(id).player;
            if (!p) throw NotHeld{};
            return *p;
        }
        if (auto p = seen<std::optional<PlayerRecord>>(id, kPlayerOf)) return *p;
        Stmt s(c_, "SELECT " PLAYER_COLS " FROM players WHERE id = ?1");
        s.bind(1, id);
        auto p = s.step() ? std::optional(read_player(s)) : std::nullopt;
        if (noted_) noted_->of(id).player.know(p);
        return p;
    }
    // The memory is looked up by player id, so this needs the database; on the detached connection
    // the Stmt throws NotHeld and read_retryable starts over on SQLite. An empty address finds
    // nobody, because put_player stores it as NULL and no = comparison matches NULL.
    std::optional<PlayerRecord> player_by_email(std::string_view email) override {
        Stmt s(c_, "SELECT " PLAYER_COLS " FROM players WHERE email = ?1");
        s.bind(1, email);
        return s.step() ? std::optional(read_player(s)) : std::nullopt;
    }
    // Inserts the row or overwrites it by id. created_ms is bound as ?12 but does not appear in
    // the update list, so an existing row keeps its first value whatever p carries.
    void put_player(const PlayerRecord& p) override {
        Stmt s(c_,
               "INSERT INTO players (id, name, email, arrows, shield, bow, score, alliance_id, streak, "
               "last_play_day, chest_day, created_ms, last_seen_ms, protection_dropped, last_castle_hit_ms, "
               "dl_score) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16) "
               "ON CONFLICT(id) DO UPDATE SET name = ?2, email = ?3, arrows = ?4, shield = ?5, bow = ?6, "
               "score = ?7, alliance_id = ?8, streak = ?9, last_play_day = ?10, chest_day = ?11, "
               "last_seen_ms = ?13, protection_dropped = ?14, last_castle_hit_ms = ?15, dl_score = ?16");
        s.bind(1, p.id).bind(2, p.name);
        // The column is UNIQUE: two players with '' would collide, while SQLite lets many NULLs
        // stand side by side. PLAYER_COLS turns the NULL back into '' when the row is read.
        if (p.email.empty())
            s.bind_null(3);
        else
            s.bind(3, p.email);
        s.bind(4, p.arrows).bind(5, p.shield).bind(6, p.bow).bind(7, p.score).bind(8, p.alliance_id);
        s.bind(9, p.streak).bind(10, p.last_play_day).bind(11, p.chest_day).bind(12, p.created_ms);
        s.bind(13, p.last_seen_ms).bind(14, p.protection_dropped).bind(15, p.last_castle_hit_ms);
        s.bind(16, p.dl_score);
        if (noted_) {
            // An update keeps the row's creation time.
            auto before = seen<std::optional<PlayerRecord>>(p.id, kPlayerOf);
            auto& f = noted_->of(p.id).player;
            // The note has to equal the row as it is after the statement. If the row was created
            // at 100 and p says 900, the update keeps 100, so 100 is noted. A row known to be
            // missing will be inserted exactly as p. When the old row is unknown, either could
            // happen, so the field is forgotten.
            if (before && *before) {
                PlayerRecord after = p;
                after.created_ms = (*before)->created_ms;
                f.know(after);
            } else if (before) {
                f.know(p);
            } else {
                f.forget();
            }
        }
        // Lives across the run so that the update hook of ChangeWatch takes the row change as a
        // noted one. Without it the hook would set `everything`, and the commit would empty the
        // whole memory.
        RowChanges::Noting n(noted_);
        s.run();
    }

    // In the memory a key hash that is absent from owned_by is unknown, not refused, and throws
    // NotHeld; a stored false is a real answer. For that reason the database's answer is noted
    // whether it is yes or no.
    bool key_owns(std::string_view key_hash, std::string_view player_id) override {
        if (held_) {
            const auto& owners = held_->rows(player_id).owned_by;
            auto it = owners.find(key_hash);
            if (it == owners.end()) throw NotHeld{};
            return it->second;
        }
        if (sight_)
            if (auto owns = sight_->owns(*noted_, key_hash, player_id)) return *owns;
        Stmt s(c_, "SELECT 1 FROM player_keys WHERE key_hash = ?1 AND player_id = ?2");
        s.bind(1, key_hash).bind(2, player_id);
        const bool owns = s.step();
        if (noted_) noted_->of(player_id).owned_by.emplace_back(std::string(key_hash), owns);
        return owns;
    }
    int players_of_key(std::string_view key_hash) override {
        Stmt s(c_, "SELECT count(*) FROM player_keys WHERE key_hash = ?1");
        s.bind(1, key_hash);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }
    // Binding an existing pair only refreshes bound_ms, the time that last_player_of_key sorts by,
    // so binding again can make this player the key's latest. The pair exists afterwards in either
    // case, which is why true can be noted without a query.
    void bind_key(std::string_view key_hash, std::string_view player_id, std::int64_t now_ms) override {
        Stmt s(c_,
               "INSERT INTO player_keys (key_hash, player_id, bound_ms) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(key_hash, player_id) DO UPDATE SET bound_ms = ?3");
        s.bind(1, key_hash).bind(2, player_id).bind(3, now_ms);
        if (noted_) noted_->of(player_id).owned_by.emplace_back(std::string(key_hash), true);
        RowChanges::Noting n(noted_);
        s.run();
    }
    // Two bindings in the same millisecond are told apart by rowid, and the row inserted later
    // wins. A refreshed binding keeps its old rowid, so on a tie it loses to a newer row. A key
    // without any player gives an empty string.
    std::string last_player_of_key(std::string_view key_hash) override {
        Stmt s(c_,
               "SELECT player_id FROM player_keys WHERE key_hash = ?1 ORDER BY bound_ms DESC, rowid DESC "
               "LIMIT 1");
        s.bind(1, key_hash);
        return s.step() ? s.text(0) : std::string();
    }

    // Only numbers 1 to kHeldVillages - 1 have a place in the held array. Any other number is not
    // noted, and in memory mode it throws NotHeld before it is used as an index, so it costs a
    // query instead of an access outside the array.
    std::optional<VillageRecord> village(std::string_view player_id, int vn) override {
        const bool holdable = vn >= 1 && vn < kHeldVillages;
        if (held_) {
            if (!holdable) throw NotHeld{};
            const auto& v = held_->rows(player_id).villages[static_cast<std::size_t>(vn)];
            if (!v) throw NotHeld{};
            return *v;
        }
        if (holdable)
            if (auto v = seen<std::optional<VillageRecord>>(player_id, village_of(vn))) return *v;
        Stmt s(c_, "SELECT " VILLAGE_COLS " FROM villages WHERE player_id = ?1 AND vn = ?2");
        s.bind(1, player_id).bind(2, vn);
        auto v = s.step() ? std::optional(read_village(s, player_id, vn)) : std::nullopt;
        if (noted_ && holdable) noted_->of(player_id).villages[static_cast<std::size_t>(vn)].know(v);
        return v;
    }
    // Neither uses nor fills the held villages: the memory may know some villages of a player
    // without knowing whether there are more, so the full list comes from the table.
    std::vector<VillageRecord> villages_of(std::string_view player_id) override {
        Stmt s(c_, "SELECT " VILLAGE_COLS ", vn FROM villages WHERE player_id = ?1 ORDER BY vn");
        s.bind(1, player_id);
        std::vector<VillageRecord> out;
        while (s.step()) out.push_back(read_village(s, player_id, static_cast<int>(s.i64(21))));
        return out;
    }
    // Writes the whole row, by a plain UPDATE when that is enough and by an upsert otherwise.
    // `before` has to be taken first, because noting the new row overwrites the field it is read
    // from. It is empty when the old row is unknown and holds an empty record when the row is
    // known to be missing; only a known, existing row can take the short way.
    void put_village(const VillageRecord& v) override {
        const bool holdable = v.vn >= 1 && v.vn < kHeldVillages;
        const auto before = noted_ && holdable
                                ? seen<std::optional<VillageRecord>>(v.player_id, village_of(v.vn))
                                : std::nullopt;
        if (noted_) {
            // A village that goes from slot 0 to slot 57 changes how many villages the player has
            // on the map, so that count is forgotten and counted anew when next asked for. A move
            // from slot 57 to slot 60 leaves it valid. An unknown old row could mean either and is
            // treated as a change.
            PlayerChanges& p = noted_->of(v.player_id);
            if (holdable) {
                // The count on the map stays when the village was known and stays on or off it.
                if (!before || (*before && (*before)->slot > 0) != (v.slot > 0)) p.on_map.forget();
                p.villages[static_cast<std::size_t>(v.vn)].know(v);
            } else {
                p.on_map.forget();
            }
        }
        RowChanges::Noting n(noted_);
        // Both statements number the columns alike; the update does not use ?15, the slot.
        auto bind = [&](Stmt& s) {
            s.bind(1, v.player_id).bind(2, v.vn);
            // The order has to be that of the placeholders ?3 to ?17. The slot at index 12 lands
            // on ?15 and y at index 14 on ?17; the columns from ?18 on are bound one by one.
            const std::int64_t f[] = {v.gold,   v.pop,       v.sp,    v.wall,     v.tower,
                                      v.level,  v.house,     v.pitch, v.goldmine, v.mine_ms,
                                      v.pop_ms, v.upkeep_ms, v.slot,  v.x,        v.y};
            for (int i = 0; i < 15; ++i) s.bind(3 + i, f[i]);
            s.bind(18, v.vers).bind(19, v.ip).bind(20, v.updated_ms);
            s.bind(21, v.dl_gold).bind(22, v.dl_popsp).bind(23, v.colonised_ms);
        };
        // The common write, an upload to a village known to stand where it stood: a plain update that
        // leaves the slot and its index alone.
        if (before && *before && (*before)->slot == v.slot) {
            Stmt s(c_,
                   "UPDATE villages SET gold = ?3, pop = ?4, sp = ?5, wall = ?6, tower = ?7, level = ?8, "
                   "house = ?9, pitch = ?10, goldmine = ?11, mine_ms = ?12, pop_ms = ?13, upkeep_ms = ?14, "
                   "x = ?16, y = ?17, vers = ?18, ip = ?19, updated_ms = ?20, dl_gold = ?21, dl_popsp = ?22, "
                   "colonised_ms = ?23 WHERE player_id = ?1 AND vn = ?2");
            bind(s);
            s.run();
            // One changed row means that the update found its village. With none, the row is not
            // in the table after all, and the upsert below writes it instead of losing the upload.
            if (sqlite3_changes(c_.db()) == 1) return;
        }
        Stmt s(
            c_,
            "INSERT INTO villages (player_id, vn, gold, pop, sp, wall, tower, level, house, pitch, goldmine, "
            "mine_ms, pop_ms, upkeep_ms, slot, x, y, vers, ip, updated_ms, dl_gold, dl_popsp, colonised_ms) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
            "?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23) "
            "ON CONFLICT(player_id, vn) DO "
            "UPDATE SET gold = ?3, pop = ?4, sp = ?5, wall = ?6, tower = ?7, level = ?8, house = ?9, "
            "pitch = ?10, goldmine = ?11, mine_ms = ?12, pop_ms = ?13, upkeep_ms = ?14, slot = ?15, x = ?16, "
            "y = ?17, vers = ?18, ip = ?19, updated_ms = ?20, dl_gold = ?21, dl_popsp = ?22, "
            "colonised_ms = ?23");
        bind(s);
        s.run();
    }
    // put_village forgets the noted count when it may have changed. The next call in the same
    // transaction then counts in the table, sees the transaction's own writes and notes the new
    // number.
    int villages_on_map(std::string_view player_id) override {
        if (held_) {
            const auto& n = held_->rows(player_id).on_map;
            if (!n) throw NotHeld{};
            return *n;
        }
        if (auto n = seen<int>(player_id, kOnMapOf)) return *n;
        Stmt s(c_, "SELECT count(*) FROM villages WHERE player_id = ?1 AND slot > 0");
        s.bind(1, player_id);
        const int n = s.step() ? static_cast<int>(s.i64(0)) : 0;
        if (noted_) noted_->of(player_id).on_map.know(n);
        return n;
    }

    // A missing row and a row of zeros both read as an empty Adjustment. That is why there is no
    // inner optional as in player: an empty held field can only mean that the value is not known.
    Adjustment pending(std::string_view player_id, int vn) override {
        const bool holdable = vn >= 0 && vn < kHeldVillages;
        if (held_) {
            if (!holdable) throw NotHeld{};
            const auto& a = held_->rows(player_id).pending[static_cast<std::size_t>(vn)];
            if (!a) throw NotHeld{};
            return *a;
        }
        if (holdable)
            if (auto a = seen<Adjustment>(player_id, pending_of(vn))) return *a;
        Stmt s(c_, "SELECT gold, pop, sp, upkeep, score FROM adjustments WHERE player_id = ?1 AND vn = ?2");
        s.bind(1, player_id).bind(2, vn);
        Adjustment a;
        if (s.step()) a = {s.i64(0), s.i64(1), s.i64(2), s.i64(3), s.i64(4)};
        if (noted_ && holdable) noted_->of(player_id).pending[static_cast<std::size_t>(vn)].know(a);
        return a;
    }
    // Adds to two tables together. adjustments keeps one running total for each village, while
    // adjustment_entries keeps every addition under its own id, at first with folded_ms 0.
    // clear_pending later removes the total and folds the entries. An empty adjustment touches
    // neither, so it does not move the ledger mark.
    void add_pending(std::string_view player_id, int vn, const Adjustment& a) override {
        if (a.empty()) return;
        RowChanges::Noting n(noted_);
        Stmt s(
            c_,
            "INSERT INTO adjustments (player_id, vn, gold, pop, sp, upkeep, score) VALUES (?1, ?2, ?3, ?4, "
            "?5, ?6, ?7) "
            "ON CONFLICT(player_id, vn) DO UPDATE SET gold = gold + ?3, pop = pop + ?4, sp = sp + ?5, "
            "upkeep = upkeep + ?6, score = score + ?7");
        s.bind(1, player_id).bind(2, vn).bind(3, a.gold).bind(4, a.pop).bind(5, a.sp).bind(6, a.upkeep);
        s.bind(7, a.score);
        s.run();
        Stmt e(c_,
               "INSERT INTO adjustment_entries (player_id, vn, gold, pop, sp, upkeep, score) VALUES (?1, ?2, "
               "?3, ?4, ?5, ?6, ?7)");
        e.bind(1, player_id).bind(2, vn).bind(3, a.gold).bind(4, a.pop).bind(5, a.sp).bind(6, a.upkeep);
        e.bind(7, a.score);
        e.run();
        if (noted_) {
            if (vn >= 0 && vn < kHeldVillages) {
                // The new total can be noted only if the old one is known: with 10 gold known and
                // 5 added, 15 is noted. Otherwise the field is forgotten, and the next call of
                // pending reads the sum from the table.
                auto before = seen<Adjustment>(player_id, pending_of(vn));
                auto& f = noted_->of(player_id).pending[static_cast<std::size_t>(vn)];
                if (before)
                    f.know(*before += a);
                else
                    f.forget();
            }
            // Numbers only grow, so the new entry is the newest.
            noted_->ledger.know(sqlite3_last_insert_rowid(c_.db()));
        }
    }
    // Removes the village's running total and stamps its open entries as folded instead of
    // deleting them, so that folded_after can still find them. Entries folded more than
    // kFoldedKeptMs ago are deleted on the same visit: with now_ms at 100,000,000 these are the
    // ones stamped before 13,600,000.
    void clear_pending(std::string_view player_id, int vn, std::int64_t now_ms) override {
        RowChanges::Noting n(noted_);
        if (noted_ && vn >= 0 && vn < kHeldVillages)
            noted_->of(player_id).pending[static_cast<std::size_t>(vn)].know(Adjustment{});
        Stmt s(c_, "DELETE FROM adjustments WHERE player_id = ?1 AND vn = ?2");
        s.bind(1, player_id).bind(2, vn);
        s.run();
        // An upload built before this download's reply arrived still needs what was folded here.
        Stmt old(c_,
                 "DELETE FROM adjustment_entries WHERE player_id = ?1 AND vn = ?2 AND folded_ms > 0 AND "
                 "folded_ms < ?3");
        old.bind(1, player_id).bind(2, vn).bind(3, now_ms - kFoldedKeptMs);
        old.run();
        // The newest entry may have gone with them.
        if (noted_ && sqlite3_changes(c_.db()) > 0) noted_->ledger.forget();
        // This update has to stay behind the test above: sqlite3_changes reports on the latest
        // statement only, and would count the folded entries instead of the deleted ones.
        Stmt f(c_,
               "UPDATE adjustment_entries SET folded_ms = ?3 WHERE player_id = ?1 AND vn = ?2 AND "
               "folded_ms = 0");
        // A folded_ms of 0 marks an open entry. A clock at 0 or below is therefore stored as 1, or
        // the entry would stay open and be folded again by the next call.
        f.bind(1, player_id).bind(2, vn).bind(3, now_ms < 1 ? 1 : now_ms);
        f.run();
    }
    // Gives the highest entry id in the ledger, or 0 when it is empty. The ids come from
    // AUTOINCREMENT, which does not hand out a number again after a delete, so a mark taken once
    // stays below the id of every entry added later, and folded_after can select by id > mark.
    std::int64_t ledger_mark() override {
        if (held_) return held_->ledger();
        if (sight_)
            if (auto mark = sight_->ledger(*noted_)) return *mark;
        Stmt s(c_, "SELECT coalesce(max(id), 0) FROM adjustment_entries");
        const std::int64_t mark = s.step() ? s.i64(0) : 0;
        if (noted_) noted_->ledger.know(mark);
        return mark;
    }
    // Sums the entries added after the mark that have been folded since. Open entries are left out
    // because they are still part of the total that pending returns and would be counted twice.
    // With mark 7, a folded entry 8 of 5 gold and an open entry 9 of 3 gold, the result is 5 gold.
    Adjustment folded_after(std::string_view player_id, int vn, std::int64_t mark) override {
        Stmt s(c_,
               "SELECT coalesce(sum(gold), 0), coalesce(sum(pop), 0), coalesce(sum(sp), 0), "
               "coalesce(sum(upkeep), 0), coalesce(sum(score), 0) FROM adjustment_entries WHERE "
               "player_id = ?1 AND vn = ?2 AND id > ?3 AND folded_ms > 0");
        s.bind(1, player_id).bind(2, vn).bind(3, mark);
        Adjustment a;
        if (s.step()) a = {s.i64(0), s.i64(1), s.i64(2), s.i64(3), s.i64(4)};
        return a;
    }

    // The comparison is exact: the column has SQLite's default collation, so names that differ
    // only in upper and lower case count as different.
    bool name_taken(std::string_view name) override {
        Stmt s(c_, "SELECT 1 FROM players WHERE name = ?1 LIMIT 1");
        s.bind(1, name);
        return s.step();
    }

    std::vector<SlotRecord> slots() override {
        Stmt s(c_, "SELECT vid, region, x, y FROM world_slots ORDER BY vid");
        std::vector<SlotRecord> out;
        while (s.step())
            out.push_back({static_cast<int>(s.i64(0)), static_cast<int>(s.i64(1)), s.i64(2), s.i64(3)});
        return out;
    }
    std::optional<SlotRecord> slot(int vid) override {
        Stmt s(c_, "SELECT vid, region, x, y FROM world_slots WHERE vid = ?1");
        s.bind(1, vid);
        if (!s.step()) return std::nullopt;
        return SlotRecord{static_cast<int>(s.i64(0)), static_cast<int>(s.i64(1)), s.i64(2), s.i64(3)};
    }
    void put_slot(const SlotRecord& r) override {
        Stmt s(c_,
               "INSERT INTO world_slots (vid, region, x, y) VALUES (?1, ?2, ?3, ?4) "
               "ON CONFLICT(vid) DO UPDATE SET region = ?2, x = ?3, y = ?4");
        s.bind(1, r.vid).bind(2, r.region).bind(3, r.x).bind(4, r.y);
        s.run();
    }
    std::vector<MapSlotView> region_map(int region) override {
        // Slots are numbered region by region, so the region is a range of the key.
        Stmt s(c_, "SELECT " SLOT_VIEW_SQL " WHERE w.vid BETWEEN ?1 AND ?2 ORDER BY w.vid");
        s.bind(1, (region - 1) * kSlotsPerRegion + 1).bind(2, region * kSlotsPerRegion);
        std::vector<MapSlotView> out;
        while (s.step()) out.push_back(read_slot_view(s));
        mark_marches(out);
        return out;
    }
    // The single slot goes through mark_marches in a vector of one, so its flags are worked out by
    // the same rules as those of a whole region.
    std::optional<MapSlotView> slot_view(int vid) override {
        Stmt s(c_, "SELECT " SLOT_VIEW_SQL " WHERE w.vid = ?1");
        s.bind(1, vid);
        if (!s.step()) return std::nullopt;
        std::vector<MapSlotView> one = {read_slot_view(s)};
        mark_marches(one);
        return one[0];
    }
    // The marches on their way at villages are few: one pass over them marks every slot.
    void mark_marches(std::vector<MapSlotView>& slots) {
        Stmt s(c_,
               "SELECT target, target_vn, kind FROM marches WHERE state = 'marching' AND kind IN ('attack', "
               "'castle')");
        // The two flags have different reach. `attacked` belongs to one village, so player and
        // village number must both match. `castle_coming` belongs to the player: a castle march to
        // village 2 sets it on every slot of that player, village 1 included, while `attacked` is
        // set on village 2 alone.
        std::set<std::pair<std::string, int>> at;
        std::set<std::string> castle_at;  // players with a castle march coming at any village
        while (s.step()) {
            at.insert({s.text(0), static_cast<int>(s.i64(1))});
            if (s.text(2) == "castle") castle_at.insert(s.text(0));
        }
        if (at.empty()) return;
        for (MapSlotView& v : slots) {
            // A free slot has no owner to match against, so both flags keep the values they came
            // with.
            if (v.pid.empty()) continue;
            v.attacked = at.count({v.pid, v.vn}) != 0;
            v.castle_coming = castle_at.count(v.pid) != 0;
        }
    }

    std::optional<HouseRecord> house(int vid) override {
        Stmt s(c_, "SELECT pop, skeletons, regen_ms FROM skeleton_houses WHERE vid = ?1");
        s.bind(1, vid);
        if (!s.step()) return std::nullopt;
        return HouseRecord{vid, s.i64(0), s.i64(1), s.i64(2)};
    }
    void put_house(const HouseRecord& h) override {
        Stmt s(c_,
               "INSERT INTO skeleton_houses (vid, pop, skeletons, regen_ms) VALUES (?1, ?2, ?3, ?4) "
               "ON CONFLICT(vid) DO UPDATE SET pop = ?2, skeletons = ?3, regen_ms = ?4");
        s.bind(1, h.vid).bind(2, h.pop).bind(3, h.skeletons).bind(4, h.regen_ms);
        s.run();
    }
    std::optional<CastleRecord> castle(int n) override {
        Stmt s(c_, "SELECT next_march_ms FROM castles WHERE n = ?1");
        s.bind(1, n);
        if (!s.step()) return std::nullopt;
        return CastleRecord{n, s.i64(0)};
    }
    void put_castle(const CastleRecord& c) override {
        Stmt s(c_,
               "INSERT INTO castles (n, next_march_ms) VALUES (?1, ?2) "
               "ON CONFLICT(n) DO UPDATE SET next_march_ms = ?2");
        s.bind(1, c.n).bind(2, c.next_march_ms);
        s.run();
    }
    std::optional<RallyPointRecord> rally_point(int n) override {
        Stmt s(c_, "SELECT " RP_COLS " FROM rally_points WHERE n = ?1");
        s.bind(1, n);
        return s.step() ? std::optional(read_rally_point(s)) : std::nullopt;
    }
    std::vector<RallyPointRecord> rally_points() override {
        Stmt s(c_, "SELECT " RP_COLS " FROM rally_points ORDER BY n");
        std::vector<RallyPointRecord> out;
        while (s.step()) out.push_back(read_rally_point(s));
        return out;
    }
    void put_rally_point(const RallyPointRecord& r) override {
        Stmt s(c_,
               "INSERT INTO rally_points (n, x, y, alliance_id, owner_pid, owner_name, troops, level, "
               "income_ms, gold_generated) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
               "ON CONFLICT(n) DO UPDATE SET x = ?2, y = ?3, alliance_id = ?4, owner_pid = ?5, "
               "owner_name = ?6, troops = ?7, level = ?8, income_ms = ?9, gold_generated = ?10");
        s.bind(1, r.n).bind(2, r.x).bind(3, r.y).bind(4, r.alliance_id);
        s.bind(5, r.owner_pid).bind(6, r.owner_name).bind(7, r.troops).bind(8, r.level);
        s.bind(9, r.income_ms).bind(10, r.gold_generated);
        s.run();
    }

    // Writes only what is settled at departure. The state, settled_by, settled_ms and the columns
    // la to sl take the defaults of the table, so whatever m holds in them is ignored and the new
    // row starts as 'marching'. The id is read on the same connection straight after the insert,
    // before another insert can replace it.
    std::int64_t insert_march(const MarchRecord& m) override {
        Stmt s(c_,
               "INSERT INTO marches (kind, owner_pid, origin_vn, origin_castle, ox, oy, tx, ty, target, "
               "target_vn, soldiers, departed_ms, arrives_ms, armed_ms, due_ms) VALUES (?1, ?2, ?3, ?4, ?5, "
               "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15)");
        s.bind(1, m.kind).bind(2, m.owner_pid).bind(3, m.origin_vn).bind(4, m.origin_castle);
        s.bind(5, m.ox).bind(6, m.oy).bind(7, m.tx).bind(8, m.ty).bind(9, m.target).bind(10, m.target_vn);
        s.bind(11, m.soldiers).bind(12, m.departed_ms).bind(13, m.arrives_ms).bind(14, m.armed_ms);
        s.bind(15, m.due_ms);
        note_marches();
        RowChanges::Noting n(noted_);
        s.run();
        return sqlite3_last_insert_rowid(c_.db());
    }
    std::optional<MarchRecord> march(std::int64_t id) override {
        Stmt s(c_, "SELECT " MARCH_COLS " FROM marches WHERE id = ?1");
        s.bind(1, id);
        return s.step() ? std::optional(read_march(s)) : std::nullopt;
    }
    // Updates the fields that change after departure. Kind, owner, route, target, soldiers and the
    // times of departure and arrival stay as they were inserted, even if m says something else. An
    // id that does not exist changes nothing and raises no error.
    void put_march(const MarchRecord& m) override {
        Stmt s(c_,
               "UPDATE marches SET armed_ms = ?2, due_ms = ?3, state = ?4, settled_by = ?5, settled_ms = ?6, "
               "la = ?7, ld = ?8, g = ?9, lp = ?10, damage = ?11, pl = ?12, sl = ?13 WHERE id = ?1");
        s.bind(1, m.id).bind(2, m.armed_ms).bind(3, m.due_ms).bind(4, m.state).bind(5, m.settled_by);
        s.bind(6, m.settled_ms).bind(7, m.la).bind(8, m.ld).bind(9, m.g).bind(10, m.lp).bind(11, m.damage);
        s.bind(12, m.pl).bind(13, m.sl);
        note_marches();
        RowChanges::Noting n(noted_);
        s.run();
    }
    // Tests and sets the state in one statement. If two callers try to settle the same march, the
    // first changes one row and gets true; the second finds that the state is no longer
    // 'marching', changes no row and gets false. True therefore tells the caller that the march is
    // its own to settle.
    bool claim_march(std::int64_t id, std::string_view state, std::string_view settled_by,
                     std::int64_t now_ms) override {
        Stmt s(c_,
               "UPDATE marches SET state = ?2, settled_by = ?3, settled_ms = ?4 WHERE id = ?1 AND "
               "state = 'marching'");
        s.bind(1, id).bind(2, state).bind(3, settled_by).bind(4, now_ms);
        note_marches();
        RowChanges::Noting n(noted_);
        s.run();
        return sqlite3_changes(c_.db()) == 1;
    }
    std::vector<MarchRecord> marching_of_owner(std::string_view owner_pid) override {
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE owner_pid = ?1 AND state = 'marching' ORDER BY arrives_ms, id");
        s.bind(1, owner_pid);
        return read_marches(s);
    }
    // Returns only attacks and castle marches against the player; marching_to returns marches of
    // every kind to the same target.
    std::vector<MarchRecord> marching_at(std::string_view player_id) override {
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE target = ?1 AND state = 'marching' AND kind IN ('attack', 'castle') "
                   "ORDER BY arrives_ms, id");
        s.bind(1, player_id);
        return read_marches(s);
    }
    std::vector<MarchRecord> marching(int limit) override {
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE state = 'marching' ORDER BY arrives_ms, id LIMIT ?1");
        s.bind(1, limit);
        return read_marches(s);
    }
    std::vector<MarchRecord> marching_to(std::string_view target) override {
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE target = ?1 AND state = 'marching' ORDER BY arrives_ms, id");
        s.bind(1, target);
        return read_marches(s);
    }
    std::vector<MarchRecord> marching_of_castle(int n) override {
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE owner_pid = ?1 AND state = 'marching' ORDER BY arrives_ms, id");
        // A castle owns its marches under an id built from its number, so castle 3 is found as
        // CASTLE3, and marches of castles have to be inserted with the same spelling. The
        // temporary string may end with this line, because Stmt binds text with SQLITE_TRANSIENT
        // and SQLite makes its own copy.
        s.bind(1, "CASTLE" + std::to_string(n));
        return read_marches(s);
    }
    // A march due exactly at now_ms is included. Marches due in the same millisecond come back by
    // id, which is the order they were inserted in, so the result does not depend on the query
    // plan.
    std::vector<std::int64_t> due_marches(std::int64_t now_ms) override {
        Stmt s(c_, "SELECT id FROM marches WHERE state = 'marching' AND due_ms <= ?1 ORDER BY due_ms, id");
        s.bind(1, now_ms);
        std::vector<std::int64_t> out;
        while (s.step()) out.push_back(s.i64(0));
        return out;
    }
    // Tells whether due_marches would return anything. Where results are noted, it looks up the
    // soonest due time instead of a yes or no: once 5000 is noted, a now_ms of 4999 gives false
    // and 5000 gives true without another query. With no march on its way the time is kNoneDue,
    // which no real clock reaches.
    bool any_due(std::int64_t now_ms) override {
        if (held_) return now_ms >= held_->next_due();
        if (noted_) {
            if (sight_)
                if (auto due = sight_->next_due(*noted_)) return now_ms >= *due;
            // The soonest due time answers every later question too.
            Stmt s(c_, "SELECT coalesce(min(due_ms), ?1) FROM marches WHERE state = 'marching'");
            s.bind(1, kNoneDue);
            const std::int64_t due = s.step() ? s.i64(0) : kNoneDue;
            noted_->next_due.know(due);
            return now_ms >= due;
        }
        Stmt s(c_, "SELECT 1 FROM marches WHERE state = 'marching' AND due_ms <= ?1 LIMIT 1");
        s.bind(1, now_ms);
        return s.step();
    }
    // Counts by departure time whatever the state, so marches that have been settled since still
    // count.
    int marches_sent_since(std::string_view owner_pid, std::int64_t since_ms) override {
        Stmt s(c_, "SELECT count(*) FROM marches WHERE owner_pid = ?1 AND departed_ms >= ?2");
        s.bind(1, owner_pid).bind(2, since_ms);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }

    // The caller supplies the id, so writing the same battle a second time replaces its row as a
    // whole instead of adding another.
    void put_battle(const BattleRecord& b) override {
        Stmt s(c_,
               "INSERT OR REPLACE INTO battles (id, settled_ms, kind, att_name, att_village, att_lost, "
               "def_name, def_village, def_lost, damage, att_pid, def_pid, att_alliance, def_alliance, "
               "war_att_points, war_def_points) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
               "?13, ?14, ?15, ?16)");
        s.bind(1, b.id).bind(2, b.settled_ms).bind(3, b.kind).bind(4, b.att_name).bind(5, b.att_village);
        s.bind(6, b.att_lost).bind(7, b.def_name).bind(8, b.def_village).bind(9, b.def_lost);
        s.bind(10, b.damage).bind(11, b.att_pid).bind(12, b.def_pid).bind(13, b.att_alliance);
        s.bind(14, b.def_alliance).bind(15, b.war_att_points).bind(16, b.war_def_points);
        s.run();
    }
    std::optional<BattleRecord> battle(std::int64_t id) override {
        Stmt s(c_, "SELECT " BATTLE_COLS " FROM battles WHERE id = ?1");
        s.bind(1, id);
        return s.step() ? std::optional(read_battle(s)) : std::nullopt;
    }
    std::vector<BattleRecord> battles_page(int offset, int count) override {
        Stmt s(c_,
               "SELECT " BATTLE_COLS " FROM battles ORDER BY settled_ms DESC, id DESC LIMIT ?1 OFFSET ?2");
        s.bind(1, count).bind(2, offset);
        std::vector<BattleRecord> out;
        while (s.step()) out.push_back(read_battle(s));
        return out;
    }
    void prune_battles(int keep) override {
        // Everything older than the keep-th newest goes; the time index finds that one at once.
        Stmt s(c_,
               "DELETE FROM battles WHERE (settled_ms, id) < (SELECT settled_ms, id FROM battles ORDER BY "
               "settled_ms DESC, id DESC LIMIT 1 OFFSET ?1)");
        // OFFSET counts from 0: with keep at 3 it skips two rows and lands on the third newest
        // battle, and only strictly older ones are deleted. With fewer battles than that the inner
        // select finds no row, the comparison gives NULL and nothing is deleted. The id decides
        // between battles settled in the same millisecond.
        s.bind(1, keep - 1);
        s.run();
    }
    // A second write for the same player and battle replaces text, served_count and seen_ms but
    // keeps the first created_ms. oldest_unseen_report sorts by that time and prune_reports
    // deletes by it, so serving a report again makes it no younger.
    void put_report(const ReportRecord& r) override {
        Stmt s(
            c_,
            "INSERT INTO reports (pid, battle_id, text, created_ms, served_count, seen_ms) VALUES (?1, ?2, "
            "?3, ?4, ?5, ?6) ON CONFLICT(pid, battle_id) DO UPDATE SET text = ?3, served_count = ?5, "
            "seen_ms = ?6");
        s.bind(1, r.pid).bind(2, r.battle_id).bind(3, r.text).bind(4, r.created_ms).bind(5, r.served_count);
        s.bind(6, r.seen_ms);
        s.run();
    }
    std::optional<ReportRecord> report(std::string_view pid, std::int64_t battle_id) override {
        Stmt s(c_, "SELECT " REPORT_COLS " FROM reports WHERE pid = ?1 AND battle_id = ?2");
        s.bind(1, pid).bind(2, battle_id);
        return s.step() ? std::optional(read_report(s)) : std::nullopt;
    }
    // A seen_ms of 0 stands for a report not seen yet; once put_report stores another value, the
    // next call moves on to the following report.
    std::optional<ReportRecord> oldest_unseen_report(std::string_view pid) override {
        Stmt s(c_, "SELECT " REPORT_COLS
                   " FROM reports WHERE pid = ?1 AND seen_ms = 0 ORDER BY created_ms, battle_id LIMIT 1");
        s.bind(1, pid);
        return s.step() ? std::optional(read_report(s)) : std::nullopt;
    }
    std::vector<ReportRecord> reports_of_battle(std::int64_t battle_id) override {
        Stmt s(c_, "SELECT " REPORT_COLS " FROM reports WHERE battle_id = ?1 ORDER BY pid");
        s.bind(1, battle_id);
        std::vector<ReportRecord> out;
        while (s.step()) out.push_back(read_report(s));
        return out;
    }
    void prune_reports(std::int64_t before_ms) override {
        Stmt s(c_, "DELETE FROM reports WHERE created_ms < ?1");
        s.bind(1, before_ms);
        s.run();
    }

    std::optional<LoginLink> login_link(std::string_view token_hash) override {
        Stmt s(c_, "SELECT " LINK_COLS " FROM login_links WHERE token_hash = ?1");
        s.bind(1, token_hash);
        return s.step() ? std::optional(read_link(s)) : std::nullopt;
    }
    std::optional<LoginLink> newest_login_link(std::string_view player_id,
                                               std::string_view key_hash) override {
        Stmt s(c_, "SELECT " LINK_COLS
                   " FROM login_links WHERE player_id = ?1 AND key_hash = ?2 "
                   "ORDER BY sent_ms DESC LIMIT 1");
        s.bind(1, player_id).bind(2, key_hash);
        return s.step() ? std::optional(read_link(s)) : std::nullopt;
    }
    // For a token that is already stored only `used` changes. The player, key and times written
    // with it first stay, so writing a link again can neither prolong it nor hand it to another
    // player.
    void put_login_link(const LoginLink& l) override {
        Stmt s(c_,
               "INSERT INTO login_links (token_hash, player_id, key_hash, sent_ms, expires_ms, used) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(token_hash) DO UPDATE SET used = ?6");
        s.bind(1, l.token_hash)
            .bind(2, l.player_id)
            .bind(3, l.key_hash)
            .bind(4, l.sent_ms)
            .bind(5, l.expires_ms);
        s.bind(6, std::int64_t{l.used ? 1 : 0});
        s.run();
    }
    // A link that expires exactly at now_ms is kept; only those with an earlier time go.
    void drop_expired_login_links(std::int64_t now_ms) override {
        Stmt s(c_, "DELETE FROM login_links WHERE expires_ms < ?1");
        s.bind(1, now_ms);
        s.run();
    }

    std::optional<PushRecord> push(std::string_view reg_id) override {
        Stmt s(c_, "SELECT key_hash, player_id, name, updated_ms FROM push_ids WHERE reg_id = ?1");
        s.bind(1, reg_id);
        if (!s.step()) return std::nullopt;
        return PushRecord{std::string(reg_id), s.text(0), s.text(1), s.text(2), s.i64(3)};
    }
    void put_push(const PushRecord& p) override {
        Stmt s(c_,
               "INSERT INTO push_ids (reg_id, key_hash, player_id, name, updated_ms) VALUES (?1, ?2, ?3, ?4, "
               "?5) "
               "ON CONFLICT(reg_id) DO UPDATE SET key_hash = ?2, player_id = ?3, name = ?4, updated_ms = ?5");
        s.bind(1, p.reg_id).bind(2, p.key_hash).bind(3, p.player_id).bind(4, p.name).bind(5, p.updated_ms);
        s.run();
    }

    void add_question(const QuestionRecord& q) override {
        Stmt s(c_, "INSERT INTO questions (player_id, name, text, at_ms) VALUES (?1, ?2, ?3, ?4)");
        s.bind(1, q.player_id).bind(2, q.name).bind(3, q.text).bind(4, q.at_ms);
        s.run();
    }
    std::vector<QuestionRecord> questions() override {
        Stmt s(c_, "SELECT player_id, name, text, at_ms FROM questions ORDER BY id");
        std::vector<QuestionRecord> out;
        while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.i64(3)});
        return out;
    }

    // A flag counted for the first time starts at `by`; after that the statement adds to the
    // stored number itself, with no read before it.
    void count_usage(std::string_view flag, std::int64_t by) override {
        Stmt s(c_,
               "INSERT INTO usage_counts (flag, count) VALUES (?1, ?2) "
               "ON CONFLICT(flag) DO UPDATE SET count = count + ?2");
        s.bind(1, flag).bind(2, by);
        s.run();
    }
    std::int64_t usage_count(std::string_view flag) override {
        Stmt s(c_, "SELECT count FROM usage_counts WHERE flag = ?1");
        s.bind(1, flag);
        return s.step() ? s.i64(0) : 0;
    }

    // rivals_ was built with the same connection, memory, notes and sight as this object, so what
    // is read and written through it belongs to the same transaction.
    RivalsTx& rivals() override { return rivals_; }

    // Before adding its row it deletes the rows older than an hour, whatever their address, which
    // keeps the table small. new_players_from can therefore look back one hour at most; with an
    // earlier since_ms its count may be too low.
    void note_new_player(std::string_view address, std::int64_t now_ms) override {
        Stmt drop(c_, "DELETE FROM new_players_by_address WHERE created_ms < ?1");
        drop.bind(1, now_ms - kHourMs).run();
        Stmt s(c_, "INSERT INTO new_players_by_address (address, created_ms) VALUES (?1, ?2)");
        s.bind(1, address).bind(2, now_ms).run();
    }
    int new_players_from(std::string_view address, std::int64_t since_ms) override {
        Stmt s(c_, "SELECT count(*) FROM new_players_by_address WHERE created_ms >= ?2 AND address = ?1");
        s.bind(1, address).bind(2, since_ms);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }
    // Works like note_new_player with a day in place of the hour, so login_mails_to is complete
    // only for a since_ms within the last 24 hours.
    void note_login_mail(std::string_view address_hash, std::int64_t now_ms) override {
        Stmt drop(c_, "DELETE FROM login_mails WHERE sent_ms < ?1");
        drop.bind(1, now_ms - kDayMs).run();
        Stmt s(c_, "INSERT INTO login_mails (address_hash, sent_ms) VALUES (?1, ?2)");
        s.bind(1, address_hash).bind(2, now_ms).run();
    }
    int login_mails_to(std::string_view address_hash, std::int64_t since_ms) override {
        Stmt s(c_, "SELECT count(*) FROM login_mails WHERE address_hash = ?1 AND sent_ms >= ?2");
        s.bind(1, address_hash).bind(2, since_ms);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }

  private:
    static constexpr std::int64_t kHourMs = 3'600'000;
    static constexpr std::int64_t kDayMs = 24 * kHourMs;

    // Reads by position, so the numbers have to follow PLAYER_COLS, from id at 0 to dl_score at
    // 15. A column put into the middle of that list moves every number behind it.
    static PlayerRecord read_player(const Stmt& s) {
        PlayerRecord p;
        p.id = s.text(0);
        p.name = s.text(1);
        p.email = s.text(2);
        p.arrows = s.i64(3);
        p.shield = s.i64(4);
        p.bow = s.i64(5);
        p.score = s.i64(6);
        p.alliance_id = s.i64(7);
        p.streak = s.i64(8);
        p.last_play_day = s.i64(9);
        p.chest_day = s.i64(10);
        p.created_ms = s.i64(11);
        p.last_seen_ms = s.i64(12);
        p.protection_dropped = s.i64(13);
        p.last_castle_hit_ms = s.i64(14);
        p.dl_score = s.i64(15);
        return p;
    }
    static VillageRecord read_village(const Stmt& s, std::string_view player_id, int vn) {
        VillageRecord v;
        v.player_id = std::string(player_id);
        v.vn = vn;
        // The pointers stand in the order of VILLAGE_COLS, so f[12] receives column 12, the slot.
        // put_village lists the fields in the same order, moved up by 3 for its placeholders, and
        // both lists have to change together.
        std::int64_t* f[] = {&v.gold,   &v.pop,       &v.sp,    &v.wall,     &v.tower,
                             &v.level,  &v.house,     &v.pitch, &v.goldmine, &v.mine_ms,
                             &v.pop_ms, &v.upkeep_ms, &v.slot,  &v.x,        &v.y};
        for (int i = 0; i < 15; ++i) *f[i] = s.i64(i);
        v.vers = s.text(15);
        v.ip = s.text(16);
        v.updated_ms = s.i64(17);
        v.dl_gold = s.i64(18);
        v.dl_popsp = s.i64(19);
        v.colonised_ms = s.i64(20);
        return v;
    }
    // A slot without an owner comes out of the left joins with an empty pid, vn 0 and -1 for both
    // alliance_id and main_level. main_level is the level of the owner's village 1: the slot's own
    // level if it holds that village, otherwise the one found by the inner select.
    static MapSlotView read_slot_view(const Stmt& s) {
        MapSlotView v;
        v.vid = static_cast<int>(s.i64(0));
        v.x = s.i64(1);
        v.y = s.i64(2);
        v.pid = s.text(3);
        v.vn = static_cast<int>(s.i64(4));
        v.name = s.text(5);
        v.alliance_id = s.i64(6);
        v.main_level = s.i64(7);
        v.protection_dropped = s.i64(8);
        v.last_seen_ms = s.i64(9);
        v.last_castle_hit_ms = s.i64(10);
        v.level = s.i64(11);
        v.sp = s.i64(12);
        return v;
    }
    static RallyPointRecord read_rally_point(const Stmt& s) {
        RallyPointRecord r;
        r.n = static_cast<int>(s.i64(0));
        r.x = s.i64(1);
        r.y = s.i64(2);
        r.alliance_id = s.i64(3);
        r.owner_pid = s.text(4);
        r.owner_name = s.text(5);
        r.troops = s.i64(6);
        r.level = s.i64(7);
        r.income_ms = s.i64(8);
        r.gold_generated = s.i64(9);
        return r;
    }
    static MarchRecord read_march(const Stmt& s) {
        MarchRecord m;
        m.id = s.i64(0);
        m.kind = s.text(1);
        m.owner_pid = s.text(2);
        m.origin_vn = static_cast<int>(s.i64(3));
        m.origin_castle = static_cast<int>(s.i64(4));
        m.ox = s.i64(5);
        m.oy = s.i64(6);
        m.tx = s.i64(7);
        m.ty = s.i64(8);
        m.target = s.text(9);
        m.target_vn = static_cast<int>(s.i64(10));
        m.soldiers = s.i64(11);
        m.departed_ms = s.i64(12);
        m.arrives_ms = s.i64(13);
        m.armed_ms = s.i64(14);
        m.due_ms = s.i64(15);
        m.state = s.text(16);
        m.settled_by = s.text(17);
        m.settled_ms = s.i64(18);
        std::int64_t* f[] = {&m.la, &m.ld, &m.g, &m.lp, &m.damage, &m.pl, &m.sl};
        for (int i = 0; i < 7; ++i) *f[i] = s.i64(19 + i);
        return m;
    }
    static std::vector<MarchRecord> read_marches(Stmt& s) {
        std::vector<MarchRecord> out;
        while (s.step()) out.push_back(read_march(s));
        return out;
    }
    static BattleRecord read_battle(const Stmt& s) {
        BattleRecord b;
        b.id = s.i64(0);
        b.settled_ms = s.i64(1);
        b.kind = s.text(2);
        b.att_name = s.text(3);
        b.att_village = s.i64(4);
        b.att_lost = s.i64(5);
        b.def_name = s.text(6);
        b.def_village = s.i64(7);
        b.def_lost = s.i64(8);
        b.damage = s.i64(9);
        b.att_pid = s.text(10);
        b.def_pid = s.text(11);
        b.att_alliance = s.i64(12);
        b.def_alliance = s.i64(13);
        b.war_att_points = s.i64(14);
        b.war_def_points = s.i64(15);
        return b;
    }
    static ReportRecord read_report(const Stmt& s) {
        return ReportRecord{s.text(0), s.i64(1), s.text(2), s.i64(3), s.i64(4), s.i64(5)};
    }
    static LoginLink read_link(const Stmt& s) {
        return LoginLink{s.text(0), s.text(1), s.text(2), s.i64(3), s.i64(4), s.i64(5) != 0};
    }

    // A new, changed or settled march can move the soonest due time in either direction, so it is
    // dropped and the next any_due asks the table. Every statement that writes marches has to call
    // this: Noting keeps the watch quiet, so a forgotten call would leave an old due time in the
    // memory.
    void note_marches() {
        if (noted_) noted_->next_due.forget();
    }

    // A held field as this write sees it; nullopt outside a write, or when the database must answer.
    template <class T, class Of>
    std::optional<T> seen(std::string_view pid, Of of) const {
        // The accessor goes in twice, once for the transaction's changes and once for the memory,
        // because the field has the same name in both.
        return sqlite::seen_in_write<T>(noted_, sight_, pid, of, of);
    }

    // The connection, the memory, the notes and the sight are all borrowed; the creator has to
    // keep them alive for as long as this object.
    Conn& c_;
    const RowCache* held_;
    RowChanges* noted_;
    const WriteSight* sight_;
    sqlite::SqliteRivals rivals_;
};

// The file beside the database that says it once held players.
std::filesystem::path marker_of(const std::filesystem::path& file) {
    return file.string() + ".marker";
}

// Meant for whoever finds the file. The server itself only tests whether the marker exists and
// does not read the text.
constexpr const char* kMarkerText =
    "The database beside this file holds players. If it is missing or empty, restore it from a backup;\n"
    "delete this file only to start the server with no players at all.\n";

// Runs before SQLite sees the files: a missing database where players were, or a log SQLite would
// quietly cut short, stops the start. New files are the owner's only.
void check_files(const std::filesystem::path& file) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    const bool empty = !exists || std::filesystem::file_size(file, ec) == 0;
    // Without a marker a missing or empty file is simply a first start. With one, the data has
    // gone, and carrying on would let a new, empty database take its place.
    if (empty && std::filesystem::exists(marker_of(file), ec))
        throw StorageError("the database " + file.string() + " is " + (exists ? "empty" : "missing") +
                           " but held players (see " + marker_of(file).string() +
                           "): restore it from a backup");
    const std::filesystem::path wal = file.string() + "-wal";
    if (auto damage = damaged_wal(wal))
        throw StorageError(*damage +
                           ". Keep a copy of it; move it away only to start without those transactions");
    // SQLite gives the log and the shared-memory file the database's mode.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw StorageError("cannot open " + file.string());
    ::fchmod(fd, 0600);
    ::close(fd);
    // Files left by an earlier run keep the mode they were made with, so it is set on them here as
    // it was on the database above.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path f = file.string() + suffix;
        if (std::filesystem::exists(f, ec)) ::chmod(f.c_str(), 0600);
    }
}

// The first few lines of PRAGMA quick_check when it finds damage; "" when it says "ok".
std::string quick_check(Conn& c) {
    Stmt s(c, "PRAGMA quick_check(5)");
    std::string out;
    // Several findings are joined into one line, so two of them read as "a; b". Badly damaged
    // pages can also make step throw a StorageError; the constructor of SqliteStorage catches that
    // and reports it as damage too.
    while (s.step()) {
        std::string line = s.text(0);
        if (line == "ok") continue;
        out += (out.empty() ? "" : "; ") + line;
    }
    return out;
}

// Every table and column the migrations make, as a fresh database has them.
std::vector<std::pair<std::string, std::string>> columns_of(sqlite3* db) {
    // Takes a bare handle because missing_schema opens its database in memory without a Conn.
    // Sorting by table name and column number makes the first gap reported the same on every
    // start.
    std::vector<std::pair<std::string, std::string>> out;
    sqlite3_stmt* st = nullptr;
    const char* sql =
        "SELECT m.name, p.name FROM sqlite_schema m, pragma_table_info(m.name) p WHERE m.type = 'table' "
        "ORDER BY m.name, p.cid";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) sqlite::fail(db, "schema");
    while (sqlite3_step(st) == SQLITE_ROW)
        out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                         reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    return out;
}

// A table or column the migrations make but the file lacks: a request would meet it as a 500.
std::string missing_schema(Conn& c) {
    // There is no second list of tables to maintain: the migrations themselves run on an empty
    // database in memory, and its table and column names are what the file has to contain. Only
    // gaps count. Extra tables or columns in the file pass, and types and indexes are not
    // compared.
    sqlite3* fresh = nullptr;
    if (sqlite3_open_v2(":memory:", &fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(fresh);
        throw StorageError("cannot open a database in memory");
    }
    for (const char* m : kMigrations) sqlite3_exec(fresh, m, nullptr, nullptr, nullptr);
    auto want = columns_of(fresh);
    sqlite3_close(fresh);
    auto have = columns_of(c.db());
    // Stops at the first gap. A file whose players table has no country gives "table players lacks
    // column country"; a file in which no column of that table exists gives "table players is
    // missing".
    for (const auto& wanted : want)
        if (std::find(have.begin(), have.end(), wanted) == have.end())
            return "table " + wanted.first +
                   (std::any_of(have.begin(), have.end(), [&](auto& h) { return h.first == wanted.first; })
                        ? " lacks column " + wanted.second
                        : " is missing");
    return "";
}

// EXISTS stops at the first row it finds, so the cost does not grow with the number of players.
// That matters because the checkpointer may ask in every round until the marker is written.
bool holds_players(Conn& c) {
    Stmt s(c, "SELECT EXISTS (SELECT 1 FROM players)");
    return s.step() && s.i64(0) != 0;
}

// The tables whose rows the memory holds.
bool held_table(std::string_view t) {
    // Each table that feeds a held row has to be named here. If one were left out, a statement
    // without Noting could change it without ChangeWatch reacting, and the memory would go on
    // showing the old rows.
    return t == "players" || t == "villages" || t == "player_keys" || t == "key_state" ||
           t == "adjustments" || t == "adjustment_entries" || t == "marches";
}

// While it lives, a change to a held table that no statement noted makes the commit forget the
// memory: a statement added later without noting its change cannot leave it showing old rows.
class ChangeWatch {
  public:
    // SQLite keeps one update hook per connection, so a second watch on the same connection would
    // replace this one. The destructor takes the hook off again; otherwise it would keep a pointer
    // to a RowChanges that has ended.
    ChangeWatch(Conn& c, RowChanges& changes) : db_(c.db()) {
        sqlite3_update_hook(db_, &ChangeWatch::changed, &changes);
    }
    ~ChangeWatch() { sqlite3_update_hook(db_, nullptr, nullptr); }
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

  private:
    // SQLite calls this in the middle of a statement, for each row it changes, so it must not use
    // the connection and only sets a flag. Nothing here clears the flag again: one change without
    // a note is enough to give up on single rows for the whole transaction.
    static void changed(void* arg, int, const char*, const char* table, sqlite3_int64) {
        auto* c = static_cast<RowChanges*>(arg);
        if (!c->noting && held_table(table)) c->everything = true;
    }
    sqlite3* db_;
};

// Runs fn inside an open transaction under a savepoint of its own, so that its refusal or failure
// undoes only its own changes. Returns what fn returned; changes gets what it did to the held rows.
bool run_member(Conn& c, const std::function<bool(StorageTx&)>& fn, RowChanges& changes,
                const WriteSight& sight) {
    Stmt(c, "SAVEPOINT member").run();
    bool keep = false;
    try {
        ChangeWatch watch(c, changes);
        SqliteTx tx(c, nullptr, &changes, &sight);
        keep = fn(tx);
    } catch (...) {
        // A failure may have ended the whole transaction; then there is no savepoint left either.
        if (!sqlite3_get_autocommit(c.db())) {
            Stmt(c, "ROLLBACK TO member").run();
            Stmt(c, "RELEASE member").run();
        }
        throw;
    }
    // ROLLBACK TO undoes the changes but leaves the savepoint itself open, so RELEASE has to
    // follow in both cases. Without it every refused member would leave one more savepoint behind
    // in the transaction of the batch.
    if (!keep) Stmt(c, "ROLLBACK TO member").run();
    Stmt(c, "RELEASE member").run();
    return keep;
}

// Uses three kinds of connection to one file: writer_ for the transactions of write, a pool for
// reads, and one that belongs to the checkpointer thread. In WAL mode a reader keeps its snapshot
// while the writer commits, so inside SQLite the two do not wait for each other.
class SqliteStorage : public Storage {
  public:
    // The order of the steps matters. The files are checked before SQLite can create or shorten
    // them, the pages before the migrations write to them, and the schema once the migrations have
    // run. The thread starts last, because from then on it uses the other members.
    SqliteStorage(std::filesystem::path file, int connections, bool sync_commits) : file_(std::move(file)) {
        check_files(file_);
        std::unique_ptr<Conn> c;
        std::string damage;
        try {
            c = std::make_unique<Conn>(file_);
            damage = quick_check(*c);
        } catch (const StorageError& e) {
            // A file damaged in its first pages fails before the check can run.
            damage = e.what();
        }
        if (!damage.empty())
            throw StorageError("the database " + file_.string() + " is damaged (" + damage +
                               "): restore it from a backup");
        migrate(*c);
        if (std::string gap = missing_schema(*c); !gap.empty())
            throw StorageError("the database " + file_.string() + " does not match this server: " + gap);
        marked_ = std::filesystem::exists(marker_of(file_));
        // A database that already has players but no marker gets one right at the start, not only
        // in the first checkpoint round.
        mark_if_players(*c);
        // Only the writer commits.
        if (sync_commits) c->exec("PRAGMA synchronous=FULL");
        writer_ = std::move(c);
        sqlite3_wal_hook(writer_->db(), &SqliteStorage::log_grew, this);
        for (int i = 0; i < connections; ++i) idle_.push_back(std::make_unique<Conn>(file_));
        checkpointer_ = std::thread([this] { checkpoints(); });
    }

    ~SqliteStorage() override {
        {
            // Set under the mutex that the thread waits with, so the change cannot fall between
            // its test of stop_ and its going to sleep. The join below then also waits for the
            // last checkpoint, while the members it uses still exist.
            std::lock_guard lock(stop_mu_);
            stop_ = true;
        }
        stop_cv_.notify_all();
        checkpointer_.join();
    }

    // Writers that arrive while one commits wait together; the next of them runs them all in one
    // transaction, each under its own savepoint, and one commit acknowledges the lot. Each waits on
    // its own lock, and the leader first hands the lead on, then wakes its batch: neither the next
    // batch nor the woken writers wait for one another on a shared lock.
    bool write(const std::function<bool(StorageTx&)>& fn) override {
        // Shared between this call and the batch, because the leader notifies the condition
        // variable after setting the flag. By then this thread may have seen the flag and
        // returned, and the leader's own pointer keeps the Member alive.
        auto me = std::make_shared<Member>();
        me->fn = &fn;
        bool lead = false;
        {
            std::lock_guard lock(queue_mu_);
            queue_.push_back(me);
            // A writer that finds nobody leading goes ahead without waiting. The others sleep on
            // their own Member until their work is done or the lead is passed to them.
            lead = !std::exchange(leading_, true);
        }
        if (!lead) {
            std::unique_lock mine(me->mu);
            me->wake.wait(mine, [&] { return me->done || me->lead; });
            // With `done` set, a leader has already run this writer's function in its batch.
            // Otherwise the writer was woken to lead, and its function is still in the queue.
            lead = !me->done;
        }
        if (lead) {
            // The batch holds this writer too: it was queued before it was given the lead.
            std::vector<std::shared_ptr<Member>> batch;
            std::shared_ptr<Member> next;
            {
                std::lock_guard lock(queue_mu_);
                // Taking the whole queue at once leaves an empty one, in which writers gather
                // while this batch runs. If A leads alone and B, C and D arrive during its commit,
                // B is given the lead next and one commit covers all three.
                batch.swap(queue_);
            }
            std::vector<Member*> members;
            members.reserve(batch.size());
            for (auto& m : batch) members.push_back(m.get());
            run_batch(members);
            {
                std::lock_guard lock(queue_mu_);
                // leading_ is tested and cleared under the mutex that also guards the queue, so a
                // newcomer is either seen here or finds nobody leading. When the lead is passed
                // on, leading_ stays true, which keeps a newcomer from starting a second batch
                // beside the next one.
                if (queue_.empty())
                    leading_ = false;
                else
                    next = queue_.front();
            }
            if (next) wake(*next, &Member::lead);
            for (auto& m : batch)
                if (m != me) wake(*m, &Member::done);
        }
        // The leader ran the function, but the exception belongs to the thread that asked for the
        // write. A false result without an exception means that the function itself refused and
        // its changes were undone.
        if (me->error) std::rethrow_exception(me->error);
        return me->result;
    }

    // First from the memory, without a transaction; what it lacks makes fn run again on SQLite, and
    // what that run read is added to the memory when no commit came in between.
    void read_retryable(const std::function<void(StorageTx&)>& fn) override {
        {
            // The lock spans all of fn, not single lookups, so a thread that wants the same mutex
            // exclusively waits until fn has finished. NotHeld can cut fn off halfway, and it then
            // starts again from the top, so fn must set its results afresh on every run and not
            // add to what is there.
            std::shared_lock lock(cache_.mutex());
            SqliteTx tx(Conn::detached(), &cache_);
            try {
                fn(tx);
                return;
            } catch (const NotHeld&) {
            }
        }
        // Drawn before the transaction begins, so that a commit between here and fill shows up as
        // a changed ticket. A ticket drawn after the read could pass off rows from before that
        // commit as current.
        const std::uint64_t ticket = cache_.ticket();
        RowChanges seen;
        {
            // The inner block returns the connection to the pool before fill runs, so other
            // readers can have it while the memory is being filled.
            Lease lease(*this);
            Conn& c = *lease;
            Stmt(c, "BEGIN").run();
            try {
                SqliteTx tx(c, nullptr, &seen);
                fn(tx);
            } catch (...) {
                rollback(c);
                throw;
            }
            Stmt(c, "COMMIT").run();
        }
        cache_.fill(seen, ticket);
    }

    // Leaves the memory out altogether: all statements of fn see one snapshot of the database, and
    // nothing they read is noted. Unlike read_retryable it does not run fn a second time, so this
    // is the one for functions that cannot be repeated.
    void read(const std::function<void(StorageTx&)>& fn) override {
        Lease lease(*this);
        Conn& c = *lease;
        Stmt(c, "BEGIN").run();
        try {
            SqliteTx tx(c);
            fn(tx);
        } catch (...) {
            rollback(c);
            throw;
        }
        Stmt(c, "COMMIT").run();
    }

  private:
    // One waiting call of write. fn points at the caller's function, which stays valid because the
    // caller does not return before its turn is over. The leader writes result and error without
    // taking mu; setting `done` under mu afterwards is what makes them visible to the waiting
    // thread.
    struct Member {
        const std::function<bool(StorageTx&)>* fn = nullptr;
        bool result = false;
        std::exception_ptr error;
        std::mutex mu;
        std::condition_variable wake;
        bool done = false;  // under mu
        bool lead = false;  // under mu
    };

    // The flag changes under the mutex so that the sleeper cannot miss it. The notification comes
    // after the unlock, so the woken thread does not run straight into a mutex that is still held.
    static void wake(Member& m, bool Member::*flag) {
        {
            std::lock_guard lock(m.mu);
            m.*flag = true;
        }
        m.wake.notify_one();
    }

    // A connection borrowed from the pool for one transaction.
    class Lease {
      public:
        explicit Lease(SqliteStorage& s) : s_(s) {
            {
                std::lock_guard lock(s_.pool_mu_);
                if (!s_.idle_.empty()) {
                    c_ = std::move(s_.idle_.back());
                    s_.idle_.pop_back();
                }
            }
            // An empty pool does not make a reader wait; it opens another connection, outside the
            // lock so that others can still borrow and return theirs. The destructor of Lease
            // keeps this one as well, so the pool can grow to the largest number of reads that ran
            // at the same time, and `connections` is only its starting size.
            if (!c_) c_ = std::make_unique<Conn>(s_.file_);
        }
        ~Lease() {
            std::lock_guard lock(s_.pool_mu_);
            s_.idle_.push_back(std::move(c_));
        }
        Conn& operator*() { return *c_; }

      private:
        SqliteStorage& s_;
        std::unique_ptr<Conn> c_;
    };

    // In autocommit mode no transaction is open, for example because a failure has already ended
    // it, and a ROLLBACK would be an error of its own. An exception from the ROLLBACK is dropped
    // so that callers go on with the one that brought them here.
    static void rollback(Conn& c) {
        if (sqlite3_get_autocommit(c.db())) return;
        try {
            Stmt(c, "ROLLBACK").run();
        } catch (...) {
        }
    }

    void run_batch(const std::vector<Member*>& batch) {
        // The checkpointer takes this lock to keep writers out while it starts the log over.
        std::lock_guard writers(write_mu_);
        // Always the same connection: its page cache stays warm, where one borrowed from the pool
        // would start cold after every other connection's commit.
        Conn& c = *writer_;
        if (batch.size() == 1) {
            // Alone, a writer needs no savepoint: its refusal rolls back the transaction.
            Member& m = *batch[0];
            try {
                // IMMEDIATE takes the database's write lock at the start. Waiting for another
                // process, or giving up on it, therefore happens before the caller's function has
                // run and not at its first write.
                Stmt(c, "BEGIN IMMEDIATE").run();
                notice_other_writers(c);
                RowChanges changes;
                {
                    // Null because no earlier member shares this transaction; a batch passes the
                    // changes it has gathered so far.
                    const WriteSight sight(nullptr, &cache_);
                    ChangeWatch watch(c, changes);
                    SqliteTx tx(c, nullptr, &changes, &sight);
                    m.result = (*m.fn)(tx);
                }
                if (m.result)
                    commit(c, changes);
                else
                    Stmt(c, "ROLLBACK").run();
            } catch (...) {
                rollback(c);
                m.result = false;
                m.error = std::current_exception();
            }
            return;
        }
        try {
            Stmt(c, "BEGIN IMMEDIATE").run();
            notice_other_writers(c);
            RowChanges changes;
            // Refers to `changes`, which grows with each member that is kept. If one member raises
            // a player's score and a later one reads that player, the later one has to get the
            // raised score, which the memory does not show before the commit.
            const WriteSight sight(&changes, &cache_);
            for (Member* member : batch) {
                Member& m = *member;
                try {
                    RowChanges mine;
                    m.result = run_member(c, *m.fn, mine, sight);
                    // The notes of a refused member are thrown away, since they may describe rows
                    // that its savepoint has already put back.
                    if (m.result) changes.merge(std::move(mine));
                } catch (...) {
                    m.error = std::current_exception();
                    m.result = false;
                    // Still in the transaction: the others go on; else the failure is everybody's.
                    if (sqlite3_get_autocommit(c.db())) throw;
                }
            }
            commit(c, changes);
        } catch (...) {
            rollback(c);
            std::exception_ptr e = std::current_exception();
            // Without a commit nobody's write took place, so members that had already succeeded
            // are told of the failure too. A member that failed by itself keeps its own error,
            // which says more than the common one.
            for (Member* m : batch) {
                m->result = false;
                if (!m->error) m->error = e;
            }
        }
    }

    // The server expects to be the file's only writer; should another process write it all the same,
    // the writer's connection sees a new data version, and the memory starts again empty.
    void notice_other_writers(Conn& c) {
        // Asked only after BEGIN IMMEDIATE, when no other connection can commit any more; asked
        // earlier, a foreign commit could slip in behind the answer. The number does not change
        // for commits made on this connection, so ordinary writes leave the memory alone.
        // data_version_ starts at -1, so the first write clears the memory once.
        Stmt v(c, "PRAGMA data_version");
        const std::int64_t version = v.step() ? v.i64(0) : 0;
        if (version == data_version_) return;
        data_version_ = version;
        RowChanges unknown;
        unknown.everything = true;
        cache_.commit_begins();
        cache_.commit_published(unknown);
    }

    // The memory shows the new rows from the moment COMMIT returns; a failed one may have left
    // anything, so it forgets all.
    void commit(Conn& c, const RowChanges& changes) {
        // commit_begins comes before COMMIT, and commit_published follows on both ways out, so a
        // begun commit is also closed when COMMIT throws.
        cache_.commit_begins();
        try {
            Stmt(c, "COMMIT").run();
        } catch (...) {
            RowChanges unknown;
            unknown.everything = true;
            cache_.commit_published(unknown);
            throw;
        }
        cache_.commit_published(changes);
    }

    // The version is read under the write lock: a second server opening the same file at the same
    // moment must see the first one's migrations, not run them again.
    static void migrate(Conn& c) {
        c.exec("BEGIN IMMEDIATE");
        try {
            int have = 0;
            {
                Stmt v(c, "PRAGMA user_version");
                have = v.step() ? static_cast<int>(v.i64(0)) : 0;
            }
            // A file with more migrations than this list has been changed in ways this code does
            // not know, so it is refused and left as it is.
            if (have > static_cast<int>(kMigrations.size()))
                throw StorageError("the database is newer (schema " + std::to_string(have) +
                                   ") than this server");
            // user_version holds the number of migrations already applied. With 2 stored and 4 in
            // the list, entries 2 and 3 run and the version becomes 3, then 4. The version is part
            // of the transaction, so the ROLLBACK after a failure takes back the tables and the
            // number together.
            for (int n = have; n < static_cast<int>(kMigrations.size()); ++n) {
                c.exec(kMigrations[static_cast<std::size_t>(n)]);
                c.exec(("PRAGMA user_version = " + std::to_string(n + 1)).c_str());
            }
            c.exec("COMMIT");
        } catch (...) {
            try {
                c.exec("ROLLBACK");
            } catch (...) {
            }
            throw;
        }
    }

    // Once the database holds a player, the marker says so for every later start.
    void mark_if_players(Conn& c) {
        // marked_ saves the query once the marker is in place. A marker that cannot be written
        // completely and flushed leaves it false without an error, and the next checkpoint round
        // tries again. It needs no lock: the constructor uses it before the thread starts, and
        // after that only the checkpointer does.
        if (marked_ || !holds_players(c)) return;
        std::filesystem::path m = marker_of(file_);
        int fd = ::open(m.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::string_view text = kMarkerText;
        bool ok =
            ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
        ::close(fd);
        marked_ = ok;
    }

    // After every commit of the writer: a log grown long asks for a checkpoint at once, so that it is
    // started over while its pages are still in the page cache; a log that outgrows the cache costs
    // every commit new pages, and one cut back by journal_size_limit costs them again.
    static int log_grew(void* self, sqlite3*, const char*, int pages) {
        auto& s = *static_cast<SqliteStorage*>(self);
        // The exchange lets only the first commit that finds the log long wake the thread. Until
        // checkpoints clears the flag, later commits skip both the lock and the notification.
        if (pages >= kRestartLog && !s.log_long_.exchange(true)) {
            // Taken once, so that the checkpointer cannot miss it between its check and its wait.
            { std::lock_guard lock(s.stop_mu_); }
            s.stop_cv_.notify_all();
        }
        // Any other value would be reported as an error of the COMMIT that led here, although that
        // commit has already taken place.
        return SQLITE_OK;
    }

    // Copies the write-ahead log into the database every half second, and as soon as it holds
    // kRestartLog pages. Under steady traffic the log is never all copied at once, and SQLite starts
    // it over only when it is, so it would grow for ever: once it is long, the writers pause (on
    // write_mu_) while the pages written during the copy are copied too, and the next writer starts
    // the log from its beginning. Neither copy waits for anybody; a reader still on an old page just
    // leaves the rest for the next round.
    void checkpoints() {
        try {
            // A connection of its own, because a Conn may be used by one thread at a time and the
            // writer's is busy with commits.
            Conn c(file_);
            std::unique_lock lock(stop_mu_);
            while (true) {
                // Spaced a little: a log that a reader keeps from starting over asks after every commit.
                stop_cv_.wait_for(lock, std::chrono::milliseconds(10), [&] { return stop_; });
                // The two waits add up to the half second. Only stop_ ends the first one early,
                // while a long log also ends the second, so even when every commit asks again
                // there are about 10 ms between two rounds.
                stop_cv_.wait_for(lock, std::chrono::milliseconds(490),
                                  [&] { return stop_ || log_long_.load(); });
                if (stop_) break;
                // Has to be released before write_mu_ is taken below. A committing writer holds
                // write_mu_ when log_grew asks for stop_mu_, so keeping both here could leave the
                // two threads waiting for each other.
                lock.unlock();
                mark_if_players(c);
                int log = 0, copied = 0;
                sqlite3_wal_checkpoint_v2(c.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &copied);
                // `log` is the length of the whole log in pages, not what remains to be copied. If
                // the checkpoint could not run, SQLite leaves it at -1 and the writers are not
                // paused.
                if (log >= kRestartLog) {
                    std::lock_guard writers(write_mu_);
                    sqlite3_wal_checkpoint_v2(c.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                }
                // Cleared after the copy: the commits during it need not ask again.
                log_long_ = false;
                lock.lock();
            }
            lock.unlock();
            mark_if_players(c);
            std::lock_guard writers(write_mu_);
            // Unlike the passive rounds, TRUNCATE waits for readers to leave the log. The shorter
            // limit, 2000 ms in place of the 5000 that Conn sets, keeps a busy reader in another
            // process from holding up the shutdown for long. If it succeeds, the log is left with
            // a length of zero.
            sqlite3_busy_timeout(c.db(), 2000);
            sqlite3_wal_checkpoint_v2(c.db(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        } catch (const StorageError&) {
            // Without checkpoints the log only grows; the data stays safe in it.
        }
    }

    static constexpr int kRestartLog = 1024;  // pages, 4 MiB

    std::filesystem::path file_;
    bool marked_ = false;
    std::mutex stop_mu_;
    std::condition_variable stop_cv_;
    bool stop_ = false;
    // The writer sets this during a commit and the checkpointer clears it without holding a common
    // lock, hence the atomic.
    std::atomic<bool> log_long_{false};
    std::thread checkpointer_;
    std::mutex write_mu_;
    std::unique_ptr<Conn> writer_;  // under write_mu_
    std::mutex queue_mu_;
    // This and leading_ change only under queue_mu_. While leading_ is true, some writer is
    // running a batch or has been chosen to run the next one, and newcomers only have to join the
    // queue.
    std::vector<std::shared_ptr<Member>> queue_;
    bool leading_ = false;
    std::mutex pool_mu_;
    // The connections not lent out at the moment, under pool_mu_. Lease takes from the back and
    // returns to the back, so the one used last goes out first.
    std::vector<std::unique_ptr<Conn>> idle_;
    RowCache cache_;
    std::int64_t data_version_ = -1;  // under write_mu_
};

}  // namespace

std::unique_ptr<Storage> open_sqlite_storage(const std::filesystem::path& file, int connections,
                                             bool sync_commits) {
    // SQLite's memory statistics take a global lock on every allocation; nothing here reads them.
    static std::once_flag once;
    // sqlite3_config works only before SQLite is initialised, which opening the first connection
    // does, so it has to run ahead of the constructor below. call_once keeps a second storage in
    // the same process from trying again after that point.
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    return std::make_unique<SqliteStorage>(file, connections < 1 ? 1 : connections, sync_commits);
}

// The user_version of a database once migrate has finished with it: the number of entries in
// kMigrations, which is 4 with the list above. It grows by itself when a migration is added.
int sqlite_schema_version() {
    return static_cast<int>(kMigrations.size());
}

}  // namespace kvs
