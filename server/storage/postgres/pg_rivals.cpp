/*
 * Stores alliances, wars, messages, donations and join requests, and gathers the ranking, through
 * SQL on one connection. Methods on shared tables mostly ask lane_.world() first, so an own-lane
 * writer is stopped by NeedsWorldLock before the SQL runs and can start again under the world
 * lock. Methods on one player's settings ask for that player alone. Results are read by column
 * position, so a SELECT list and the code that builds its record must change together. Nothing
 * commits here; that is left to the caller's transaction.
 */
#include "server/storage/postgres/pg_rivals.hpp"

#include <unordered_map>

namespace kvs::pg {

namespace {

// read_member takes the columns in this order. A query using them must alias members as m and
// players as p. The coalesce gives a member without a player row an empty name in place of a null.
#define MEMBER_COLS "m.pid, coalesce(p.name, ''), m.alliance_id, m.position, m.joined_ms, m.board_read_id"
// The order must match both the positions in read_war and the field order of WarRecord, which is
// filled as an aggregate. Most columns are integers, so a swap would compile and go unnoticed.
#define WAR_COLS                                                                                       \
    "id, att_alliance, def_alliance, declared_ms, counting_from_ms, ends_ms, att_points, def_points, " \
    "stake, paid_ms, winner"

MemberRecord read_member(const Stmt& s) {
    return MemberRecord{s.text(0), s.text(1), s.i64(2), s.i64(3), s.i64(4), s.i64(5)};
}

WarRecord read_war(const Stmt& s) {
    return WarRecord{s.i64(0), s.i64(1), s.i64(2), s.i64(3), s.i64(4), s.i64(5),
                     s.i64(6), s.i64(7), s.i64(8), s.i64(9), s.i64(10)};
}

// Expects id, sender id, sender name, text and time, in that order. Private messages and the
// alliance board share it, so both queries must keep this shape.
std::vector<MessageRow> read_messages(Stmt& s) {
    std::vector<MessageRow> out;
    while (s.step()) out.push_back({s.i64(0), s.text(1), s.text(2), s.text(3), s.i64(4)});
    return out;
}

}  // namespace

// A player without a row is taken to be in village 1.
int PgRivals::current_village(std::string_view pid) {
    lane_.player(pid);
    Stmt s(c_, "SELECT current_vn FROM players WHERE id = $1");
    s.bind(1, pid);
    return s.step() ? static_cast<int>(s.i64(0)) : 1;
}

// The second condition skips the update when the value is already set, which spares PostgreSQL a
// new row version. An unknown pid changes nothing, as no row is created here.
void PgRivals::set_current_village(std::string_view pid, int vn) {
    lane_.player(pid);
    Stmt s(c_, "UPDATE players SET current_vn = $2 WHERE id = $1 AND current_vn != $2");
    s.bind(1, pid).bind(2, std::int64_t{vn});
    s.run();
}

// Gives "XX" for an id that has no player row.
std::string PgRivals::country(std::string_view pid) {
    lane_.player(pid);
    Stmt s(c_, "SELECT country FROM players WHERE id = $1");
    s.bind(1, pid);
    return s.step() ? s.text(0) : std::string("XX");
}

// Like set_current_village, writes only when the value differs.
void PgRivals::set_country(std::string_view pid, std::string_view cc) {
    lane_.player(pid);
    Stmt s(c_, "UPDATE players SET country = $2 WHERE id = $1 AND country != $2");
    s.bind(1, pid).bind(2, cc);
    s.run();
}

// An empty result means that no row exists for the key.
std::string PgRivals::current_pid_of_key(std::string_view key_hash) {
    Stmt s(c_, "SELECT current_pid FROM key_state WHERE key_hash = $1");
    s.bind(1, key_hash);
    return s.step() ? s.text(0) : std::string();
}

// Creates the key's row or points it at another player. The condition on the conflict branch
// leaves the row alone when the player is the same.
void PgRivals::set_current_pid_of_key(std::string_view key_hash, std::string_view pid) {
    lane_.world();
    Stmt s(c_,
           "INSERT INTO key_state (key_hash, current_pid) VALUES ($1, $2) "
           "ON CONFLICT(key_hash) DO UPDATE SET current_pid = $2 WHERE key_state.current_pid != $2");
    s.bind(1, key_hash).bind(2, pid);
    s.run();
}

// Saves the message, then trims the pair's thread, counting both directions together. With
// keep_per_pair 50, OFFSET 50 lands on the 51st newest message, which is deleted along with the
// older ones. With 50 or fewer the subquery gives null, the comparison is not true and nothing is
// deleted. Age goes by id, not by created_ms.
void PgRivals::add_message(std::string_view from, std::string_view to, std::string_view text,
                           std::int64_t now_ms, int keep_per_pair) {
    lane_.world();
    {
        Stmt s(c_, "INSERT INTO messages (from_pid, to_pid, text, created_ms) VALUES ($1, $2, $3, $4)");
        s.bind(1, from).bind(2, to).bind(3, text).bind(4, now_ms);
        s.run();
    }
    // Only the newest of a pair are kept: older ones could never be shown again.
    Stmt s(c_,
           "DELETE FROM messages WHERE ((from_pid = $1 AND to_pid = $2) OR (from_pid = $2 AND to_pid = $1)) "
           "AND id <= (SELECT id FROM messages WHERE (from_pid = $1 AND to_pid = $2) OR "
           "(from_pid = $2 AND to_pid = $1) ORDER BY id DESC LIMIT 1 OFFSET $3)");
    s.bind(1, from).bind(2, to).bind(3, std::int64_t{keep_per_pair});
    s.run();
}

// A read_ms of 0 stands for unread; mark_read replaces it.
std::int64_t PgRivals::unread_messages(std::string_view pid) {
    lane_.world();
    Stmt s(c_, "SELECT count(*) FROM messages WHERE to_pid = $1 AND read_ms = 0");
    s.bind(1, pid);
    return s.step() ? s.i64(0) : 0;
}

// Gives one row per partner, latest conversation first. `mine` names the other party of each
// message, `newest` picks the highest id for each partner, and the join back to `mine` fetches
// that message's text. The LEFT JOIN keeps partners who have no player row, with an empty name.
// The limit counts conversations, not messages.
std::vector<ConversationRow> PgRivals::conversations(std::string_view pid, int limit) {
    lane_.world();
    Stmt s(c_,
           "WITH mine AS (SELECT id, CASE WHEN from_pid = $1 THEN to_pid ELSE from_pid END AS other, text "
           "FROM messages WHERE from_pid = $1 OR to_pid = $1), "
           "newest AS (SELECT other, max(id) AS id FROM mine GROUP BY other) "
           "SELECT n.other, coalesce(p.name, ''), m.text FROM newest n JOIN mine m ON m.id = n.id "
           "LEFT JOIN players p ON p.id = n.other ORDER BY n.id DESC LIMIT $2");
    s.bind(1, pid).bind(2, std::int64_t{limit});
    std::vector<ConversationRow> out;
    while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2)});
    return out;
}

// The inner query takes the newest rows up to the limit, and the outer one puts them oldest first.
// A single ascending query with the same limit would return the start of the thread instead of its
// end.
std::vector<MessageRow> PgRivals::messages_between(std::string_view a, std::string_view b, int limit) {
    lane_.world();
    Stmt s(
        c_,
        "SELECT * FROM (SELECT m.id, m.from_pid, coalesce(p.name, ''), m.text, m.created_ms FROM messages m "
        "LEFT JOIN players p ON p.id = m.from_pid WHERE (m.from_pid = $1 AND m.to_pid = $2) OR "
        "(m.from_pid = $2 AND m.to_pid = $1) ORDER BY m.id DESC LIMIT $3) AS newest ORDER BY id");
    s.bind(1, a).bind(2, b).bind(3, std::int64_t{limit});
    return read_messages(s);
}

// Works in one direction: what `from` wrote to `to`, not the replies. The read_ms = 0 condition
// keeps the time of the first reading. now_ms must not be 0, or the messages would stay unread.
void PgRivals::mark_read(std::string_view to, std::string_view from, std::int64_t now_ms) {
    lane_.world();
    Stmt s(c_, "UPDATE messages SET read_ms = $3 WHERE to_pid = $1 AND from_pid = $2 AND read_ms = 0");
    s.bind(1, to).bind(2, from).bind(3, now_ms);
    s.run();
}

// A message created exactly at since_ms is counted.
std::int64_t PgRivals::messages_sent_since(std::string_view from, std::int64_t since_ms) {
    lane_.world();
    Stmt s(c_, "SELECT count(*) FROM messages WHERE from_pid = $1 AND created_ms >= $2");
    s.bind(1, from).bind(2, since_ms);
    return s.step() ? s.i64(0) : 0;
}

// Saves and trims in the same way as add_message, but a whole board is one thread. The sender's
// name is stored with the post, so it stays as it was at posting, whereas private messages look
// the name up when they are read.
void PgRivals::add_board_message(std::int64_t alliance_id, std::string_view from_pid,
                                 std::string_view from_name, std::string_view text, std::int64_t now_ms,
                                 int keep) {
    lane_.world();
    {
        Stmt s(c_,
               "INSERT INTO alliance_messages (alliance_id, from_pid, from_name, text, created_ms) "
               "VALUES ($1, $2, $3, $4, $5)");
        s.bind(1, alliance_id).bind(2, from_pid).bind(3, from_name).bind(4, text).bind(5, now_ms);
        s.run();
    }
    Stmt s(c_,
           "DELETE FROM alliance_messages WHERE alliance_id = $1 AND id <= (SELECT id FROM alliance_messages "
           "WHERE alliance_id = $1 ORDER BY id DESC LIMIT 1 OFFSET $2)");
    s.bind(1, alliance_id).bind(2, std::int64_t{keep});
    s.run();
}

// Both bounds apply: posts before since_ms are left out even when fewer than `limit` remain. As in
// messages_between, the newest are picked and then returned oldest first.
std::vector<MessageRow> PgRivals::board_messages(std::int64_t alliance_id, std::int64_t since_ms, int limit) {
    lane_.world();
    Stmt s(c_,
           "SELECT * FROM (SELECT id, from_pid, from_name, text, created_ms FROM alliance_messages "
           "WHERE alliance_id = $1 AND created_ms >= $2 ORDER BY id DESC LIMIT $3) AS newest ORDER BY id");
    s.bind(1, alliance_id).bind(2, since_ms).bind(3, std::int64_t{limit});
    return read_messages(s);
}

// The reader's mark is a post id, not a time: posts above after_id count, except the reader's own
// and those before since_ms. With after_id 40 and posts 41 to 43, of which the reader wrote 42,
// the result is 2 if all are recent enough.
std::int64_t PgRivals::board_unread(std::int64_t alliance_id, std::string_view pid, std::int64_t after_id,
                                    std::int64_t since_ms) {
    lane_.world();
    Stmt s(c_,
           "SELECT count(*) FROM alliance_messages WHERE alliance_id = $1 AND from_pid != $2 AND id > $3 "
           "AND created_ms >= $4");
    s.bind(1, alliance_id).bind(2, pid).bind(3, after_id).bind(4, since_ms);
    return s.step() ? s.i64(0) : 0;
}

// The query names no alliance, so posts on different boards add up.
std::int64_t PgRivals::board_posts_since(std::string_view from, std::int64_t since_ms) {
    lane_.world();
    Stmt s(c_, "SELECT count(*) FROM alliance_messages WHERE from_pid = $1 AND created_ms >= $2");
    s.bind(1, from).bind(2, since_ms);
    return s.step() ? s.i64(0) : 0;
}

std::vector<AllianceRecord> PgRivals::alliances() {
    lane_.world();
    Stmt s(c_, "SELECT id, name, colour, places, treasury, tick_ms FROM alliances ORDER BY id");
    std::vector<AllianceRecord> out;
    while (s.step()) out.push_back({s.i64(0), s.text(1), s.text(2), s.i64(3), s.i64(4), s.i64(5)});
    return out;
}

// Saves places, treasury and tick_ms only; a changed name or colour is not written. The values
// replace the stored ones, so the record should be read and put back in the same transaction, or a
// treasury change made in between would be lost.
void PgRivals::put_alliance(const AllianceRecord& a) {
    lane_.world();
    Stmt s(c_, "UPDATE alliances SET places = $2, treasury = $3, tick_ms = $4 WHERE id = $1");
    s.bind(1, a.id).bind(2, a.places).bind(3, a.treasury).bind(4, a.tick_ms);
    s.run();
}

// nullopt means the player has no membership row.
std::optional<MemberRecord> PgRivals::member(std::string_view pid) {
    lane_.world();
    Stmt s(c_, "SELECT " MEMBER_COLS " FROM members m LEFT JOIN players p ON p.id = m.pid WHERE m.pid = $1");
    s.bind(1, pid);
    return s.step() ? std::optional(read_member(s)) : std::nullopt;
}

std::vector<MemberRecord> PgRivals::members(std::int64_t alliance_id) {
    lane_.world();
    Stmt s(c_, "SELECT " MEMBER_COLS
               " FROM members m LEFT JOIN players p ON p.id = m.pid WHERE m.alliance_id = $1 "
               "ORDER BY m.position");
    s.bind(1, alliance_id);
    std::vector<MemberRecord> out;
    while (s.step()) out.push_back(read_member(s));
    return out;
}

// The conflict on pid allows one membership per player, so putting a member with another
// alliance_id moves him there. The name in the record is not saved, because reads take it from
// players.
void PgRivals::put_member(const MemberRecord& m) {
    lane_.world();
    Stmt s(c_,
           "INSERT INTO members (pid, alliance_id, position, joined_ms, board_read_id) VALUES ($1, $2, $3, "
           "$4, $5) ON CONFLICT(pid) DO UPDATE SET alliance_id = $2, position = $3, joined_ms = $4, "
           "board_read_id = $5");
    s.bind(1, m.pid).bind(2, m.alliance_id).bind(3, m.position).bind(4, m.joined_ms).bind(5, m.board_read_id);
    s.run();
}

void PgRivals::remove_member(std::string_view pid) {
    lane_.world();
    Stmt s(c_, "DELETE FROM members WHERE pid = $1");
    s.bind(1, pid);
    s.run();
}

// Without a row the result is a default DonationRecord, so callers need no separate case for a
// player who has given nothing.
DonationRecord PgRivals::donation(std::string_view pid, std::int64_t alliance_id) {
    lane_.world();
    Stmt s(c_, "SELECT net_gold, army FROM donations WHERE pid = $1 AND alliance_id = $2");
    s.bind(1, pid).bind(2, alliance_id);
    return s.step() ? DonationRecord{s.i64(0), s.i64(1)} : DonationRecord{};
}

// Adds to the running totals instead of replacing them; the first donation creates the row. Inside
// the update, donations.net_gold is the stored value and $3 the new amount: 500 followed by -200
// leaves 300. Totals belong to a player and alliance together, so a gift to another alliance goes
// to a different row.
void PgRivals::add_donation(std::string_view pid, std::int64_t alliance_id, std::int64_t gold,
                            std::int64_t army) {
    lane_.world();
    Stmt s(c_,
           "INSERT INTO donations (pid, alliance_id, net_gold, army) VALUES ($1, $2, $3, $4) "
           "ON CONFLICT(pid, alliance_id) DO UPDATE SET net_gold = donations.net_gold + $3, army = "
           "donations.army + $4");
    s.bind(1, pid).bind(2, alliance_id).bind(3, gold).bind(4, army);
    s.run();
}

// The state is left to the column's default; the request is listed and closed only while that
// state is 'pending'.
void PgRivals::add_join_request(std::string_view pid, std::int64_t alliance_id, std::int64_t now_ms) {
    lane_.world();
    Stmt s(c_, "INSERT INTO join_requests (pid, alliance_id, created_ms) VALUES ($1, $2, $3)");
    s.bind(1, pid).bind(2, alliance_id).bind(3, now_ms);
    s.run();
}

// Leaves out players who are by now a member of some alliance, even if their request is still
// marked pending. Oldest requests come first, with the id settling equal times.
std::vector<JoinRequestRecord> PgRivals::pending_requests(std::int64_t alliance_id, std::int64_t since_ms) {
    lane_.world();
    Stmt s(c_,
           "SELECT r.id, r.pid, coalesce(p.name, ''), r.alliance_id, r.created_ms FROM join_requests r "
           "LEFT JOIN players p ON p.id = r.pid WHERE r.alliance_id = $1 AND r.state = 'pending' AND "
           "r.created_ms >= $2 AND NOT EXISTS (SELECT 1 FROM members m WHERE m.pid = r.pid) "
           "ORDER BY r.created_ms, r.id");
    s.bind(1, alliance_id).bind(2, since_ms);
    std::vector<JoinRequestRecord> out;
    while (s.step()) out.push_back({s.i64(0), s.text(1), s.text(2), s.i64(3), s.i64(4)});
    return out;
}

// An alliance_id of 0 or less closes the player's pending requests at all alliances; a positive
// one closes only those at that alliance. Requests that already have another state keep it.
void PgRivals::close_requests(std::string_view pid, std::int64_t alliance_id, std::string_view state) {
    lane_.world();
    Stmt s(c_,
           "UPDATE join_requests SET state = $3 WHERE pid = $1 AND state = 'pending' AND "
           "($2 <= 0 OR alliance_id = $2)");
    s.bind(1, pid).bind(2, alliance_id).bind(3, state);
    s.run();
}

// A request made exactly at before_ms stays pending. That fits pending_requests, which includes
// its own since_ms, so one cutoff can serve both.
void PgRivals::expire_requests(std::int64_t before_ms) {
    lane_.world();
    Stmt s(c_, "UPDATE join_requests SET state = 'expired' WHERE state = 'pending' AND created_ms < $1");
    s.bind(1, before_ms);
    s.run();
}

// war_list depends on this newest-first order and does no sorting of its own. The id settles wars
// declared in the same millisecond.
std::vector<WarRecord> PgRivals::wars() {
    lane_.world();
    Stmt s(c_, "SELECT " WAR_COLS " FROM wars ORDER BY declared_ms DESC, id DESC");
    std::vector<WarRecord> out;
    while (s.step()) out.push_back(read_war(s));
    return out;
}

// The end test agrees with war_phase, where a war is finished from ends_ms itself onwards. The
// paid_ms condition keeps a war that pay_finished_wars has marked from being paid a second time.
std::vector<WarRecord> PgRivals::unpaid_wars_ended(std::int64_t now_ms) {
    lane_.world();
    Stmt s(c_, "SELECT " WAR_COLS " FROM wars WHERE paid_ms = 0 AND ends_ms <= $1 ORDER BY id");
    s.bind(1, now_ms);
    std::vector<WarRecord> out;
    while (s.step()) out.push_back(read_war(s));
    return out;
}

// The record's id is not written but left to the database, and it is not handed back. A caller
// that wants to use put_war later must take the war from a read.
void PgRivals::add_war(const WarRecord& w) {
    lane_.world();
    Stmt s(
        c_,
        "INSERT INTO wars (att_alliance, def_alliance, declared_ms, counting_from_ms, ends_ms, att_points, "
        "def_points, stake, paid_ms, winner) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)");
    s.bind(1, w.att).bind(2, w.def).bind(3, w.declared_ms).bind(4, w.counting_from_ms).bind(5, w.ends_ms);
    s.bind(6, w.att_points).bind(7, w.def_points).bind(8, w.stake).bind(9, w.paid_ms).bind(10, w.winner);
    s.run();
}

// Only the points, the payment mark and the winner are saved; sides, times and stake stay as
// add_war wrote them. The points are totals, not increments, so count_war_damage adds to a freshly
// read record before calling this.
void PgRivals::put_war(const WarRecord& w) {
    lane_.world();
    Stmt s(c_, "UPDATE wars SET att_points = $2, def_points = $3, paid_ms = $4, winner = $5 WHERE id = $1");
    s.bind(1, w.id).bind(2, w.att_points).bind(3, w.def_points).bind(4, w.paid_ms).bind(5, w.winner);
    s.run();
}

std::vector<HeldRallyPoint> PgRivals::rally_points_of(std::int64_t alliance_id) {
    lane_.world();
    Stmt s(c_,
           "SELECT n, troops, income_ms, gold_generated FROM rally_points WHERE alliance_id = $1 ORDER BY n");
    s.bind(1, alliance_id);
    std::vector<HeldRallyPoint> out;
    while (s.step()) out.push_back({s.i64(0), s.i64(1), s.i64(2), s.i64(3)});
    return out;
}

// The database does the adding, so the caller need not know the old total. A number without a row
// changes nothing.
void PgRivals::add_point_gold(std::int64_t n, std::int64_t gold) {
    lane_.world();
    Stmt s(c_, "UPDATE rally_points SET gold_generated = gold_generated + $2 WHERE n = $1");
    s.bind(1, n).bind(2, gold);
    s.run();
}

// Reads players and villages in one scan each and joins them in memory, which avoids a query per
// player. The map leads from a player id to its index in `out`. Players without villages stay in
// the result with an empty list, and the order is whatever the database returns, so ranking is
// left to the caller.
std::vector<RankedPlayer> PgRivals::ranked_players() {
    lane_.world();
    std::vector<RankedPlayer> out;
    std::unordered_map<std::string, std::size_t> at;
    {
        Stmt s(c_, "SELECT id, name, country, score, alliance_id FROM players");
        while (s.step()) {
            // Must come before the push_back: the size at this point is the index the new entry
            // will get.
            at.emplace(s.text(0), out.size());
            out.push_back({s.text(0), s.text(1), s.text(2), s.i64(3), s.i64(4), {}});
        }
    }
    Stmt s(c_, "SELECT player_id, pop, sp, house, tower, wall, level, slot FROM villages");
    while (s.step()) {
        auto it = at.find(s.text(0));
        // A village whose owner was not among the players read above is skipped.
        if (it == at.end()) continue;
        // The last value turns the slot number into a yes or no: a slot above 0 gives true.
        out[it->second].villages.push_back(
            {s.i64(1), s.i64(2), s.i64(3), s.i64(4), s.i64(5), s.i64(6), s.i64(7) > 0});
    }
    return out;
}

}  // namespace kvs::pg
