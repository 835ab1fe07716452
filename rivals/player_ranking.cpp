/*
 * Creation sends the first request and arms a retry timer that asks again until a reply is
 * accepted. The accepted text lands in text2, which makes ready() true; that ends the retries,
 * shuts out later replies and switches drawing from the state text to the table.
 */
#include "rivals/player_ranking.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "rivals/draw_text_highscore.hpp"
#include "rivals/obj_highscore.hpp"
#include "rivals/ranking_lists.hpp"

namespace kv {

bool ranking_shows_page1() {
    const obj_highscore* toggle = eng::game().first<obj_highscore>();
    return !toggle || toggle->image_index != obj_highscore::kPage2Frame;
}

void PlayerRanking::on_create() {
    page1.clear();
    page2.clear();
    text2.clear();
    ask();
    set_timer(kRetryTimer, kind_.first_retry);
}

void PlayerRanking::ask() {
    // Each retry replaces the handle, so on_http checks replies against the latest request.
    handle() = kind_.ask(gs().PlayerId, kLines);
    text = kWaitingText;
}

void PlayerRanking::on_timer(int k) {
    if (k != kRetryTimer || ready()) return;
    ask();
    set_timer(kRetryTimer, kRetryFrames);
}

void PlayerRanking::on_http(const eng::HttpReply& r) {
    // A failed reply changes nothing here: the retry timer is still running and asks again.
    if (ready() || !handle().ok(r)) return;
    // The notice doesn't fill text2, so the retries go on, and the next ask puts the waiting text
    // back.
    if (is_no_connection(r.text)) {
        text = kind_.shows_no_connection ? kNoConnectionText : kWaitingText;
        return;
    }
    text2 = r.text;
    RankingPages pages = split_ranking_pages(text2);
    page1 = std::move(pages.page1);
    page2 = std::move(pages.page2);
    set_timer(kRetryTimer, 0);
}

void PlayerRanking::on_draw() {
    draw_self();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_alpha(1);
    if (!ready()) {
        eng::draw_set_colour(eng::make_colour(0, 128, 0));
        eng::draw_set_halign(eng::HAlign::Center);
        eng::draw_set_valign(eng::VAlign::Top);
        eng::draw_text_ext(kTextX, kTextY, text, kTextScale, kTextScale, 0);
        eng::draw_set_halign(eng::HAlign::Left);
        return;
    }
    bool first = ranking_shows_page1();
    draw_text_highscore(kind_.table_x, kTableY, "", kind_.title, "", first ? page1 : page2, gs().name,
                        kind_.highlight, first);
}

}  // namespace kv
