// Private messages between players: the unread count, the conversations, one conversation, sending.
#include "server/http/request_context.hpp"
#include "server/rules/message_text.hpp"
#include "server/rules/validate.hpp"

namespace kvs {

namespace {

using proto::Ep;

constexpr int kConversationsShown = 10;
constexpr int kMessagesShown = 100;
constexpr int kKeptPerPair = 200;
// Counted by sender alone, whoever the receivers are: with six messages already in the window, the
// seventh is refused.
constexpr std::int64_t kPerMinute = 6;
constexpr std::int64_t kPerDay = 200;
constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 86'400'000;

// A caller whose key does not hold pid gets the same "0" as a player with nothing unread, not a
// refusal. The transaction is a read one, so polling here does not mark the player as seen.
Reply check_new_messages(RequestContext& ctx) {
    std::string body = "0";
    ctx.server.storage.read([&](StorageTx& tx) {
        if (existing_player_of(ctx, tx, ctx.get("pid")))
            body = std::to_string(tx.rivals().unread_messages(ctx.get("pid")));
    });
    return Reply{body};
}

Reply get_recent_conversations(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    // Stays unset only when the caller may not read as pid, which tells a refusal apart from the
    // "0" of a player without conversations.
    std::optional<std::string> body;
    ctx.server.storage.read([&](StorageTx& tx) {
        if (!existing_player_of(ctx, tx, pid)) return;
        std::string out;
        for (const ConversationRow& c : tx.rivals().conversations(pid, kConversationsShown)) {
            // Rows are split by ~|~ and the fields inside a row by |~|, so two rows read
            // id|~|name|~|text~|~id|~|name|~|text.
            if (!out.empty()) out += "~|~";
            out += c.other_pid + "|~|" + shown_name(c.other_name) + "|~|" + c.last_text;
        }
        body = out.empty() ? "0" : out;
    });
    return body ? Reply{*body} : ctx.refuse();
}

Reply get_player_messages(RequestContext& ctx) {
    const std::string &pid = ctx.get("pid"), &other = ctx.get("otherPid");
    std::optional<std::string> body;
    // A write transaction although the client only asks for a list: acting_player may note the
    // player, and mark_read changes the messages.
    ctx.server.storage.write([&](StorageTx& tx) {
        if (!acting_player(ctx, tx, pid)) return false;
        if (!valid_player_id(other)) {
            body = "0";
            return true;
        }
        // The list is fetched before mark_read, so the reply is built from the messages as they
        // stood before this request.
        body = message_list(tx.rivals().messages_between(pid, other, kMessagesShown), pid);
        tx.rivals().mark_read(pid, other, ctx.now_ms);
        return true;
    });
    return body ? Reply{*body} : ctx.refuse();
}

Reply send_message(RequestContext& ctx) {
    const std::string &from = ctx.get("sender_id"), &to = ctx.get("receiver_id");
    auto text = message_text(ctx.get("text_msg"));
    // The checks that need no storage come first, so a bad text, a message to oneself or a
    // malformed receiver id never opens a write transaction.
    if (!text || from == to || !valid_player_id(to)) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        // The receiver must already exist; sending creates no player for an unknown id.
        if (!acting_player(ctx, tx, from) || !tx.player(to)) return false;
        RivalsTx& r = tx.rivals();
        // The + 1 leaves the far edge out: with now_ms at 100'000 the minute starts at 40'001, so
        // a message sent at 40'000 no longer counts.
        if (r.messages_sent_since(from, ctx.now_ms - kMinuteMs + 1) >= kPerMinute ||
            r.messages_sent_since(from, ctx.now_ms - kDayMs + 1) >= kPerDay)
            return false;
        r.add_message(from, to, *text, ctx.now_ms, kKeptPerPair);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

}  // namespace

void add_message_handlers(HandlerTable& t) {
    t[Ep::checkNewMessages] = check_new_messages;
    t[Ep::getRecentConversations] = get_recent_conversations;
    t[Ep::getPlayerMessages67] = get_player_messages;
    t[Ep::sendMessage] = send_message;
}

}  // namespace kvs
