// The PostgreSQL side of messages, alliances, wars and rankings.
#pragma once

#include "server/storage/postgres/pg_lane.hpp"
#include "server/storage/postgres/pg_statement.hpp"
#include "server/storage/rivals_storage.hpp"

namespace kvs::pg {

// Declares the message, alliance, war and ranking half of a storage transaction, as the PostgreSQL
// implementation of RivalsTx. It keeps no records itself: apart from two references it has no
// state, so what a method reads or writes belongs to the database transaction already open on the
// connection. PgTx builds one as its last member over its own connection and lane and hands it out
// through rivals(), which puts changes made here and changes made through PgTx in the same
// transaction, to be committed or rolled back together.
class PgRivals : public RivalsTx {
  public:
    // Both arguments are kept by reference and neither is owned, so they must outlive this object.
    // Nothing is begun here: the caller opens the transaction first and ends it afterwards.
    PgRivals(Conn& c, Lane& lane) : c_(c), lane_(lane) {}

    int current_village(std::string_view pid) override;
    void set_current_village(std::string_view pid, int vn) override;
    std::string country(std::string_view pid) override;
    void set_country(std::string_view pid, std::string_view cc) override;
    std::string current_pid_of_key(std::string_view key_hash) override;
    void set_current_pid_of_key(std::string_view key_hash, std::string_view pid) override;

    void add_message(std::string_view from, std::string_view to, std::string_view text, std::int64_t now_ms,
                     int keep_per_pair) override;
    std::int64_t unread_messages(std::string_view pid) override;
    std::vector<ConversationRow> conversations(std::string_view pid, int limit) override;
    std::vector<MessageRow> messages_between(std::string_view a, std::string_view b, int limit) override;
    void mark_read(std::string_view to, std::string_view from, std::int64_t now_ms) override;
    std::int64_t messages_sent_since(std::string_view from, std::int64_t since_ms) override;

    void add_board_message(std::int64_t alliance_id, std::string_view from_pid, std::string_view from_name,
                           std::string_view text, std::int64_t now_ms, int keep) override;
    std::vector<MessageRow> board_messages(std::int64_t alliance_id, std::int64_t since_ms,
                                           int limit) override;
    std::int64_t board_unread(std::int64_t alliance_id, std::string_view pid, std::int64_t after_id,
                              std::int64_t since_ms) override;
    std::int64_t board_posts_since(std::string_view from, std::int64_t since_ms) override;

    std::vector<AllianceRecord> alliances() override;
    void put_alliance(const AllianceRecord& a) override;
    std::optional<MemberRecord> member(std::string_view pid) override;
    std::vector<MemberRecord> members(std::int64_t alliance_id) override;
    void put_member(const MemberRecord& m) override;
    void remove_member(std::string_view pid) override;
    DonationRecord donation(std::string_view pid, std::int64_t alliance_id) override;
    void add_donation(std::string_view pid, std::int64_t alliance_id, std::int64_t gold,
                      std::int64_t army) override;
    void add_join_request(std::string_view pid, std::int64_t alliance_id, std::int64_t now_ms) override;
    std::vector<JoinRequestRecord> pending_requests(std::int64_t alliance_id, std::int64_t since_ms) override;
    void close_requests(std::string_view pid, std::int64_t alliance_id, std::string_view state) override;
    void expire_requests(std::int64_t before_ms) override;

    std::vector<WarRecord> wars() override;
    std::vector<WarRecord> unpaid_wars_ended(std::int64_t now_ms) override;
    void add_war(const WarRecord& w) override;
    void put_war(const WarRecord& w) override;

    std::vector<HeldRallyPoint> rally_points_of(std::int64_t alliance_id) override;
    void add_point_gold(std::int64_t n, std::int64_t gold) override;

    std::vector<RankedPlayer> ranked_players() override;

  private:
    // The same connection PgTx uses, and with it the same set of prepared statements. A second
    // connection would not see rows the transaction has written but not yet committed.
    Conn& c_;
    // Shared with the PgTx that owns it, so one lane object serves both halves of the transaction.
    Lane& lane_;
};

}  // namespace kvs::pg
