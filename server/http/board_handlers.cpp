// The alliance board: the unread count, the posts since joining, posting.
#include "server/http/request_context.hpp"
#include "server/rules/message_text.hpp"

namespace kvs {

namespace {

using proto::Ep;

constexpr int kPostsShown = 100;
constexpr int kPostsKept = 1000;
constexpr std::int64_t kPerMinute = 6;
constexpr std::int64_t kPerDay = 200;
constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kDayMs = 86'400'000;

Reply check_alliance_new_messages(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    std::optional<std::string> body;
    ctx.server.storage.read([&](StorageTx& tx) {
        if (!existing_player_of(ctx, tx, pid)) return;
        auto m = tx.rivals().member(pid);
        body =
            m ? std::to_string(tx.rivals().board_unread(m->alliance_id, pid, m->board_read_id, m->joined_ms))
              : "-1";
    });
    return body ? Reply{*body} : ctx.refuse();
}

Reply get_alliance_messages(RequestContext& ctx) {
    const std::string& pid = ctx.get("pid");
    std::optional<std::string> body;
    ctx.server.storage.write([&](StorageTx& tx) {
        if (!acting_player(ctx, tx, pid)) return false;
        RivalsTx& r = tx.rivals();
        auto m = r.member(pid);
        if (!m) {
            body = "0";
            return true;
        }
        const std::vector<MessageRow> posts = r.board_messages(m->alliance_id, m->joined_ms, kPostsShown);
        body = message_list(posts, pid);
        if (!posts.empty() && posts.back().id > m->board_read_id) {
            m->board_read_id = posts.back().id;
            r.put_member(*m);
        }
        return true;
    });
    return body ? Reply{*body} : ctx.refuse();
}

Reply send_alliance_message(RequestContext& ctx) {
    const std::string& from = ctx.get("sender_id");
    auto text = message_text(ctx.get("text_msg"));
    if (!text) return ctx.refuse();
    bool ok = ctx.server.storage.write([&](StorageTx& tx) {
        auto p = acting_player(ctx, tx, from);
        if (!p) return false;
        RivalsTx& r = tx.rivals();
        auto m = r.member(from);
        if (!m || r.board_posts_since(from, ctx.now_ms - kMinuteMs + 1) >= kPerMinute ||
            r.board_posts_since(from, ctx.now_ms - kDayMs + 1) >= kPerDay)
            return false;
        r.add_board_message(m->alliance_id, from, p->name, *text, ctx.now_ms, kPostsKept);
        return true;
    });
    return ok ? ok_reply() : ctx.refuse();
}

}  // namespace

void add_board_handlers(HandlerTable& t) {
    t[Ep::checkAllianceNewMessages] = check_alliance_new_messages;
    t[Ep::getAllianceMessages] = get_alliance_messages;
    t[Ep::sendAllianceMessage] = send_alliance_message;
}

}  // namespace kvs
