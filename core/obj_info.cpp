/*
 * Shows numbered text pages fetched from the server one at a time. The retry timer keeps asking
 * while text2 is empty, and a valid page fills text2, stops the timer and adjusts the previous and
 * next buttons. Turning a page empties text2 again and rearms the timer, which then sends the
 * request. The text field holds either a status message or the mark that a page may be drawn.
 */
#include "core/obj_info.hpp"

#include <algorithm>

#include "core/assets_ids.hpp"
#include "core/obj_next_page.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "protocol/lists.hpp"

namespace kv {

namespace {

constexpr const char* kMainRoom = "rm_0";
constexpr const char* kSuggestionHint = "For Questions or Suggestions, click here!";
constexpr double kStatusScale = 1.2;

}  // namespace

RequestHandle get_info(int page_number) {
    return post_request(proto::Ep::getPage, {{"pageId", std::to_string(page_number)}});
}

void obj_info::on_create() {
    pageid = 1;
    maxpage = 1;
    text = kWaitForPage;
    text2.clear();
    count = 0;
    page = get_info(1);
    set_timer(kRetryTimer, kRetryFrames);
    eng::Game& g = game();
    g.create<obj_next_page>(g.room_width() - obj_next_page::kMargin, g.room_height() - obj_next_page::kRise);
}

void obj_info::on_timer(int k) {
    // A filled text2 means the page has arrived, so the timer ends here without being set again.
    if (k != kRetryTimer || !text2.empty()) return;
    page = get_info(pageid);
    text = kCheckConnection;
    set_timer(kRetryTimer, kRetryFrames);
}

void obj_info::on_http(const eng::HttpReply& r) {
    if (!page.ok(r)) return;
    count = 0;
    text2 = r.text;
    if (is_no_connection(r.text)) {
        text = kCheckConnection;
        text2.clear();
        return;
    }
    std::vector<std::string> pieces = proto::string_split("|", r.text, 0);
    int pages = 0;
    // "Hello|3" splits into the page text and the total, giving count 1 and maxpage 3. A reply
    // without a separator has one piece and is turned away before pieces[1] is read.
    if (pieces.size() < 2 || !eng::parse_int(pieces[1], &pages) || pages < 1) {
        // Not a page (a refusal, a stray text): keep asking, as for a lost connection.
        text2.clear();
        return;
    }
    count = int(pieces.size()) - 1;
    maxpage = pages;
    eng::Game& g = game();
    double row = g.room_height() - obj_next_page::kRise;
    if (pageid <= 1) {
        for (auto* b : g.all<obj_previous_page>()) b->destroy();
    } else if (!g.exists<obj_previous_page>()) {
        g.create<obj_previous_page>(obj_next_page::kMargin, row);
    }
    if (pageid == pages) {
        // The list of next buttons also holds the previous ones, which derive from them, so the
        // cast spares those on the last page.
        for (auto* b : g.all<obj_next_page>())
            if (!dynamic_cast<obj_previous_page*>(b)) b->destroy();
    } else if (!any_next_page()) {
        g.create<obj_next_page>(g.room_width() - obj_next_page::kMargin, row);
    }
    text = kPageReady;
    set_timer(kRetryTimer, 0);
}

void obj_info::turn_page(int by) {
    // On page 3 of 3 a step of 1 stays at 3. Until the first page arrives maxpage is 1, so the
    // number cannot move.
    pageid = std::clamp(pageid + by, 1, std::max(1, maxpage));
    text2.clear();
    text = kWaitForPage;
    set_timer(kRetryTimer, kPageChangeFrames);
}

void obj_info::on_key_press(eng::Key k) {
    if (k != eng::Key::Escape && k != eng::Key::Backspace) return;
    audio_stop_sound(snd_game);
    eng::Game& g = game();
    g.room_goto(g.room_id(kMainRoom));
}

void obj_info::on_draw() {
    const eng::Game& g = game();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
    // The ready mark is set only after the reply split into at least two pieces, so both indexes
    // below exist.
    if (text == kPageReady && count >= 1) {
        std::vector<std::string> pieces = proto::string_split("|", text2, 0);
        eng::draw_text(30, 15, pieces[0]);
        eng::draw_text(g.room_width() - 50, 10, std::to_string(pageid) + "/" + pieces[1]);
    } else {
        eng::draw_text_ext(150, 100, text, kStatusScale, kStatusScale, 0);
    }
    eng::draw_set_colour(eng::c_red);
    eng::draw_text(140, g.room_height() - 70, kSuggestionHint);
}

}  // namespace kv
