/*
 * Stores the game in PostgreSQL: it brings the schema up to date, turns records into statements
 * and decides which writers may run side by side. A write joins a queue, and one waiting thread
 * takes the whole queue as a batch, leases a connection and hands each callback a PgTx. Batches
 * made up of own-row writers share the world lock and hold their players' rows; whatever cannot
 * finish there runs again with the lock held alone. Reads skip the queue and work on a snapshot.
 * Migrations and the schema check come before the first connection enters the pool.
 */
#include "server/storage/postgres/postgres_storage.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/postgres/pg_lane.hpp"
#include "server/storage/postgres/pg_rivals.hpp"
#include "server/storage/postgres/pg_statement.hpp"

namespace kvs {

namespace {

using pg::Conn;
using pg::Lane;
using pg::NeedsWorldLock;
using pg::PgRivals;
using pg::Stmt;

// region_map turns a region number into a range of vid values with this, so it has to agree with
// the numbering of the rows already in world_slots.
constexpr int kSlotsPerRegion = 200;

// Folded ledger entries stay this long for uploads that were on their way during the download.
constexpr std::int64_t kFoldedKeptMs = 86'400'000;

// The same steps as the SQLite schema, in PostgreSQL's words; the version is kept in schema_version.
// Each entry brings the schema from its index to index + 1. Never edit one that has shipped; add
// a new one.
const std::vector<const char*> kMigrations = {
    R"sql(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  email TEXT UNIQUE,
  arrows BIGINT NOT NULL,
  shield BIGINT NOT NULL,
  bow BIGINT NOT NULL,
  score BIGINT NOT NULL DEFAULT 0,
  alliance_id BIGINT NOT NULL DEFAULT -1,
  streak BIGINT NOT NULL DEFAULT 0,
  last_play_day BIGINT NOT NULL DEFAULT -1,
  chest_day BIGINT NOT NULL DEFAULT -1,
  created_ms BIGINT NOT NULL
);
CREATE TABLE player_keys (
  key_hash TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  bound_ms BIGINT NOT NULL,
  seq BIGSERIAL,
  PRIMARY KEY (key_hash, player_id)
);
CREATE INDEX player_keys_by_player ON player_keys(player_id);
CREATE TABLE villages (
  player_id TEXT NOT NULL REFERENCES players(id),
  vn BIGINT NOT NULL,
  gold BIGINT NOT NULL, pop BIGINT NOT NULL, sp BIGINT NOT NULL, wall BIGINT NOT NULL,
  tower BIGINT NOT NULL, level BIGINT NOT NULL, house BIGINT NOT NULL, pitch BIGINT NOT NULL,
  goldmine BIGINT NOT NULL, mine_ms BIGINT NOT NULL, pop_ms BIGINT NOT NULL, upkeep_ms BIGINT NOT NULL,
  slot BIGINT NOT NULL DEFAULT 0, x BIGINT NOT NULL DEFAULT 0, y BIGINT NOT NULL DEFAULT 0,
  vers TEXT NOT NULL DEFAULT '', ip TEXT NOT NULL DEFAULT '', updated_ms BIGINT NOT NULL,
  PRIMARY KEY (player_id, vn)
);
CREATE TABLE adjustments (
  player_id TEXT NOT NULL,
  vn BIGINT NOT NULL,
  gold BIGINT NOT NULL DEFAULT 0, pop BIGINT NOT NULL DEFAULT 0, sp BIGINT NOT NULL DEFAULT 0,
  upkeep BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (player_id, vn)
);
CREATE TABLE login_links (
  token_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL,
  key_hash TEXT NOT NULL,
  sent_ms BIGINT NOT NULL,
  expires_ms BIGINT NOT NULL,
  used BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX login_links_by_pair ON login_links(player_id, key_hash, sent_ms);
CREATE TABLE push_ids (
  reg_id TEXT PRIMARY KEY,
  key_hash TEXT NOT NULL,
  player_id TEXT NOT NULL DEFAULT '',
  name TEXT NOT NULL DEFAULT '',
  updated_ms BIGINT NOT NULL
);
CREATE TABLE questions (
  id BIGSERIAL PRIMARY KEY,
  player_id TEXT NOT NULL,
  name TEXT NOT NULL,
  text TEXT NOT NULL,
  at_ms BIGINT NOT NULL
);
CREATE TABLE usage_counts (
  flag TEXT PRIMARY KEY,
  count BIGINT NOT NULL
);
)sql",
    // Messages, the five alliances with their members, treasury and board, wars; the rally points
    // the alliances hold are the world's table, made here when the world has not made it yet.
    R"sql(
ALTER TABLE players ADD COLUMN country TEXT NOT NULL DEFAULT 'XX';
ALTER TABLE players ADD COLUMN current_vn BIGINT NOT NULL DEFAULT 1;
CREATE TABLE IF NOT EXISTS key_state (
  key_hash TEXT PRIMARY KEY,
  current_pid TEXT NOT NULL
);
CREATE TABLE messages (
  id BIGSERIAL PRIMARY KEY,
  from_pid TEXT NOT NULL,
  to_pid TEXT NOT NULL,
  text TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  read_ms BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX messages_to ON messages(to_pid, read_ms);
CREATE INDEX messages_from ON messages(from_pid, created_ms);
CREATE INDEX messages_pair ON messages(from_pid, to_pid, id);
CREATE TABLE alliance_messages (
  id BIGSERIAL PRIMARY KEY,
  alliance_id BIGINT NOT NULL,
  from_pid TEXT NOT NULL,
  from_name TEXT NOT NULL,
  text TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE INDEX alliance_messages_by_alliance ON alliance_messages(alliance_id, id);
CREATE INDEX alliance_messages_from ON alliance_messages(from_pid, created_ms);
CREATE TABLE alliances (
  id BIGINT PRIMARY KEY,
  name TEXT NOT NULL,
  colour TEXT NOT NULL,
  places BIGINT NOT NULL DEFAULT 3,
  treasury BIGINT NOT NULL DEFAULT 0,
  tick_ms BIGINT NOT NULL DEFAULT 0
);
INSERT INTO alliances (id, name, colour) VALUES
  (1, 'Blue', 'blue'), (2, 'Red', 'red'), (3, 'Green', 'green'), (4, 'Purple', 'purple'),
  (5, 'Orange', 'orange');
CREATE TABLE members (
  pid TEXT PRIMARY KEY,
  alliance_id BIGINT NOT NULL,
  position BIGINT NOT NULL,
  joined_ms BIGINT NOT NULL,
  board_read_id BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX members_by_alliance ON members(alliance_id, position);
CREATE TABLE donations (
  pid TEXT NOT NULL,
  alliance_id BIGINT NOT NULL,
  net_gold BIGINT NOT NULL DEFAULT 0,
  army BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (pid, alliance_id)
);
CREATE TABLE join_requests (
  id BIGSERIAL PRIMARY KEY,
  pid TEXT NOT NULL,
  alliance_id BIGINT NOT NULL,
  created_ms BIGINT NOT NULL,
  state TEXT NOT NULL DEFAULT 'pending'
);
CREATE INDEX join_requests_pending ON join_requests(alliance_id, state, created_ms);
CREATE INDEX join_requests_by_pid ON join_requests(pid, state);
CREATE TABLE wars (
  id BIGSERIAL PRIMARY KEY,
  att_alliance BIGINT NOT NULL,
  def_alliance BIGINT NOT NULL,
  declared_ms BIGINT NOT NULL,
  counting_from_ms BIGINT NOT NULL,
  ends_ms BIGINT NOT NULL,
  att_points BIGINT NOT NULL DEFAULT 0,
  def_points BIGINT NOT NULL DEFAULT 0,
  stake BIGINT NOT NULL,
  paid_ms BIGINT NOT NULL DEFAULT 0,
  winner BIGINT NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS rally_points (
  n BIGINT PRIMARY KEY,
  alliance_id BIGINT NOT NULL DEFAULT 0,
  owner_pid TEXT NOT NULL DEFAULT '',
  owner_name TEXT NOT NULL DEFAULT 'nobody',
  troops BIGINT NOT NULL DEFAULT 0,
  level BIGINT NOT NULL DEFAULT 0,
  income_ms BIGINT NOT NULL DEFAULT 0,
  gold_generated BIGINT NOT NULL DEFAULT 0,
  x BIGINT NOT NULL DEFAULT 0,
  y BIGINT NOT NULL DEFAULT 0
);
)sql",
    R"sql(
CREATE TABLE new_players_by_address (
  address TEXT NOT NULL,
  created_ms BIGINT NOT NULL
);
CREATE INDEX new_players_by_time ON new_players_by_address(created_ms);
CREATE TABLE login_mails (
  address_hash TEXT NOT NULL,
  sent_ms BIGINT NOT NULL
);
CREATE INDEX login_mails_by_address ON login_mails(address_hash, sent_ms);
)sql",
    R"sql(
ALTER TABLE players ADD COLUMN last_seen_ms BIGINT NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN protection_dropped BIGINT NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN last_castle_hit_ms BIGINT NOT NULL DEFAULT 0;
ALTER TABLE players ADD COLUMN dl_score BIGINT NOT NULL DEFAULT 0;
UPDATE players SET last_seen_ms = created_ms;
ALTER TABLE villages ADD COLUMN dl_gold BIGINT NOT NULL DEFAULT 0;
ALTER TABLE villages ADD COLUMN dl_popsp BIGINT NOT NULL DEFAULT 0;
ALTER TABLE villages ADD COLUMN colonised_ms BIGINT NOT NULL DEFAULT 0;
CREATE UNIQUE INDEX villages_by_slot ON villages(slot) WHERE slot > 0;
ALTER TABLE adjustments ADD COLUMN score BIGINT NOT NULL DEFAULT 0;
CREATE TABLE adjustment_entries (
  id BIGSERIAL PRIMARY KEY,
  player_id TEXT NOT NULL,
  vn BIGINT NOT NULL,
  gold BIGINT NOT NULL, pop BIGINT NOT NULL, sp BIGINT NOT NULL, upkeep BIGINT NOT NULL,
  score BIGINT NOT NULL,
  folded_ms BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX adjustment_entries_by_village ON adjustment_entries(player_id, vn, folded_ms);
CREATE TABLE world_slots (
  vid BIGINT PRIMARY KEY,
  region BIGINT NOT NULL,
  x BIGINT NOT NULL,
  y BIGINT NOT NULL
);
CREATE TABLE skeleton_houses (
  vid BIGINT PRIMARY KEY,
  pop BIGINT NOT NULL,
  skeletons BIGINT NOT NULL,
  regen_ms BIGINT NOT NULL
);
CREATE TABLE castles (
  n BIGINT PRIMARY KEY,
  next_march_ms BIGINT NOT NULL
);
CREATE TABLE marches (
  id BIGSERIAL PRIMARY KEY,
  kind TEXT NOT NULL,
  owner_pid TEXT NOT NULL,
  origin_vn BIGINT NOT NULL DEFAULT 0,
  origin_castle BIGINT NOT NULL DEFAULT 0,
  ox BIGINT NOT NULL, oy BIGINT NOT NULL, tx BIGINT NOT NULL, ty BIGINT NOT NULL,
  target TEXT NOT NULL,
  target_vn BIGINT NOT NULL,
  soldiers BIGINT NOT NULL,
  departed_ms BIGINT NOT NULL,
  arrives_ms BIGINT NOT NULL,
  armed_ms BIGINT NOT NULL DEFAULT 0,
  due_ms BIGINT NOT NULL,
  state TEXT NOT NULL DEFAULT 'marching',
  settled_by TEXT NOT NULL DEFAULT '',
  settled_ms BIGINT NOT NULL DEFAULT 0,
  la BIGINT NOT NULL DEFAULT 0, ld BIGINT NOT NULL DEFAULT 0, g BIGINT NOT NULL DEFAULT 0,
  lp BIGINT NOT NULL DEFAULT 0, damage BIGINT NOT NULL DEFAULT 0, pl BIGINT NOT NULL DEFAULT 0,
  sl BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX marches_due ON marches(state, due_ms);
CREATE INDEX marches_by_owner ON marches(owner_pid, state);
CREATE INDEX marches_by_target ON marches(target, state);
CREATE INDEX marches_by_departure ON marches(owner_pid, departed_ms);
CREATE TABLE battles (
  id BIGINT PRIMARY KEY,
  settled_ms BIGINT NOT NULL,
  kind TEXT NOT NULL,
  att_name TEXT NOT NULL, att_village BIGINT NOT NULL, att_lost BIGINT NOT NULL,
  def_name TEXT NOT NULL, def_village BIGINT NOT NULL, def_lost BIGINT NOT NULL,
  damage BIGINT NOT NULL,
  att_pid TEXT NOT NULL, def_pid TEXT NOT NULL,
  att_alliance BIGINT NOT NULL, def_alliance BIGINT NOT NULL,
  war_att_points BIGINT NOT NULL, war_def_points BIGINT NOT NULL
);
CREATE INDEX battles_by_time ON battles(settled_ms, id);
CREATE TABLE reports (
  pid TEXT NOT NULL,
  battle_id BIGINT NOT NULL,
  text TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  served_count BIGINT NOT NULL DEFAULT 0,
  seen_ms BIGINT NOT NULL DEFAULT 0,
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
// read_village reads these by position, 0 for gold up to 20 for colonised_ms, and villages_of
// appends vn as column 21. A column added here moves that index too.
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
// The order differs from that of the table, with x and y right after n; read_rally_point follows
// this list, not the table.
#define RP_COLS "n, x, y, alliance_id, owner_pid, owner_name, troops, level, income_ms, gold_generated"
// The last seven, la to sl, sit at positions 19 to 25 and are read in a loop by read_march, so
// they must stay together and in this order.
#define MARCH_COLS                                                                                      \
    "id, kind, owner_pid, origin_vn, origin_castle, ox, oy, tx, ty, target, target_vn, soldiers, "      \
    "departed_ms, arrives_ms, armed_ms, due_ms, state, settled_by, settled_ms, la, ld, g, lp, damage, " \
    "pl, sl"
// Sixteen columns, read by position 0 to 15 in read_battle; put_battle names the same columns in
// the same order.
#define BATTLE_COLS                                                                                    \
    "id, settled_ms, kind, att_name, att_village, att_lost, def_name, def_village, def_lost, damage, " \
    "att_pid, def_pid, att_alliance, def_alliance, war_att_points, war_def_points"
// Must match the field order of ReportRecord, because read_report fills the record by position.
#define REPORT_COLS "pid, battle_id, text, created_ms, served_count, seen_ms"
// Must match the field order of LoginLink, because read_link fills the record by position; used
// comes last as a number.
#define LINK_COLS "token_hash, player_id, key_hash, sent_ms, expires_ms, used"

// One open transaction as the callbacks see it. It neither begins nor ends the transaction: the
// code that builds it has sent BEGIN and decides on commit or rollback from the callback's result.
// Methods name the rows they touch to the lane before they send SQL, either one player's or the
// world's, so an exception from the lane leaves the statement unsent. key_owns, last_player_of_key
// and ledger_mark make no such call.
class PgTx : public StorageTx {
  public:
    // Only the own kind is given a player id by the callers below; read and world transactions
    // leave it empty.
    PgTx(Conn& c, Lane::Kind kind, std::string pid = {})
        : c_(c), lane_(c, kind, std::move(pid)), rivals_(c, lane_) {}

    std::optional<PlayerRecord> player(std::string_view id) override {
        lane_.player(id);
        Stmt s(c_, "SELECT " PLAYER_COLS " FROM players WHERE id = $1");
        s.bind(1, id);
        return s.step() ? std::optional(read_player(s)) : std::nullopt;
    }
    std::optional<PlayerRecord> player_by_email(std::string_view email) override {
        lane_.world();
        // The column is UNIQUE, so one row at most can match. Players without an address are
        // stored with NULL, which no comparison with = finds.
        Stmt s(c_, "SELECT " PLAYER_COLS " FROM players WHERE email = $1");
        s.bind(1, email);
        return s.step() ? std::optional(read_player(s)) : std::nullopt;
    }
    void put_player(const PlayerRecord& p) override {
        lane_.player(p.id);
        // One statement covers new and known players, and the numbered parameters serve both
        // halves. created_ms ($12) is missing from the update part, so a later save keeps the
        // creation time of the first one.
        Stmt s(c_,
               "INSERT INTO players (id, name, email, arrows, shield, bow, score, alliance_id, streak, "
               "last_play_day, chest_day, created_ms, last_seen_ms, protection_dropped, last_castle_hit_ms, "
               "dl_score) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16) "
               "ON CONFLICT(id) DO UPDATE SET name = $2, email = $3, arrows = $4, shield = $5, bow = $6, "
               "score = $7, alliance_id = $8, streak = $9, last_play_day = $10, chest_day = $11, "
               "last_seen_ms = $13, protection_dropped = $14, last_castle_hit_ms = $15, dl_score = $16");
        s.bind(1, p.id).bind(2, p.name);
        // No address becomes NULL rather than empty text: the UNIQUE constraint lets many NULLs
        // stand side by side but would refuse the second empty string. PLAYER_COLS turns NULL back
        // into empty text on reading.
        if (p.email.empty())
            s.bind_null(3);
        else
            s.bind(3, p.email);
        s.bind(4, p.arrows).bind(5, p.shield).bind(6, p.bow).bind(7, p.score).bind(8, p.alliance_id);
        s.bind(9, p.streak).bind(10, p.last_play_day).bind(11, p.chest_day).bind(12, p.created_ms);
        s.bind(13, p.last_seen_ms).bind(14, p.protection_dropped).bind(15, p.last_castle_hit_ms);
        s.bind(16, p.dl_score);
        s.run();
    }

    bool key_owns(std::string_view key_hash, std::string_view player_id) override {
        // The two columns form the primary key, so the answer is one row or none and step() alone
        // gives it.
        Stmt s(c_, "SELECT 1 FROM player_keys WHERE key_hash = $1 AND player_id = $2");
        s.bind(1, key_hash).bind(2, player_id);
        return s.step();
    }
    int players_of_key(std::string_view key_hash) override {
        lane_.world();
        Stmt s(c_, "SELECT count(*) FROM player_keys WHERE key_hash = $1");
        s.bind(1, key_hash);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }
    void bind_key(std::string_view key_hash, std::string_view player_id, std::int64_t now_ms) override {
        lane_.world();
        // Binding a pair again only renews bound_ms. The row keeps the seq it got when it was
        // first inserted.
        Stmt s(c_,
               "INSERT INTO player_keys (key_hash, player_id, bound_ms) VALUES ($1, $2, $3) "
               "ON CONFLICT(key_hash, player_id) DO UPDATE SET bound_ms = $3");
        s.bind(1, key_hash).bind(2, player_id).bind(3, now_ms);
        s.run();
    }
    std::string last_player_of_key(std::string_view key_hash) override {
        // The latest binding wins, and seq settles ties: of two players bound to the key in the
        // same millisecond with seq 3 and 4, the one with 4 is returned. An unknown key gives an
        // empty string.
        Stmt s(c_,
               "SELECT player_id FROM player_keys WHERE key_hash = $1 ORDER BY bound_ms DESC, seq DESC "
               "LIMIT 1");
        s.bind(1, key_hash);
        return s.step() ? s.text(0) : std::string();
    }

    std::optional<VillageRecord> village(std::string_view player_id, int vn) override {
        lane_.player(player_id);
        Stmt s(c_, "SELECT " VILLAGE_COLS " FROM villages WHERE player_id = $1 AND vn = $2");
        s.bind(1, player_id).bind(2, vn);
        if (!s.step()) return std::nullopt;
        return read_village(s, player_id, vn);
    }
    std::vector<VillageRecord> villages_of(std::string_view player_id) override {
        lane_.player(player_id);
        // vn comes after the shared column list, at position 21, so positions 0 to 20 still suit
        // read_village.
        Stmt s(c_, "SELECT " VILLAGE_COLS ", vn FROM villages WHERE player_id = $1 ORDER BY vn");
        s.bind(1, player_id);
        std::vector<VillageRecord> out;
        while (s.step()) out.push_back(read_village(s, player_id, static_cast<int>(s.i64(21))));
        return out;
    }
    void put_village(const VillageRecord& v) override {
        lane_.player(v.player_id);
        // The conflict clause covers only (player_id, vn). The unique index on slot is a separate
        // rule: a village put on a slot above 0 that another village holds makes this throw, while
        // slot 0 may be shared by many.
        Stmt s(
            c_,
            "INSERT INTO villages (player_id, vn, gold, pop, sp, wall, tower, level, house, pitch, goldmine, "
            "mine_ms, pop_ms, upkeep_ms, slot, x, y, vers, ip, updated_ms, dl_gold, dl_popsp, colonised_ms) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7, "
            "$8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23) "
            "ON CONFLICT(player_id, vn) DO "
            "UPDATE SET gold = $3, pop = $4, sp = $5, wall = $6, tower = $7, level = $8, house = $9, "
            "pitch = $10, goldmine = $11, mine_ms = $12, pop_ms = $13, upkeep_ms = $14, slot = $15, x = $16, "
            "y = $17, vers = $18, ip = $19, updated_ms = $20, dl_gold = $21, dl_popsp = $22, "
            "colonised_ms = $23");
        s.bind(1, v.player_id).bind(2, v.vn);
        // The order has to follow $3 to $17 in the statement and the matching array in
        // read_village. Swapping two entries would still compile and store one value in the
        // other's column.
        const std::int64_t f[] = {v.gold,   v.pop,       v.sp,    v.wall,     v.tower,
                                  v.level,  v.house,     v.pitch, v.goldmine, v.mine_ms,
                                  v.pop_ms, v.upkeep_ms, v.slot,  v.x,        v.y};
        // f[0], the gold, goes to $3 and f[14], the y, to $17; the binds after the loop carry on
        // at $18.
        for (int i = 0; i < 15; ++i) s.bind(3 + i, f[i]);
        s.bind(18, v.vers).bind(19, v.ip).bind(20, v.updated_ms);
        s.bind(21, v.dl_gold).bind(22, v.dl_popsp).bind(23, v.colonised_ms);
        s.run();
    }
    int villages_on_map(std::string_view player_id) override {
        lane_.player(player_id);
        // A village has slot 0 until it is given a place, so only those above 0 count as being on
        // the map.
        Stmt s(c_, "SELECT count(*) FROM villages WHERE player_id = $1 AND slot > 0");
        s.bind(1, player_id);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }

    Adjustment pending(std::string_view player_id, int vn) override {
        lane_.player(player_id);
        Stmt s(c_, "SELECT gold, pop, sp, upkeep, score FROM adjustments WHERE player_id = $1 AND vn = $2");
        s.bind(1, player_id).bind(2, vn);
        Adjustment a;
        // The fields are filled by position as gold, pop, sp, upkeep, score, the order of the
        // SELECT. Without a row the default Adjustment is returned.
        if (s.step()) a = {s.i64(0), s.i64(1), s.i64(2), s.i64(3), s.i64(4)};
        return a;
    }
    // Every adjustment is written twice: added to the village's running total, which pending
    // reads, and appended as an entry of its own, which folded_after can still sum after the total
    // was cleared. Both writes belong to one transaction, so the two cannot drift apart.
    void add_pending(std::string_view player_id, int vn, const Adjustment& a) override {
        lane_.player(player_id);
        // An empty adjustment leaves neither a total nor an entry behind.
        if (a.empty()) return;
        // The stored value and the new one are added in the database: with 100 gold waiting, a
        // call with -30 leaves 70. The table name in adjustments.gold is needed because a bare
        // gold would be ambiguous inside ON CONFLICT.
        Stmt s(
            c_,
            "INSERT INTO adjustments (player_id, vn, gold, pop, sp, upkeep, score) VALUES ($1, $2, $3, $4, "
            "$5, $6, $7) "
            "ON CONFLICT(player_id, vn) DO UPDATE SET gold = adjustments.gold + $3, pop = adjustments.pop + "
            "$4, "
            "sp = adjustments.sp + $5, upkeep = adjustments.upkeep + $6, score = adjustments.score + $7");
        s.bind(1, player_id).bind(2, vn).bind(3, a.gold).bind(4, a.pop).bind(5, a.sp).bind(6, a.upkeep);
        s.bind(7, a.score);
        s.run();
        // folded_ms is left at its default 0, which marks the entry as not yet part of a download.
        Stmt e(c_,
               "INSERT INTO adjustment_entries (player_id, vn, gold, pop, sp, upkeep, score) VALUES ($1, $2, "
               "$3, $4, $5, $6, $7)");
        e.bind(1, player_id).bind(2, vn).bind(3, a.gold).bind(4, a.pop).bind(5, a.sp).bind(6, a.upkeep);
        e.bind(7, a.score);
        e.run();
    }
    // Folds what was pending into a download. The total is deleted, entries folded long ago are
    // dropped, and the entries still open are stamped with the time of this fold. The stamping
    // comes last and touches only folded_ms = 0, so earlier folds keep their own time.
    void clear_pending(std::string_view player_id, int vn, std::int64_t now_ms) override {
        lane_.player(player_id);
        Stmt s(c_, "DELETE FROM adjustments WHERE player_id = $1 AND vn = $2");
        s.bind(1, player_id).bind(2, vn);
        s.run();
        // An upload built before this download's reply arrived still needs what was folded here.
        Stmt old(c_,
                 "DELETE FROM adjustment_entries WHERE player_id = $1 AND vn = $2 AND folded_ms > 0 AND "
                 "folded_ms < $3");
        // The limit is one day back: with now_ms at 200,000,000, entries folded before 113,600,000
        // go. Open entries are spared by the folded_ms > 0 condition, since their 0 would fall
        // below the limit as well.
        old.bind(1, player_id).bind(2, vn).bind(3, now_ms - kFoldedKeptMs);
        old.run();
        Stmt f(c_,
               "UPDATE adjustment_entries SET folded_ms = $3 WHERE player_id = $1 AND vn = $2 AND "
               "folded_ms = 0");
        // The stamp is at least 1, because 0 means not folded: an entry stamped 0 would be folded
        // again by the next download and missed by folded_after.
        f.bind(1, player_id).bind(2, vn).bind(3, now_ms < 1 ? 1 : now_ms);
        f.run();
    }
    std::int64_t ledger_mark() override {
        // The mark is taken over the entries of all players, not one village, and is 0 for an
        // empty table. Ids come from a sequence, so an entry inserted later gets a higher one.
        Stmt s(c_, "SELECT coalesce(max(id), 0) FROM adjustment_entries");
        return s.step() ? s.i64(0) : 0;
    }
    // Sums what was folded for a village out of entries newer than the mark. With mark 40, a
    // folded entry 41 of +10 gold counts, an open entry 42 does not, as it is still in the pending
    // total, and a folded entry 39 does not, as it is covered by the mark.
    Adjustment folded_after(std::string_view player_id, int vn, std::int64_t mark) override {
        lane_.player(player_id);
        // A sum over no rows is NULL, hence the coalesce. PostgreSQL sums BIGINT as numeric, but
        // whole numbers come back without decimals, so i64 can read them.
        Stmt s(c_,
               "SELECT coalesce(sum(gold), 0), coalesce(sum(pop), 0), coalesce(sum(sp), 0), "
               "coalesce(sum(upkeep), 0), coalesce(sum(score), 0) FROM adjustment_entries WHERE "
               "player_id = $1 AND vn = $2 AND id > $3 AND folded_ms > 0");
        s.bind(1, player_id).bind(2, vn).bind(3, mark);
        Adjustment a;
        if (s.step()) a = {s.i64(0), s.i64(1), s.i64(2), s.i64(3), s.i64(4)};
        return a;
    }

    bool name_taken(std::string_view name) override {
        lane_.world();
        // The comparison is exact, so "Anna" being taken does not make "anna" taken. A player's
        // own current name counts as taken as well.
        Stmt s(c_, "SELECT 1 FROM players WHERE name = $1 LIMIT 1");
        s.bind(1, name);
        return s.step();
    }

    std::vector<SlotRecord> slots() override {
        lane_.world();
        Stmt s(c_, "SELECT vid, region, x, y FROM world_slots ORDER BY vid");
        std::vector<SlotRecord> out;
        while (s.step())
            out.push_back({static_cast<int>(s.i64(0)), static_cast<int>(s.i64(1)), s.i64(2), s.i64(3)});
        return out;
    }
    std::optional<SlotRecord> slot(int vid) override {
        lane_.world();
        Stmt s(c_, "SELECT vid, region, x, y FROM world_slots WHERE vid = $1");
        s.bind(1, vid);
        if (!s.step()) return std::nullopt;
        return SlotRecord{static_cast<int>(s.i64(0)), static_cast<int>(s.i64(1)), s.i64(2), s.i64(3)};
    }
    void put_slot(const SlotRecord& r) override {
        lane_.world();
        // A slot put again keeps its vid and gets the new region and coordinates; villages refer
        // to it by vid and are not touched.
        Stmt s(c_,
               "INSERT INTO world_slots (vid, region, x, y) VALUES ($1, $2, $3, $4) "
               "ON CONFLICT(vid) DO UPDATE SET region = $2, x = $3, y = $4");
        s.bind(1, r.vid).bind(2, r.region).bind(3, r.x).bind(4, r.y);
        s.run();
    }
    std::vector<MapSlotView> region_map(int region) override {
        lane_.world();
        // Slots are numbered region by region, so the region is a range of the key.
        Stmt s(c_, "SELECT " SLOT_VIEW_SQL " WHERE w.vid BETWEEN $1 AND $2 ORDER BY w.vid");
        // Region 1 covers vid 1 to 200 and region 3 covers 401 to 600, both ends included, as
        // BETWEEN does. The left joins keep slots without a village in the answer, with an empty
        // pid.
        s.bind(1, (region - 1) * kSlotsPerRegion + 1).bind(2, region * kSlotsPerRegion);
        std::vector<MapSlotView> out;
        while (s.step()) out.push_back(read_slot_view(s));
        mark_marches(out);
        return out;
    }
    std::optional<MapSlotView> slot_view(int vid) override {
        lane_.world();
        Stmt s(c_, "SELECT " SLOT_VIEW_SQL " WHERE w.vid = $1");
        s.bind(1, vid);
        if (!s.step()) return std::nullopt;
        // A list of one, so that the marking of marches is written once for a single slot and for
        // a region.
        std::vector<MapSlotView> one = {read_slot_view(s)};
        mark_marches(one);
        return one[0];
    }
    // The marches on their way at villages are few: one pass over them marks every slot.
    void mark_marches(std::vector<MapSlotView>& slots) {
        // Needs no lane call of its own, as both callers have made theirs. Only attacks and castle
        // marches still under way are fetched; other kinds leave the marks alone.
        Stmt s(c_,
               "SELECT target, target_vn, kind FROM marches WHERE state = 'marching' AND kind IN ('attack', "
               "'castle')");
        // Attacks are noted by village, castle marches by player too. A castle march at village 2
        // of a player marks only village 2 as attacked, but every listed village of that player
        // gets castle_coming.
        std::set<std::pair<std::string, int>> at;
        std::set<std::string> castle_at;  // players with a castle march coming at any village
        while (s.step()) {
            at.insert({s.text(0), static_cast<int>(s.i64(1))});
            if (s.text(2) == "castle") castle_at.insert(s.text(0));
        }
        if (at.empty()) return;
        for (MapSlotView& v : slots) {
            // A slot without an owner cannot be the target of a march at a player.
            if (v.pid.empty()) continue;
            v.attacked = at.count({v.pid, v.vn}) != 0;
            v.castle_coming = castle_at.count(v.pid) != 0;
        }
    }

    std::optional<HouseRecord> house(int vid) override {
        lane_.world();
        Stmt s(c_, "SELECT pop, skeletons, regen_ms FROM skeleton_houses WHERE vid = $1");
        s.bind(1, vid);
        if (!s.step()) return std::nullopt;
        // The fields are filled by position after vid, so the SELECT has to keep the order pop,
        // skeletons, regen_ms.
        return HouseRecord{vid, s.i64(0), s.i64(1), s.i64(2)};
    }
    void put_house(const HouseRecord& h) override {
        lane_.world();
        Stmt s(c_,
               "INSERT INTO skeleton_houses (vid, pop, skeletons, regen_ms) VALUES ($1, $2, $3, $4) "
               "ON CONFLICT(vid) DO UPDATE SET pop = $2, skeletons = $3, regen_ms = $4");
        s.bind(1, h.vid).bind(2, h.pop).bind(3, h.skeletons).bind(4, h.regen_ms);
        s.run();
    }
    std::optional<CastleRecord> castle(int n) override {
        lane_.world();
        Stmt s(c_, "SELECT next_march_ms FROM castles WHERE n = $1");
        s.bind(1, n);
        // A castle that was never stored gives nullopt, which differs from one whose next_march_ms
        // is 0.
        if (!s.step()) return std::nullopt;
        return CastleRecord{n, s.i64(0)};
    }
    void put_castle(const CastleRecord& c) override {
        lane_.world();
        Stmt s(c_,
               "INSERT INTO castles (n, next_march_ms) VALUES ($1, $2) "
               "ON CONFLICT(n) DO UPDATE SET next_march_ms = $2");
        s.bind(1, c.n).bind(2, c.next_march_ms);
        s.run();
    }
    std::optional<RallyPointRecord> rally_point(int n) override {
        lane_.world();
        Stmt s(c_, "SELECT " RP_COLS " FROM rally_points WHERE n = $1");
        s.bind(1, n);
        return s.step() ? std::optional(read_rally_point(s)) : std::nullopt;
    }
    std::vector<RallyPointRecord> rally_points() override {
        lane_.world();
        Stmt s(c_, "SELECT " RP_COLS " FROM rally_points ORDER BY n");
        std::vector<RallyPointRecord> out;
        while (s.step()) out.push_back(read_rally_point(s));
        return out;
    }
    void put_rally_point(const RallyPointRecord& r) override {
        lane_.world();
        // The whole record replaces the stored one, gold_generated included. The value passed in
        // has to be built on what this transaction read, or income added in between is
        // overwritten.
        Stmt s(c_,
               "INSERT INTO rally_points (n, x, y, alliance_id, owner_pid, owner_name, troops, level, "
               "income_ms, gold_generated) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
               "ON CONFLICT(n) DO UPDATE SET x = $2, y = $3, alliance_id = $4, owner_pid = $5, "
               "owner_name = $6, troops = $7, level = $8, income_ms = $9, gold_generated = $10");
        s.bind(1, r.n).bind(2, r.x).bind(3, r.y).bind(4, r.alliance_id);
        s.bind(5, r.owner_pid).bind(6, r.owner_name).bind(7, r.troops).bind(8, r.level);
        s.bind(9, r.income_ms).bind(10, r.gold_generated);
        s.run();
    }

    // Stores a new march and returns the id the database gave it. The id, state and settlement
    // fields of the record are not sent: the row starts as 'marching' with its results at 0,
    // whatever the record says.
    std::int64_t insert_march(const MarchRecord& m) override {
        lane_.world();
        Stmt s(c_,
               "INSERT INTO marches (kind, owner_pid, origin_vn, origin_castle, ox, oy, tx, ty, target, "
               "target_vn, soldiers, departed_ms, arrives_ms, armed_ms, due_ms) VALUES ($1, $2, $3, $4, $5, "
               "$6, $7, $8, $9, $10, $11, $12, $13, $14, $15) RETURNING id");
        s.bind(1, m.kind).bind(2, m.owner_pid).bind(3, m.origin_vn).bind(4, m.origin_castle);
        s.bind(5, m.ox).bind(6, m.oy).bind(7, m.tx).bind(8, m.ty).bind(9, m.target).bind(10, m.target_vn);
        s.bind(11, m.soldiers).bind(12, m.departed_ms).bind(13, m.arrives_ms).bind(14, m.armed_ms);
        s.bind(15, m.due_ms);
        // An INSERT with RETURNING yields one row when it succeeds. Without it there would be no
        // id to return, so this stops the transaction.
        if (!s.step()) throw StorageError("postgresql: a march was not inserted");
        return s.i64(0);
    }
    std::optional<MarchRecord> march(std::int64_t id) override {
        lane_.world();
        Stmt s(c_, "SELECT " MARCH_COLS " FROM marches WHERE id = $1");
        s.bind(1, id);
        return s.step() ? std::optional(read_march(s)) : std::nullopt;
    }
    void put_march(const MarchRecord& m) override {
        lane_.world();
        // Only the arming, due and settlement fields can change after the start; route, target,
        // soldiers and arrival stay as inserted. An id that does not exist changes nothing and
        // raises no error.
        Stmt s(c_,
               "UPDATE marches SET armed_ms = $2, due_ms = $3, state = $4, settled_by = $5, settled_ms = $6, "
               "la = $7, ld = $8, g = $9, lp = $10, damage = $11, pl = $12, sl = $13 WHERE id = $1");
        s.bind(1, m.id).bind(2, m.armed_ms).bind(3, m.due_ms).bind(4, m.state).bind(5, m.settled_by);
        s.bind(6, m.settled_ms).bind(7, m.la).bind(8, m.ld).bind(9, m.g).bind(10, m.lp).bind(11, m.damage);
        s.bind(12, m.pl).bind(13, m.sl);
        s.run();
    }
    // Takes a march for settlement at most once. The update applies only while the state is
    // 'marching', so the first caller gets the row back and true, and a later one matches nothing
    // and gets false. The new state must therefore be something other than 'marching', or the
    // march could be claimed again.
    bool claim_march(std::int64_t id, std::string_view state, std::string_view settled_by,
                     std::int64_t now_ms) override {
        lane_.world();
        Stmt s(c_,
               "UPDATE marches SET state = $2, settled_by = $3, settled_ms = $4 WHERE id = $1 AND "
               "state = 'marching' RETURNING id");
        s.bind(1, id).bind(2, state).bind(3, settled_by).bind(4, now_ms);
        // Only the transaction whose update changed the row goes on to settle it.
        return s.step();
    }
    std::vector<MarchRecord> marching_of_owner(std::string_view owner_pid) override {
        lane_.world();
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE owner_pid = $1 AND state = 'marching' ORDER BY arrives_ms, id");
        s.bind(1, owner_pid);
        return read_marches(s);
    }
    std::vector<MarchRecord> marching_at(std::string_view player_id) override {
        lane_.world();
        // Limited to attacks and castle marches, unlike marching_to, which returns each kind
        // heading for the target.
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE target = $1 AND state = 'marching' AND kind IN ('attack', 'castle') "
                   "ORDER BY arrives_ms, id");
        s.bind(1, player_id);
        return read_marches(s);
    }
    std::vector<MarchRecord> marching(int limit) override {
        lane_.world();
        // The limit applies after sorting, so it keeps the marches that arrive first; id makes the
        // order fixed when arrivals coincide.
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE state = 'marching' ORDER BY arrives_ms, id LIMIT $1");
        s.bind(1, limit);
        return read_marches(s);
    }
    std::vector<MarchRecord> marching_to(std::string_view target) override {
        lane_.world();
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE target = $1 AND state = 'marching' ORDER BY arrives_ms, id");
        s.bind(1, target);
        return read_marches(s);
    }
    std::vector<MarchRecord> marching_of_castle(int n) override {
        lane_.world();
        Stmt s(c_, "SELECT " MARCH_COLS
                   " FROM marches WHERE owner_pid = $1 AND state = 'marching' ORDER BY arrives_ms, id");
        // A castle's marches carry its name in owner_pid: castle 3 is found as CASTLE3. Whoever
        // inserts such a march has to write the owner in exactly this form.
        s.bind(1, "CASTLE" + std::to_string(n));
        return read_marches(s);
    }
    std::vector<std::int64_t> due_marches(std::int64_t now_ms) override {
        lane_.world();
        // A march due exactly at now_ms is included. The order is that of due_ms, not of arrival,
        // so a caller that settles the list in turn settles the longest overdue first.
        Stmt s(c_, "SELECT id FROM marches WHERE state = 'marching' AND due_ms <= $1 ORDER BY due_ms, id");
        s.bind(1, now_ms);
        std::vector<std::int64_t> out;
        while (s.step()) out.push_back(s.i64(0));
        return out;
    }
    bool any_due(std::int64_t now_ms) override {
        lane_.world();
        // Asks only whether one exists and stops at the first, so it is the cheap question to put
        // before due_marches.
        Stmt s(c_, "SELECT 1 FROM marches WHERE state = 'marching' AND due_ms <= $1 LIMIT 1");
        s.bind(1, now_ms);
        return s.step();
    }
    int marches_sent_since(std::string_view owner_pid, std::int64_t since_ms) override {
        lane_.world();
        // Counts by departure whatever became of the march, so settled ones still count against
        // the period. The start of the period is included.
        Stmt s(c_, "SELECT count(*) FROM marches WHERE owner_pid = $1 AND departed_ms >= $2");
        s.bind(1, owner_pid).bind(2, since_ms);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }

    void put_battle(const BattleRecord& b) override {
        lane_.world();
        // The battle's id is supplied by the caller, not drawn from a sequence. Storing the same
        // id again replaces the other columns instead of failing.
        Stmt s(
            c_,
            "INSERT INTO battles (id, settled_ms, kind, att_name, att_village, att_lost, def_name, "
            "def_village, def_lost, damage, att_pid, def_pid, att_alliance, def_alliance, war_att_points, "
            "war_def_points) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16) "
            "ON CONFLICT(id) DO UPDATE SET settled_ms = $2, kind = $3, att_name = $4, att_village = $5, "
            "att_lost = $6, def_name = $7, def_village = $8, def_lost = $9, damage = $10, att_pid = $11, "
            "def_pid = $12, att_alliance = $13, def_alliance = $14, war_att_points = $15, "
            "war_def_points = $16");
        s.bind(1, b.id).bind(2, b.settled_ms).bind(3, b.kind).bind(4, b.att_name).bind(5, b.att_village);
        s.bind(6, b.att_lost).bind(7, b.def_name).bind(8, b.def_village).bind(9, b.def_lost);
        s.bind(10, b.damage).bind(11, b.att_pid).bind(12, b.def_pid).bind(13, b.att_alliance);
        s.bind(14, b.def_alliance).bind(15, b.war_att_points).bind(16, b.war_def_points);
        s.run();
    }
    std::optional<BattleRecord> battle(std::int64_t id) override {
        lane_.world();
        Stmt s(c_, "SELECT " BATTLE_COLS " FROM battles WHERE id = $1");
        s.bind(1, id);
        return s.step() ? std::optional(read_battle(s)) : std::nullopt;
    }
    std::vector<BattleRecord> battles_page(int offset, int count) override {
        lane_.world();
        Stmt s(c_,
               "SELECT " BATTLE_COLS " FROM battles ORDER BY settled_ms DESC, id DESC LIMIT $1 OFFSET $2");
        // LIMIT comes first in the statement, so count goes to $1 and offset to $2, the reverse of
        // the argument order. Offset 20 with count 10 gives the 21st to 30th newest.
        s.bind(1, count).bind(2, offset);
        std::vector<BattleRecord> out;
        while (s.step()) out.push_back(read_battle(s));
        return out;
    }
    void prune_battles(int keep) override {
        lane_.world();
        // Everything older than the keep-th newest goes; the time index finds that one at once.
        Stmt s(c_,
               "DELETE FROM battles WHERE (settled_ms, id) < (SELECT settled_ms, id FROM battles ORDER BY "
               "settled_ms DESC, id DESC LIMIT 1 OFFSET $1)");
        // With keep = 100 the offset 99 picks the 100th newest battle, and only rows before it go.
        // With fewer battles the subquery is empty, the comparison is NULL and nothing is deleted.
        // keep must be at least 1, since OFFSET refuses a negative number.
        s.bind(1, keep - 1);
        s.run();
    }
    void put_report(const ReportRecord& r) override {
        lane_.world();
        // Updating a report leaves created_ms as it was first stored, so neither its place in the
        // unseen order nor the moment prune_reports removes it moves when it is served or seen.
        Stmt s(
            c_,
            "INSERT INTO reports (pid, battle_id, text, created_ms, served_count, seen_ms) VALUES ($1, $2, "
            "$3, $4, $5, $6) ON CONFLICT(pid, battle_id) DO UPDATE SET text = $3, served_count = $5, "
            "seen_ms = $6");
        s.bind(1, r.pid).bind(2, r.battle_id).bind(3, r.text).bind(4, r.created_ms).bind(5, r.served_count);
        s.bind(6, r.seen_ms);
        s.run();
    }
    std::optional<ReportRecord> report(std::string_view pid, std::int64_t battle_id) override {
        lane_.world();
        Stmt s(c_, "SELECT " REPORT_COLS " FROM reports WHERE pid = $1 AND battle_id = $2");
        s.bind(1, pid).bind(2, battle_id);
        return s.step() ? std::optional(read_report(s)) : std::nullopt;
    }
    std::optional<ReportRecord> oldest_unseen_report(std::string_view pid) override {
        lane_.world();
        // seen_ms = 0 means not seen yet. Battle id breaks ties, so repeated calls return the same
        // report until it is marked.
        Stmt s(c_, "SELECT " REPORT_COLS
                   " FROM reports WHERE pid = $1 AND seen_ms = 0 ORDER BY created_ms, battle_id LIMIT 1");
        s.bind(1, pid);
        return s.step() ? std::optional(read_report(s)) : std::nullopt;
    }
    std::vector<ReportRecord> reports_of_battle(std::int64_t battle_id) override {
        lane_.world();
        Stmt s(c_, "SELECT " REPORT_COLS " FROM reports WHERE battle_id = $1 ORDER BY pid");
        s.bind(1, battle_id);
        std::vector<ReportRecord> out;
        while (s.step()) out.push_back(read_report(s));
        return out;
    }
    void prune_reports(std::int64_t before_ms) override {
        lane_.world();
        Stmt s(c_, "DELETE FROM reports WHERE created_ms < $1");
        s.bind(1, before_ms);
        s.run();
    }

    std::optional<LoginLink> login_link(std::string_view token_hash) override {
        lane_.world();
        Stmt s(c_, "SELECT " LINK_COLS " FROM login_links WHERE token_hash = $1");
        s.bind(1, token_hash);
        return s.step() ? std::optional(read_link(s)) : std::nullopt;
    }
    std::optional<LoginLink> newest_login_link(std::string_view player_id,
                                               std::string_view key_hash) override {
        lane_.world();
        // Several links may exist for the same player and key; only the one sent last is returned,
        // used or not.
        Stmt s(c_, "SELECT " LINK_COLS
                   " FROM login_links WHERE player_id = $1 AND key_hash = $2 "
                   "ORDER BY sent_ms DESC LIMIT 1");
        s.bind(1, player_id).bind(2, key_hash);
        return s.step() ? std::optional(read_link(s)) : std::nullopt;
    }
    void put_login_link(const LoginLink& l) override {
        lane_.world();
        // When the token hash is already stored only used changes, so marking a link as used
        // cannot move its expiry or hand it to another player or key.
        Stmt s(c_,
               "INSERT INTO login_links (token_hash, player_id, key_hash, sent_ms, expires_ms, used) "
               "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT(token_hash) DO UPDATE SET used = $6");
        s.bind(1, l.token_hash)
            .bind(2, l.player_id)
            .bind(3, l.key_hash)
            .bind(4, l.sent_ms)
            .bind(5, l.expires_ms);
        // Stored as 1 or 0 in a BIGINT column; read_link turns anything but 0 back into true.
        s.bind(6, std::int64_t{l.used ? 1 : 0});
        s.run();
    }
    void drop_expired_login_links(std::int64_t now_ms) override {
        lane_.world();
        // A link that expires exactly at now_ms is kept for the moment.
        Stmt s(c_, "DELETE FROM login_links WHERE expires_ms < $1");
        s.bind(1, now_ms);
        s.run();
    }

    std::optional<PushRecord> push(std::string_view reg_id) override {
        lane_.world();
        Stmt s(c_, "SELECT key_hash, player_id, name, updated_ms FROM push_ids WHERE reg_id = $1");
        s.bind(1, reg_id);
        if (!s.step()) return std::nullopt;
        return PushRecord{std::string(reg_id), s.text(0), s.text(1), s.text(2), s.i64(3)};
    }
    void put_push(const PushRecord& p) override {
        lane_.world();
        // reg_id is the primary key, so a registration belongs to one key and player at a time:
        // storing it again moves it to the new ones rather than adding a row.
        Stmt s(c_,
               "INSERT INTO push_ids (reg_id, key_hash, player_id, name, updated_ms) VALUES ($1, $2, $3, $4, "
               "$5) "
               "ON CONFLICT(reg_id) DO UPDATE SET key_hash = $2, player_id = $3, name = $4, updated_ms = $5");
        s.bind(1, p.reg_id).bind(2, p.key_hash).bind(3, p.player_id).bind(4, p.name).bind(5, p.updated_ms);
        s.run();
    }

    void add_question(const QuestionRecord& q) override {
        lane_.world();
        // The id is drawn from a sequence, and questions() sorts by it, which keeps them in the
        // order they were added.
        Stmt s(c_, "INSERT INTO questions (player_id, name, text, at_ms) VALUES ($1, $2, $3, $4)");
        s.bind(1, q.player_id).bind(2, q.name).bind(3, q.text).bind(4, q.at_ms);
        s.run();
    }
    std::vector<QuestionRecord> questions() override {
        lane_.world();
        Stmt s(c_, "SELECT player_id, name, text, at_ms FROM questions ORDER BY id");
        std::vector<QuestionRecord> out;
        while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.i64(3)});
        return out;
    }

    void count_usage(std::string_view flag, std::int64_t by) override {
        lane_.world();
        // The first use stores by itself, later ones add to it in the database: 7 stored and 3
        // more gives 10. The table name is needed to tell the stored count from the proposed one.
        Stmt s(c_,
               "INSERT INTO usage_counts (flag, count) VALUES ($1, $2) "
               "ON CONFLICT(flag) DO UPDATE SET count = usage_counts.count + $2");
        s.bind(1, flag).bind(2, by);
        s.run();
    }
    std::int64_t usage_count(std::string_view flag) override {
        lane_.world();
        Stmt s(c_, "SELECT count FROM usage_counts WHERE flag = $1");
        s.bind(1, flag);
        return s.step() ? s.i64(0) : 0;
    }

    RivalsTx& rivals() override { return rivals_; }

    void note_new_player(std::string_view address, std::int64_t now_ms) override {
        lane_.world();
        Stmt drop(c_, "DELETE FROM new_players_by_address WHERE created_ms < $1");
        // Each call first clears entries older than an hour, for all addresses, so the table stays
        // small without a separate job. A count over a longer period than that would come out too
        // low.
        drop.bind(1, now_ms - kHourMs).run();
        Stmt s(c_, "INSERT INTO new_players_by_address (address, created_ms) VALUES ($1, $2)");
        s.bind(1, address).bind(2, now_ms).run();
    }
    int new_players_from(std::string_view address, std::int64_t since_ms) override {
        lane_.world();
        Stmt s(c_, "SELECT count(*) FROM new_players_by_address WHERE created_ms >= $2 AND address = $1");
        // $2 stands before $1 in the statement; binding goes by number, so the order in the text
        // does not matter.
        s.bind(1, address).bind(2, since_ms);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }
    void note_login_mail(std::string_view address_hash, std::int64_t now_ms) override {
        lane_.world();
        Stmt drop(c_, "DELETE FROM login_mails WHERE sent_ms < $1");
        // Works like note_new_player, but keeps a full day, which is the longest period
        // login_mails_to can count in full.
        drop.bind(1, now_ms - kDayMs).run();
        Stmt s(c_, "INSERT INTO login_mails (address_hash, sent_ms) VALUES ($1, $2)");
        s.bind(1, address_hash).bind(2, now_ms).run();
    }
    int login_mails_to(std::string_view address_hash, std::int64_t since_ms) override {
        lane_.world();
        Stmt s(c_, "SELECT count(*) FROM login_mails WHERE address_hash = $1 AND sent_ms >= $2");
        s.bind(1, address_hash).bind(2, since_ms);
        return s.step() ? static_cast<int>(s.i64(0)) : 0;
    }

  private:
    static constexpr std::int64_t kHourMs = 3'600'000;
    static constexpr std::int64_t kDayMs = 24 * kHourMs;

    // Reads one row of PLAYER_COLS from the statement's current position, so step() must have
    // returned true. The indexes follow that list: 0 is id, 3 is arrows, 15 is dl_score.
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
    // VILLAGE_COLS holds neither the player nor, at a position read here, the village number, so
    // both come from the caller.
    static VillageRecord read_village(const Stmt& s, std::string_view player_id, int vn) {
        VillageRecord v;
        v.player_id = std::string(player_id);
        v.vn = vn;
        // Pointers to the fields in the order of columns 0 to 14, the counterpart of the value
        // array in put_village.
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
    static MapSlotView read_slot_view(const Stmt& s) {
        MapSlotView v;
        v.vid = static_cast<int>(s.i64(0));
        v.x = s.i64(1);
        v.y = s.i64(2);
        // Empty when no village stands on the slot. The joined columns then bring their defaults:
        // vn 0, an empty name, alliance -1 and main_level -1. The march marks are not columns;
        // mark_marches sets them afterwards.
        v.pid = s.text(3);
        v.vn = static_cast<int>(s.i64(4));
        v.name = s.text(5);
        v.alliance_id = s.i64(6);
        // The level of the player's village 1, whichever village is on this slot: for village 2 at
        // level 3 with village 1 at level 7, main_level is 7 and level is 3.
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
        // Column 19 is la and column 25 is sl, the order in which MARCH_COLS ends.
        std::int64_t* f[] = {&m.la, &m.ld, &m.g, &m.lp, &m.damage, &m.pl, &m.sl};
        for (int i = 0; i < 7; ++i) *f[i] = s.i64(19 + i);
        return m;
    }
    // Takes the statement by non-const reference because stepping moves it; the caller binds
    // first, and the first step runs it. No rows gives an empty list.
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
        // Positional: pid, battle id, text, created, served count, seen.
        return ReportRecord{s.text(0), s.i64(1), s.text(2), s.i64(3), s.i64(4), s.i64(5)};
    }
    static LoginLink read_link(const Stmt& s) {
        return LoginLink{s.text(0), s.text(1), s.text(2), s.i64(3), s.i64(4), s.i64(5) != 0};
    }

    Conn& c_;
    // Members are built in the order declared. rivals_ keeps a reference to this lane, so the lane
    // has to come first.
    Lane lane_;
    PgRivals rivals_;
};

// Advisory locks, one set per schema so that two games in one database keep apart: every world
// writer holds the first alone for its transaction and writers of players' own rows hold it shared, the
// background round's process holds the second for as long as it lives, migrations the third.
#define KV_LOCK_KEY(n) "hashtext(coalesce(current_schema(), '')), " #n
// The lock belongs to the transaction, so COMMIT and ROLLBACK both release it and no unlock is
// sent. It waits for all other holders, shared ones included, of every process on this schema.
constexpr const char* kBeginWrite = "BEGIN; SELECT pg_advisory_xact_lock(" KV_LOCK_KEY(1) ")";
// Shared holders do not block each other, but the exclusive request in kBeginWrite waits until the
// last of them is gone, and they wait while it is held.
constexpr const char* kBeginOwn = "BEGIN; SELECT pg_advisory_xact_lock_shared(" KV_LOCK_KEY(1) ")";
// This one belongs to the session and does not wait: it answers true or false at once, and ending
// a transaction does not release it.
constexpr const char* kTrySweepLock = "SELECT pg_try_advisory_lock(" KV_LOCK_KEY(2) ")";
// Has to be sent on the connection that took the lock; another session cannot release it.
constexpr const char* kSweepUnlock = "SELECT pg_advisory_unlock(" KV_LOCK_KEY(2) ")";
constexpr const char* kBeginMigrate = "BEGIN; SELECT pg_advisory_xact_lock(" KV_LOCK_KEY(3) ")";
#undef KV_LOCK_KEY

// This schema exists only inside the transaction of missing_schema, which is rolled back, so it is
// not left in the database.
constexpr const char* kProbeSchema = "kv_schema_probe";

// Called while another error is on its way, so it throws nothing and ignores the server's answer.
// Without an open transaction it sends nothing. On a dead connection the attempt fails, and the
// lease drops that connection later.
void rollback(Conn& c) {
    if (PQtransactionStatus(c.raw()) == PQTRANS_IDLE) return;
    PGresult* r = PQexec(c.raw(), "ROLLBACK");
    PQclear(r);
}

// COMMIT of a transaction that failed underway answers ROLLBACK; that is no success.
void commit(Conn& c) {
    PGresult* r = PQexec(c.raw(), "COMMIT");
    // The status of the result is good in both cases; only the command tag tells COMMIT from
    // ROLLBACK. This also catches a callback that swallowed the error of a failed statement
    // outside a savepoint.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(r), "COMMIT") == 0;
    PQclear(r);
    if (!ok) throw StorageError("postgresql: the transaction did not commit");
}

// Lists (table, column) pairs of a schema, or of the current one when schema is null.
// information_schema shows only columns the account has some access to, so a table it may not
// touch looks as if it were absent.
std::vector<std::pair<std::string, std::string>> columns_in(Conn& c, const char* schema) {
    Stmt s(c,
           "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = "
           "coalesce($1, current_schema()) ORDER BY table_name, ordinal_position");
    if (schema)
        s.bind(1, std::string_view(schema));
    else
        s.bind_null(1);
    std::vector<std::pair<std::string, std::string>> out;
    while (s.step()) out.emplace_back(s.text(0), s.text(1));
    return out;
}

// A table or column the migrations make but the database lacks: a request would meet it as a 500.
// The migrations run once more in a schema of their own that is rolled back; an account that may
// not make one skips the check.
std::string missing_schema(Conn& c) {
    std::vector<std::pair<std::string, std::string>> want;
    try {
        c.exec("BEGIN");
        c.exec((std::string("CREATE SCHEMA ") + kProbeSchema).c_str());
        // The migrations name their tables without a schema, so this sends them to the probe.
        // LOCAL ends with the transaction, and the connection goes back to its usual path.
        c.exec((std::string("SET LOCAL search_path = ") + kProbeSchema).c_str());
        // All of them run from the start, whatever version the real tables have, so the outcome is
        // the schema this server expects.
        for (const char* m : kMigrations) c.exec(m);
        want = columns_in(c, kProbeSchema);
        // The pairs are already copied, so the probe can go before the comparison starts.
        rollback(c);
    } catch (const StorageError&) {
        rollback(c);
        // Returning no gap lets the server start: failing to build the probe says nothing about
        // the real tables.
        return "";
    }
    // Uses the statement that was prepared inside the probe's transaction. Prepared statements
    // outlive a rollback, so the cached name is still good.
    auto have = columns_in(c, nullptr);
    for (const auto& wanted : want) {
        // Named apart from the pair: a lambda may not capture a structured binding in every compiler.
        const std::string& table = wanted.first;
        // Both parts have to match. When ("players", "dl_score") is not found but another column
        // of players is, the message names the missing column; with no such table at all it says
        // the table is missing. Extra tables and columns in the database go unreported.
        if (std::find(have.begin(), have.end(), wanted) == have.end())
            return "table " + table +
                   (std::any_of(have.begin(), have.end(), [&](auto& h) { return h.first == table; })
                        ? " lacks column " + wanted.second
                        : " is missing");
    }
    return "";
}

// The version is read under the migration lock: a second server starting at the same moment waits
// and then sees the first one's migrations instead of running them again.
void migrate(Conn& c) {
    // PostgreSQL can roll back table changes, so everything up to the commit, version number
    // included, is stored as a whole or not at all.
    c.exec(kBeginMigrate);
    try {
        bool fresh = false;
        {
            // to_regclass gives NULL for an unknown table instead of an error; an error here would
            // spoil the transaction that the migrations need.
            Stmt t(c, "SELECT to_regclass('schema_version') IS NULL");
            // Booleans arrive as the text "t" or "f", which i64 would read as 0 either way.
            fresh = t.step() && t.text(0) == "t";
        }
        if (fresh) {
            try {
                c.exec(
                    "CREATE TABLE schema_version (version BIGINT NOT NULL); INSERT INTO schema_version "
                    "VALUES (0)");
            } catch (const StorageError& e) {
                throw StorageError(std::string("the database holds no schema and this account cannot make "
                                               "it (") +
                                   e.what() + ")");
            }
        }
        std::int64_t have = 0;
        {
            Stmt v(c, "SELECT version FROM schema_version");
            // An empty table does not say which migrations have run, and guessing 0 would run them
            // over existing tables, so starting stops here.
            if (!v.step()) throw StorageError("the database's schema_version table is empty");
            have = v.i64(0);
        }
        const auto want = static_cast<std::int64_t>(kMigrations.size());
        // Steps taken by a newer server are unknown here, so this one refuses to work on them.
        if (have > want)
            throw StorageError("the database is newer (schema " + std::to_string(have) +
                               ") than this server (schema " + std::to_string(want) + ")");
        // At version 2 with four entries this runs index 2 and stores 3, then index 3 and stores
        // 4. At the current version the loop does nothing.
        for (std::int64_t n = have; n < want; ++n) {
            c.exec(kMigrations[static_cast<std::size_t>(n)]);
            Stmt u(c, "UPDATE schema_version SET version = $1");
            u.bind(1, n + 1).run();
        }
        // Also frees the migration lock; a server waiting for it reads the version only after
        // that.
        commit(c);
    } catch (...) {
        rollback(c);
        throw;
    }
}

// Three groups of state, each under a mutex of its own: the queue of writers, the pool of
// connections and the connection that holds the sweep lock. It has to outlive its calls, since
// waiting writers and leases keep pointers into it.
class PostgresStorage : public Storage {
  public:
    // When connecting, migrating or checking throws, no storage object comes into being. The first
    // connection is kept for the pool, so it counts as open from the start.
    PostgresStorage(std::string url, int connections) : url_(std::move(url)), max_(connections) {
        auto c = std::make_unique<Conn>(url_);
        migrate(*c);
        if (std::string gap = missing_schema(*c); !gap.empty())
            throw StorageError("the database does not match this server: " + gap);
        idle_.push_back(std::move(c));
        open_ = 1;
    }

    // A server that stops hands the rounds over at once rather than when its connection is gone.
    ~PostgresStorage() override {
        // Without the lock there is nothing to hand over.
        if (!lead_ || !leading_) return;
        try {
            lead_->exec(kSweepUnlock);
        } catch (const StorageError&) {
            // Closing the connection frees the lock all the same.
        }
    }

    // Writers of every process on the database take turns on one lock, so each sees all that the
    // one before it committed: a rule read and then written (a tick counted up to now, a war paid,
    // a castle sent out) runs once however many processes ask at the same moment. Writers of one
    // player's own rows share that lock among themselves and hold their player's row, so they run
    // side by side and never beside a world writer. Within a process, writers that arrive while
    // batches run wait together; the next of them runs them all in one transaction, each under a
    // savepoint of its own, so the locks are taken and the commit flushed once for the lot.
    bool write(const std::function<bool(StorageTx&)>& fn) override { return queue_up(fn, nullptr); }
    bool write_own(std::string_view pid, const std::function<bool(StorageTx&)>& fn) override {
        // The queue holds a pointer to this copy. queue_up returns only after the callback's batch
        // is over, so the string lives long enough.
        const std::string own(pid);
        return queue_up(fn, &own);
    }

    // Runs beside the writers without queueing or taking an advisory lock. A lease is still
    // needed, so a read waits while all connections are lent out.
    void read(const std::function<void(StorageTx&)>& fn) override {
        Lease lease(*this);
        Conn& c = *lease;
        try {
            // At this level all statements of the callback see the same snapshot, so a record read
            // early fits one read late even while writers commit in between.
            c.exec("BEGIN ISOLATION LEVEL REPEATABLE READ");
            PgTx tx(c, Lane::Kind::read);
            fn(tx);
            // Ends the transaction, and throws if a statement failed and the callback kept quiet
            // about it, so such a read does not pass for a good one.
            commit(c);
        } catch (...) {
            rollback(c);
            throw;
        }
    }

    // The lock is the session's: it stays with this process until its connection ends, and then the
    // next process that asks takes the rounds over.
    bool lead_sweeps() override {
        std::lock_guard lock(lead_mu_);
        try {
            // A session that has ended has lost the lock with it, so the connection is thrown away
            // and a new one asks afresh.
            if (lead_ && !lead_->ok()) lead_.reset();
            if (!lead_) {
                lead_ = std::make_unique<Conn>(url_);
                // A new session holds no lock, whatever the one before it held.
                leading_ = false;
            }
            // Asked only while not leading. PostgreSQL counts repeated locks of one session, so
            // asking again would succeed and then need as many unlocks.
            if (!leading_) {
                Stmt s(*lead_, kTrySweepLock);
                leading_ = s.step() && s.text(0) == "t";
            }
        } catch (const StorageError&) {
            // The state of the connection is unclear, so it is closed, which frees a lock it may
            // have held, and the answer is no. The next call starts over with a new connection.
            lead_.reset();
            leading_ = false;
        }
        return leading_;
    }

  private:
    // Batches of one process run side by side as those of several processes do: the world lock and
    // the players' rows keep them apart.
    static constexpr int kBatchesAtOnce = 4;

    // One waiting writer. It lives on the stack of its own queue_up call, and the queue and the
    // batch hold plain pointers to it, so that call must not return before done is set. taken and
    // done change under queue_mu_; result and error are written by the thread that runs the batch
    // and read by the owner after done.
    struct Member {
        // Points to the caller's function, which may be run by another waiting thread, and twice
        // when the first run in the own lane does not hold.
        const std::function<bool(StorageTx&)>* fn = nullptr;
        // Null for a world writer; one such member is enough to send its whole batch to the world
        // lock.
        const std::string* own = nullptr;  // the player whose rows alone it writes, if so
        bool result = false;
        bool taken = false;  // in a batch that runs
        bool done = false;
        // Carries a failure from the thread that ran the batch to the one that asked, where it is
        // thrown again.
        std::exception_ptr error;
        std::condition_variable wake;
    };

    // Blocks until the callback has run. Whichever waiter finds room first becomes the leader,
    // takes everything queued and runs it; the others sleep until their batch is done or they lead
    // one themselves.
    bool queue_up(const std::function<bool(StorageTx&)>& fn, const std::string* own) {
        Member me;
        me.own = own;
        me.fn = &fn;
        std::unique_lock lock(queue_mu_);
        queue_.push_back(&me);
        while (!me.done) {
            // A taken writer waits for its leader; an untaken one waits for one of the four
            // places. The loop checks again after each waking, so a wake-up without cause does no
            // harm.
            if (me.taken || batches_running_ >= kBatchesAtOnce) {
                me.wake.wait(lock);
                continue;
            }
            ++batches_running_;
            std::vector<Member*> batch;
            // This writer is still in the queue, as it was not taken, so its own batch contains
            // it. If five writers queued while four batches ran, the first of them to wake runs
            // all five.
            batch.swap(queue_);
            // Marked before the mutex is released, so a member that wakes early does not start a
            // batch of its own.
            for (Member* m : batch) m->taken = true;
            // The database work is done without the mutex: new writers can queue meanwhile and
            // other batches can start.
            lock.unlock();
            run_batch(batch);
            lock.lock();
            --batches_running_;
            // Each waiter is woken by name: its batch is done, or it leads the next one.
            for (Member* m : batch) {
                // Set and signalled under the mutex. The owner cannot leave queue_up, and destroy
                // the condition variable, until the mutex is free again.
                m->done = true;
                if (m != &me) m->wake.notify_one();
            }
            // A place has just come free. The head of the queue is woken and takes along everyone
            // who is queued behind it.
            if (!queue_.empty()) queue_.front()->wake.notify_one();
        }
        if (me.error) std::rethrow_exception(me.error);
        return me.result;
    }

    void run_batch(const std::vector<Member*>& batch) {
        // Mixed batches run under the world lock as a whole; only one made up of own-row writers
        // can use the shared lane.
        if (!std::all_of(batch.begin(), batch.end(), [](const Member* m) { return m->own != nullptr; })) {
            run_world(batch);
            return;
        }
        // run_own has ended its transaction and given its connection back by now. Asking for the
        // exclusive lock while still holding the shared one on another connection would wait for
        // itself.
        if (auto again = run_own(batch); !again.empty()) run_world(again);
    }

    // Each writer's player row is locked up front, skipping rows another batch holds: two batches
    // waiting on each other's rows would close a circle.
    // Writers whose row was taken, whose player is new, or who reached past their own rows are rolled
    // back and returned, to run again under the world lock.
    std::vector<Member*> run_own(const std::vector<Member*>& batch) {
        Lease lease(*this);
        Conn& c = *lease;
        std::vector<Member*> runs;
        std::vector<Member*> again;
        // Becomes true once a writer has accepted its changes; if none does, there is nothing to
        // commit.
        bool keep = false;
        try {
            c.exec(kBeginOwn);
            {
                // The rows stay locked until the transaction ends. Two writers for the same player
                // in one batch both find their id here and run one after the other, the second
                // seeing the first one's changes.
                Stmt s(c, "SELECT id FROM players WHERE id = ANY($1::text[]) FOR UPDATE SKIP LOCKED");
                s.bind(1, id_array(batch));
                std::set<std::string, std::less<>> held;
                while (s.step()) held.insert(s.text(0));
                for (Member* m : batch) (held.count(*m->own) ? runs : again).push_back(m);
            }
            // Decided by the writers that run here, not by the size of the batch: one runner needs
            // no savepoint even if others were put aside.
            const bool alone = runs.size() == 1;
            for (Member* m : runs) {
                try {
                    if (!alone) c.exec("SAVEPOINT member");
                    PgTx tx(c, Lane::Kind::own, *m->own);
                    m->result = (*m->fn)(tx);
                    // ROLLBACK TO undoes the work but keeps the savepoint, so a RELEASE follows in
                    // both cases. A lone writer that refuses is undone by the rollback further
                    // down.
                    if (!alone) c.exec(m->result ? "RELEASE member" : "ROLLBACK TO member; RELEASE member");
                    keep = keep || m->result;
                } catch (...) {
                    // Past its rows, or refused by a key another writer just stored: the world lane
                    // meets what a lone writer would.
                    m->result = false;
                    // No error is recorded yet, since the second run under the world lock decides
                    // what the caller hears.
                    again.push_back(m);
                    // Without a savepoint, or without a connection, only the whole transaction can
                    // be given up; the outer handler does that.
                    if (alone || !c.ok()) throw;
                    c.exec("ROLLBACK TO member; RELEASE member");
                }
            }
        } catch (...) {
            // Nothing of the batch is stored yet: all of it runs again.
            rollback(c);
            // Writers that had already succeeded lose their work in the rollback, so their true
            // results must not stand. Returning the whole batch also covers those that were put
            // aside earlier.
            for (Member* m : batch) m->result = false;
            return batch;
        }
        // Reached when each runner refused or was put aside, or when no row could be locked.
        if (!keep) {
            rollback(c);
            return again;
        }
        try {
            commit(c);
        } catch (...) {
            // A failed commit is reported and not run again: the server may have stored the
            // changes even if its answer was lost, and a second run would apply them twice.
            rollback(c);
            std::exception_ptr e = std::current_exception();
            for (Member* m : runs) {
                // Writers put aside had no part in this commit; they still get their run under the
                // world lock.
                if (std::find(again.begin(), again.end(), m) != again.end()) continue;
                m->result = false;
                m->error = e;
            }
        }
        return again;
    }

    // The ids as a PostgreSQL array literal, each quoted.
    static std::string id_array(const std::vector<Member*>& batch) {
        std::string out = "{";
        for (const Member* m : batch) {
            if (out.size() > 1) out += ',';
            out += '"';
            // Quotes and backslashes get a backslash: the ids a"b and c become {"a\"b","c"}. The
            // quotes around each id keep commas and braces inside it from being read as part of
            // the array.
            for (char ch : *m->own) {
                if (ch == '"' || ch == '\\') out += '\\';
                out += ch;
            }
            out += '"';
        }
        return out + "}";
    }

    // Runs a batch with the world to itself. Unlike in run_own there is no further lane behind it,
    // so an exception from a callback is kept for the caller that passed it in.
    void run_world(const std::vector<Member*>& batch) {
        Lease lease(*this);
        Conn& c = *lease;
        try {
            // One wait for the lock and one commit serve the whole batch. Each member sees the
            // changes of those that ran before it.
            c.exec(kBeginWrite);
            for (Member* m : batch) {
                // Alone, a writer needs no savepoint: its refusal rolls the transaction back.
                const bool alone = batch.size() == 1;
                try {
                    if (!alone) c.exec("SAVEPOINT member");
                    PgTx tx(c, Lane::Kind::world);
                    m->result = (*m->fn)(tx);
                    // A refusal takes back only that writer's changes; those accepted earlier in
                    // the batch stay.
                    if (!alone) c.exec(m->result ? "RELEASE member" : "ROLLBACK TO member; RELEASE member");
                } catch (...) {
                    m->result = false;
                    m->error = std::current_exception();
                    // A failed statement spoils the transaction only back to the savepoint.
                    if (alone || !c.ok()) throw;
                    c.exec("ROLLBACK TO member; RELEASE member");
                }
            }
            // In a batch of several the refusals are already undone at their savepoints, so
            // committing stores just what was accepted, which may be nothing.
            if (batch.size() == 1 && !batch[0]->result)
                rollback(c);
            else
                commit(c);
        } catch (...) {
            rollback(c);
            std::exception_ptr e = std::current_exception();
            for (Member* m : batch) {
                m->result = false;
                // A writer whose own callback failed keeps that error; the others get the one that
                // brought the batch down. Results that were true are withdrawn, as nothing of
                // theirs was stored.
                if (!m->error) m->error = e;
            }
        }
    }

    // A connection borrowed from the pool for one transaction; at most max_ are open at once.
    class Lease {
      public:
        // Takes an idle connection, or opens one if fewer than max_ are open, or waits. A thread
        // that holds a lease and asks for a second could wait for itself when the pool is small.
        explicit Lease(PostgresStorage& s) : s_(s) {
            std::unique_lock lock(s_.pool_mu_);
            s_.pool_cv_.wait(lock, [&] { return !s_.idle_.empty() || s_.open_ < s_.max_; });
            if (!s_.idle_.empty()) {
                // The connection returned last is used first, along with the statements it has
                // already prepared.
                c_ = std::move(s_.idle_.back());
                s_.idle_.pop_back();
                return;
            }
            // The place is counted before connecting and the mutex released after it, so a slow
            // connection holds up nobody and no other lease can go past the limit meanwhile.
            ++s_.open_;
            lock.unlock();
            try {
                c_ = std::make_unique<Conn>(s_.url_);
            } catch (...) {
                // The destructor does not run when the constructor throws, so the counted place is
                // given back here; c_ is still empty, which lowers open_.
                give_back();
                throw;
            }
        }
        ~Lease() { give_back(); }
        Conn& operator*() { return *c_; }

      private:
        void give_back() {
            {
                std::lock_guard lock(s_.pool_mu_);
                // A connection the server dropped is not kept: the next lease opens a new one.
                if (c_ && c_->ok())
                    s_.idle_.push_back(std::move(c_));
                else
                    --s_.open_;
            }
            // One place has come free, either as an idle connection or as room for a new one, so
            // one waiter is enough.
            s_.pool_cv_.notify_one();
        }
        PostgresStorage& s_;
        std::unique_ptr<Conn> c_;
    };

    std::string url_;
    // The limit for leased and idle connections together. The connection in lead_ is not counted,
    // so a process can have one more than this.
    int max_;
    // Guards the queue, the number of running batches and the taken and done marks of the members.
    std::mutex queue_mu_;
    std::vector<Member*> queue_;
    int batches_running_ = 0;
    // Guards idle_ and open_. It is not held while a connection is in use or being opened.
    std::mutex pool_mu_;
    std::condition_variable pool_cv_;
    std::vector<std::unique_ptr<Conn>> idle_;
    // Connections in idle_ plus those lent out or just being opened.
    int open_ = 0;
    std::mutex lead_mu_;
    // Kept apart from the pool because the sweep lock lives as long as its session: a pooled
    // connection is lent out and may be dropped by any lease.
    std::unique_ptr<Conn> lead_;
    bool leading_ = false;
};

}  // namespace

// Checks the URL without connecting. nullopt means it can be used; otherwise the text says what to
// change.
std::optional<std::string> postgres_url_problem(const std::string& url) {
    // libpq also accepts "host=... dbname=..." strings, which would parse below, so the form is
    // checked first.
    if (!url.starts_with("postgresql://") && !url.starts_with("postgres://"))
        return "the database must be a postgresql:// URL";
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(url.c_str(), &err);
    if (!opts) {
        std::string msg = err ? err : "out of memory";
        // The text belongs to libpq and needs its own free function; it was copied just before,
        // and freeing null is allowed.
        PQfreemem(err);
        while (!msg.empty() && msg.back() == '\n') msg.pop_back();
        return "the database URL cannot be read: " + msg;
    }
    bool password = false;
    // The list holds every option libpq knows and ends with a null keyword. Only those given in
    // the URL have a value, so a password set in PGPASSWORD is not found here, and an empty one
    // counts as none.
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (std::strcmp(o->keyword, "password") == 0 && o->val && *o->val) password = true;
    // Frees the strings the loop looked at, so it comes after the loop; the result was reduced to
    // a bool.
    PQconninfoFree(opts);
    if (password)
        return "the database URL holds a password: leave it out and put it in PGPASSWORD or a password file "
               "(~/.pgpass, or the file PGPASSFILE names)";
    return std::nullopt;
}

std::unique_ptr<Storage> open_postgres_storage(const std::string& url, int connections) {
    if (auto problem = postgres_url_problem(url)) throw StorageError(*problem);
    // At least one connection: with a limit of 0, a lease could not replace the first connection
    // once it was dropped and would wait forever.
    return std::make_unique<PostgresStorage>(url, connections < 1 ? 1 : connections);
}

int postgres_schema_version() {
    // The version equals the number of migrations, 4 with the list above, so adding an entry
    // raises it without a second place to edit.
    return static_cast<int>(kMigrations.size());
}

}  // namespace kvs
