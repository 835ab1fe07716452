// What the server keeps of messages, alliances, wars and rankings, as one part of a transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvs {

struct MessageRow {
    std::int64_t id = 0;
    std::string from_pid;
    std::string from_name;  // the sender's name now ("" when unnamed)
    std::string text;
    std::int64_t created_ms = 0;
};

// One conversation of a player: the other party and the newest text between them.
struct ConversationRow {
    std::string other_pid;
    std::string other_name;
    std::string last_text;
};

struct AllianceRecord {
    std::int64_t id = 0;
    std::string name;    // "Blue" .. "Orange"
    std::string colour;  // the name in lower case
    std::int64_t places = 3;
    std::int64_t treasury = 0;
    std::int64_t tick_ms = 0;  // the hourly tick has been counted up to here
};

struct MemberRecord {
    std::string pid;
    std::string name;  // the player's warrior name ("" when unnamed)
    std::int64_t alliance_id = 0;
    std::int64_t position = 0;
    std::int64_t joined_ms = 0;
    std::int64_t board_read_id = 0;
};

struct DonationRecord {
    std::int64_t net_gold = 0;  // donations less withdrawals; may be below 0
    std::int64_t army = 0;
};

struct JoinRequestRecord {
    std::int64_t id = 0;
    std::string pid;
    std::string name;
    std::int64_t alliance_id = 0;
    std::int64_t created_ms = 0;
};

struct WarRecord {
    std::int64_t id = 0;
    std::int64_t att = 0;
    std::int64_t def = 0;
    std::int64_t declared_ms = 0;
    std::int64_t counting_from_ms = 0;
    std::int64_t ends_ms = 0;
    std::int64_t att_points = 0;
    std::int64_t def_points = 0;
    std::int64_t stake = 0;
    std::int64_t paid_ms = 0;  // 0 until the stake went to the winner
    std::int64_t winner = 0;
};

// A rally point as the alliance rules read it (the world owns the table).
struct HeldRallyPoint {
    std::int64_t n = 0;
    std::int64_t troops = 0;
    std::int64_t income_ms = 0;
    std::int64_t gold_generated = 0;
};

// What a village adds to its owner's Empire Points.
struct EmpireVillage {
    std::int64_t pop = 0;
    std::int64_t sp = 0;
    std::int64_t house = 0;
    std::int64_t tower = 1;
    std::int64_t wall = 0;
    std::int64_t level = 0;
    bool slotted = false;
};

// One player as the rankings see him.
struct RankedPlayer {
    std::string pid;
    std::string name;
    std::string country;
    std::int64_t score = 0;
    std::int64_t alliance_id = -1;
    std::vector<EmpireVillage> villages;
};

class RivalsTx {
  public:
    virtual ~RivalsTx() = default;

    // The village the player downloaded last (1 before any).
    virtual int current_village(std::string_view pid) = 0;
    virtual void set_current_village(std::string_view pid, int vn) = 0;
    virtual std::string country(std::string_view pid) = 0;
    virtual void set_country(std::string_view pid, std::string_view cc) = 0;
    // The player a key acted as last; "" when none was noted.
    virtual std::string current_pid_of_key(std::string_view key_hash) = 0;
    virtual void set_current_pid_of_key(std::string_view key_hash, std::string_view pid) = 0;

    // Private messages.
    virtual void add_message(std::string_view from, std::string_view to, std::string_view text,
                             std::int64_t now_ms, int keep_per_pair) = 0;
    virtual std::int64_t unread_messages(std::string_view pid) = 0;
    virtual std::vector<ConversationRow> conversations(std::string_view pid, int limit) = 0;
    // The newest `limit` between the two, oldest first.
    virtual std::vector<MessageRow> messages_between(std::string_view a, std::string_view b, int limit) = 0;
    virtual void mark_read(std::string_view to, std::string_view from, std::int64_t now_ms) = 0;
    virtual std::int64_t messages_sent_since(std::string_view from, std::int64_t since_ms) = 0;

    // The alliance board.
    virtual void add_board_message(std::int64_t alliance_id, std::string_view from_pid,
                                   std::string_view from_name, std::string_view text, std::int64_t now_ms,
                                   int keep) = 0;
    // The newest `limit` posted at or after since_ms, oldest first.
    virtual std::vector<MessageRow> board_messages(std::int64_t alliance_id, std::int64_t since_ms,
                                                   int limit) = 0;
    // Others' posts after after_id, at or after since_ms.
    virtual std::int64_t board_unread(std::int64_t alliance_id, std::string_view pid, std::int64_t after_id,
                                      std::int64_t since_ms) = 0;
    virtual std::int64_t board_posts_since(std::string_view from, std::int64_t since_ms) = 0;

    // Alliances, members, donations and join requests.
    virtual std::vector<AllianceRecord> alliances() = 0;  // all five, by id
    virtual void put_alliance(const AllianceRecord& a) = 0;
    virtual std::optional<MemberRecord> member(std::string_view pid) = 0;
    virtual std::vector<MemberRecord> members(std::int64_t alliance_id) = 0;  // by position
    virtual void put_member(const MemberRecord& m) = 0;                       // insert or update
    virtual void remove_member(std::string_view pid) = 0;
    virtual DonationRecord donation(std::string_view pid, std::int64_t alliance_id) = 0;
    virtual void add_donation(std::string_view pid, std::int64_t alliance_id, std::int64_t gold,
                              std::int64_t army) = 0;
    virtual void add_join_request(std::string_view pid, std::int64_t alliance_id, std::int64_t now_ms) = 0;
    // Pending requests made at or after since_ms, oldest first, of players in no alliance.
    virtual std::vector<JoinRequestRecord> pending_requests(std::int64_t alliance_id,
                                                            std::int64_t since_ms) = 0;
    // Ends every pending request of the player (to alliance_id only, when it is above 0).
    virtual void close_requests(std::string_view pid, std::int64_t alliance_id, std::string_view state) = 0;
    virtual void expire_requests(std::int64_t before_ms) = 0;

    // Wars.
    virtual std::vector<WarRecord> wars() = 0;  // every war, newest first
    virtual std::vector<WarRecord> unpaid_wars_ended(std::int64_t now_ms) = 0;
    virtual void add_war(const WarRecord& w) = 0;
    virtual void put_war(const WarRecord& w) = 0;

    // The rally points an alliance holds, and the gold they have brought it.
    virtual std::vector<HeldRallyPoint> rally_points_of(std::int64_t alliance_id) = 0;
    virtual void add_point_gold(std::int64_t n, std::int64_t gold) = 0;

    // Every player with his villages.
    virtual std::vector<RankedPlayer> ranked_players() = 0;
};

}  // namespace kvs
