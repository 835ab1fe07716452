/*
 * Asks for an alliance ranking on creation and again at each retry until text2 holds a reply, then
 * draws that reply instead of the status text. Whether text2 is empty decides both what is drawn
 * and whether the timer asks again.
 */
#include "rivals/alliance_ranking_view.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "rivals/draw_alliances_ranking.hpp"

namespace kv {

void AllianceRankingView::on_create() {
    text2.clear();
    ask();
    set_timer(kRetryTimer, kRetryFrames);
}

void AllianceRankingView::ask() {
    handle() = kind_.ask(gs().PlayerId, kLines);
    text = kWaitingText;
}

void AllianceRankingView::on_timer(int k) {
    if (k != kRetryTimer || !text2.empty()) return;
    ask();
    set_timer(kRetryTimer, kRetryFrames);
}

void AllianceRankingView::on_http(const eng::HttpReply& r) {
    // Leaves the texts and the timer alone, so the next retry still comes.
    if (!handle().ok(r)) return;
    if (is_no_connection(r.text)) {
        text = kind_.no_connection_text;
        text2.clear();
        // The retry timer keeps running; the notice stands until the next ask puts the waiting
        // text back.
        return;
    }
    text2 = r.text;
    set_timer(kRetryTimer, 0);
}

void AllianceRankingView::on_draw() {
    if (!text2.empty()) {
        draw_alliances_ranking(kind_.table_x, kTableY, "", kind_.title, "", text2, gs().name, eng::c_white);
        return;
    }
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_ext(game().room_width() / 2.0, kTextY, text, kTextScale, kTextScale, 0);
    eng::draw_set_halign(eng::HAlign::Left);
}

}  // namespace kv
