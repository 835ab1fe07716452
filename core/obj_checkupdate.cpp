/*
 * Polls for a version reply every 210 frames on timer 1, then leaves an accepted answer to timer
 * 2. "1" and "2" pause the game and raise the optional or the forced prompt, while the notice text
 * is drawn on the screen instead. Other replies just end the polling.
 */
#include "core/obj_checkupdate.hpp"

#include "core/assets_ids.hpp"
#include "core/game_pause.hpp"
#include "core/obj_askUpdate.hpp"
#include "core/village_sync.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {
const eng::Colour kDarkGreen = eng::make_colour(0, 100, 0);
}  // namespace

RequestHandle check_update(const std::string& version) {
    return post_request(proto::Ep::getupdateid, {{"value", version}});
}

void obj_checkupdate::on_create() {
    handleVersion = check_update(kClientVersion);
    text = "";
    set_timer(1, kPollFrames);
}

void obj_checkupdate::on_timer(int k) {
    if (k == 1) {
        if (!text.empty()) return;
        handleVersion = check_update(kClientVersion);
        set_timer(1, kPollFrames);
    } else if (k == 2) {
        if (text != kOptional && text != kForced) return;
        const bool forced = text == kForced;
        game_pause();
        // The text has to be set within this frame, because the prompt compares it one frame after
        // creation to decide whether CANCEL stays.
        auto* prompt = game().create<obj_askUpdate>(0, 0);
        prompt->text = forced ? obj_askUpdate::kForcedQuestion : obj_askUpdate::kOptionalQuestion;
    }
}

void obj_checkupdate::on_http(const eng::HttpReply& r) {
    // A failed post is asked again by the poll.
    if (!handleVersion.ok(r)) return;
    // An "IOException" body counts as no answer: the text stays empty and timer 1 keeps running.
    text = r.text == "IOException" ? "" : r.text;
    if (text.empty()) return;
    set_timer(1, 0);
    set_timer(2, 1);
}

void obj_checkupdate::on_draw() {
    if (text != kNotice) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(kDarkGreen);
    eng::draw_text(100, 50, text);
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
