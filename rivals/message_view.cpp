/*
 * Draws a stored message reply as a column that can be dragged. take_reply keeps or clears the
 * text, and the scroll range and heights are worked out from its delimiters on each call, so a new
 * reply needs no further update. Press, step and release change ConversationScroll, which reaches
 * the drawing through record_height.
 */
#include "rivals/message_view.hpp"

#include <algorithm>
#include <vector>

#include "core/assets_ids.hpp"
#include "core/server_request.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/lists.hpp"
#include "rivals/message_lists.hpp"
#include "rivals/rivals_rooms.hpp"

namespace kv {

namespace {

constexpr std::size_t kShortestList = 3;
constexpr const char* kSmallFont = "fnt_small";
constexpr eng::Colour kOwnText = eng::c_blue, kReceivedText = eng::c_green, kCaption = eng::c_aqua;
constexpr double kOwnCaptionScale = 0.9;

}  // namespace

double MessageView::scroll_range() const {
    // The delimiter count is the index of the last record. Fifteen records give n = 14 and a range
    // of 40 * (14 - 9) = 200; ten or fewer give 0.
    int n = proto::string_count("~|~", messages);
    return std::max(0.0, kRowHeight * (n - (kFullScreenRows - 1)));
}

double MessageView::record_height(int i) const {
    int records = proto::string_count("~|~", messages) + 1;
    // Without a drag the whole range is taken off, which puts the newest record lowest: of
    // fifteen, record 14 stands at top - 200 + 560 = top + 360. A drag of 200 brings record 0 down
    // to top.
    double h = layout_.top + ConversationScroll - scroll_range() + kRowHeight * i;
    // The extra row puts the last of nine records at top + 360 too, level with the last of a
    // longer list.
    return records < kFullScreenRows ? h + kRowHeight : h;
}

bool MessageView::in_band(double h) const {
    return h > layout_.band_top && h < game().room_height() - layout_.band_bottom;
}

bool MessageView::take_reply(const std::string& text) {
    if (is_no_connection(text)) {
        status = kNoConnectionText;
        messages.clear();
        return false;
    }
    messages = text;
    // Set even when messages came, because on_draw shows the status only if the stored reply is
    // shorter than three characters.
    status = kEmptyText;
    return true;
}

void MessageView::on_global_press() {
    dragging = true;
    // Storing the difference keeps the list from jumping under the finger: a press at 300 with an
    // offset of 50 stores 250, and moving to 320 makes the offset 70.
    drag_start = game().input().mouse_y - ConversationScroll;
}

void MessageView::on_global_release() {
    dragging = false;
}

void MessageView::on_step() {
    if (!dragging) return;
    // std::clamp needs an upper bound of at least 0, and the scroll range can be 0, so drag_reach
    // must not be negative.
    ConversationScroll =
        std::clamp(game().input().mouse_y - drag_start, 0.0, scroll_range() + layout_.drag_reach);
}

void MessageView::on_key_press(eng::Key k) {
    if (k == eng::Key::Escape || k == eng::Key::Backspace) leave_for_main_page();
}

void MessageView::draw_record(const MessageRow& row, double h) const {
    const bool own = row.own;
    const double x = own ? game().room_width() - kMargin : kMargin;
    eng::draw_set_halign(own ? eng::HAlign::Right : eng::HAlign::Left);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_colour(own ? kOwnText : kReceivedText);
    eng::draw_text(x, h, row.text);
    std::string caption = row.caption;
    double scale = kOwnCaptionScale;
    if (!own) {
        if (layout_.sender_on_received) caption = row.sender + ": " + row.caption;
        scale = layout_.received_caption_scale;
    }
    eng::draw_set_font(font(kSmallFont));
    eng::draw_set_colour(kCaption);
    eng::draw_text_ext(x, h + kCaptionDy, caption, scale, scale, 0);
}

void MessageView::on_draw() {
    eng::Game& g = game();
    eng::draw_set_alpha(1);
    eng::draw_set_valign(eng::VAlign::Top);
    if (messages.size() < kShortestList) {
        eng::draw_set_font(font(kGameFont));
        eng::draw_set_colour(eng::c_white);
        eng::draw_set_halign(eng::HAlign::Center);
        eng::draw_text(g.room_width() / 2.0, g.room_height() / 3.0, status);
        eng::draw_set_halign(eng::HAlign::Left);
        return;
    }
    const std::vector<MessageRow> rows = read_messages(messages);
    for (int i = 0; i < int(rows.size()); ++i) {
        double h = record_height(i);
        // read_messages keeps a row for each record, so i is the record number and a record that
        // cannot be drawn leaves its row blank.
        if (in_band(h) && rows[i].drawable) draw_record(rows[i], h);
    }
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_font(font(kGameFont));
}

}  // namespace kv
