/*
 * Fetches the recent conversations once and keeps the reply in list. A timer creates an
 * obj_pl_conv button for each record, while on_draw reads the same text again on every draw to
 * write names and last messages beside them. As long as list is too short, status is shown in
 * place of the table.
 */
#include "rivals/obj_recent_conv.hpp"

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "rivals/message_lists.hpp"
#include "rivals/obj_pl_conv.hpp"
#include "rivals/rivals_requests.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

namespace {

// A list of fewer than three characters is treated as having no conversations.
constexpr std::size_t kShortestList = 3;

}  // namespace

void obj_recent_conv::on_create() {
    getRecCong = get_rec_conv();
    status = kLoadingText;
}

void obj_recent_conv::on_http(const eng::HttpReply& r) {
    if (!getRecCong.ok(r)) return;
    if (is_no_connection(r.text)) {
        status = kNoConnectionText;
        // An empty list is what makes on_draw show the status text.
        list.clear();
        return;
    }
    list = r.text;
    // Set on every good reply, but seen only if the list turns out too short for a table.
    status = kEmptyText;
    set_timer(kRowsTimer, 1);
}

void obj_recent_conv::on_timer(int k) {
    if (k != kRowsTimer) return;
    for (const ConversationRow& row : read_conversations(list)) {
        // Button and texts both take their height from row.index, which keeps them level: record 2
        // stands at 70 + 2 * 40 = 150.
        obj_pl_conv* b = game().create<obj_pl_conv>(kButtonX, row_y(row.index));
        b->pid = row.pid;
        b->pname = row.name;
    }
}

void obj_recent_conv::on_key_press(eng::Key k) {
    if (k == eng::Key::Escape || k == eng::Key::Backspace) leave_for_main_page();
}

void obj_recent_conv::on_draw() {
    eng::Game& g = game();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_valign(eng::VAlign::Top);
    if (list.size() < kShortestList) {
        eng::draw_set_halign(eng::HAlign::Center);
        eng::draw_text(g.room_width() / 2.0, g.room_height() / 3.0, status);
        eng::draw_set_halign(eng::HAlign::Left);
        return;
    }
    const double rule_y = kHeaderY + 25, right = g.room_width() - 10.0;
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_text(kButtonX, kHeaderY, "Click");
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_text(kNameX, kHeaderY, "Name");
    eng::draw_text(kLastX, kHeaderY, "Last message from this player");
    eng::draw_line(10, rule_y, right, rule_y);
    // row_y gives a row's middle, so half a row above the first unused row is the lower edge of
    // the last one. For ten rows that would be 470 - 20 = 450.
    const double bottom = row_y(kMaxConversations) - kRowHeight / 2;
    eng::draw_line(kNameX - 10, kHeaderY, kNameX - 10, bottom);
    eng::draw_line(kLastX - 10, kHeaderY, kLastX - 10, bottom);
    eng::draw_set_valign(eng::VAlign::Middle);
    for (const ConversationRow& row : read_conversations(list)) {
        eng::draw_text(kNameX, row_y(row.index), row.name);
        eng::draw_text(kLastX, row_y(row.index), row.last);
    }
    eng::draw_set_valign(eng::VAlign::Top);
}

}  // namespace kv
