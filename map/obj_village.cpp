/*
 * Takes one map slot from a tap to the box or dialog its details call for. on_release posts the
 * request, on_http reads the answer into the slot's fields, and the decision timer runs decide,
 * which keeps slot_outcome's result in outcome_ for the zoom and dialog timers that follow.
 * getRequest stays 1 from the tap until an answer is accepted or the tries run out, while
 * awaiting_ tells a request in flight from a back-off pause, so one retry timer serves both.
 * gs().question_exist blocks further taps from the moment the details are in.
 */
#include "map/obj_village.hpp"

#include <cmath>

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_waiting.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "map/map_region.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/obj_plr.hpp"
#include "protocol/json.hpp"

namespace kv {

namespace {

constexpr double kLabelScale = 0.8, kLabelDx = -40, kLabelDy = -70;
constexpr double kMarkerScale = 0.45, kMarkerDx = 30, kMarkerDy = -30;
constexpr int kMarkerFrame = 5;
constexpr double kCursorDy = -80;
constexpr double kSmokeDy = -40;

}  // namespace

RequestHandle get_village_info(int vid) {
    return post_request(proto::Ep::getVillageInfo, {{"vid", std::to_string(vid)}});
}

void obj_village::on_create() {
    sprite_index = spr("spr_village");
    image_speed = 0;
    pname.clear();
    pid.clear();
    pvillagenbr.clear();
    attacked = isProtected = allianceId = gold = 0;
    pop = sp = t = w = 0;
    d = 0;
    getRequest = 0;
    sprCursor = kCursorStart;
}

// sprCursor is the cursor's remaining life as well as its frame counter: from 200 at 0.2 a step it
// lasts about 1000 steps. The owner is matched by name, and an empty name never matches.
bool obj_village::shows_cursor() const {
    return !pname.empty() && pname == gs().name && sprCursor > 0;
}

void obj_village::on_step() {
    const eng::SpriteInfo* info = game().assets().sprite_info(sprite_index);
    // Without sprite info one frame is assumed, which makes slot_frame give 0.
    image_index = slot_frame(pname, isProtected, allianceId, info ? info->frames : 1);
    if (attacked == 1)
        game().effect_create(eng::EffectKind::Smoke, eng::EffectSize::Small, x, y + kSmokeDy, eng::c_dkgray,
                             false);
    // The count falls only while the cursor shows, so a slot that gets its owner late still has
    // the full time.
    if (shows_cursor()) sprCursor -= kCursorFall;
}

void obj_village::on_release() {
    if (gs().question_exist != 0 || !obj_plr::tap_allowed()) return;
    ShowWaiting("yes");
    // Every accepted tap starts with the full set of tries.
    failures_ = 0;
    getRequest = 1;
    post();
}

void obj_village::post() {
    getVillageInfo = get_village_info(vid);
    awaiting_ = true;
    // Here the retry timer is the answer's time limit; failed() arms the same timer as a back-off.
    set_timer(kRetryTimer, kAnswerFrames);
}

// A lost, garbled or refused answer waits a little longer each time before the next try; after the last
// try the player is let go and told, instead of being held under the waiting indicator.
void obj_village::failed() {
    awaiting_ = false;
    // With three back-offs there are four tries: failures one to three wait 30, 60 and 120 steps,
    // the fourth gives up.
    if (failures_ >= int(kBackOff.size())) {
        getRequest = 0;
        set_timer(kRetryTimer, 0);
        ShowWaiting("no");
        gs().question_exist = 0;
        show_message(kNoConnectionText);
        return;
    }
    set_timer(kRetryTimer, kBackOff[size_t(failures_)]);
    ++failures_;
}

void obj_village::on_http(const eng::HttpReply& r) {
    // During a back-off the handle is still that of the last try, so a late answer is taken until
    // post() replaces it. Once getRequest is 0, replies are dropped.
    if (getRequest != 1 || !getVillageInfo.is(r)) return;
    const JsonReplyResult reply = r.status == 0 ? read_json_reply(r.text) : JsonReplyResult{};
    if (reply.kind != JsonReply::Ok) {
        // A try already given up on for its silence counts once.
        if (awaiting_) failed();
        return;
    }
    // The server sends every key; one that is missing keeps what the slot had.
    const proto::JsonMap& m = reply.map;
    if (auto v = json_text(m, "pid")) pid = *v;
    if (auto v = json_text(m, "pname")) pname = *v;
    // Held as text and parsed back in decide, where text that is no whole number counts as 0.
    if (auto v = json_whole(m, "pvn")) pvillagenbr = std::to_string(*v);
    if (auto v = json_whole(m, "pop")) pop = *v;
    if (auto v = json_whole(m, "sp")) sp = *v;
    if (auto v = json_whole(m, "t")) t = *v;
    if (auto v = json_whole(m, "w")) w = *v;
    if (auto v = json_whole(m, "gold")) gold = *v;
    getRequest = 0;
    awaiting_ = false;
    set_timer(kRetryTimer, 0);
    ShowWaiting("no");
    // No other tap until this one's box or dialog stands.
    gs().question_exist = 1;
    set_timer(kDecisionTimer, 1);
}

void obj_village::on_timer(int k) {
    switch (k) {
        case kRetryTimer:
            // awaiting_ tells which wait has ended: the answer's time limit, which counts as a
            // failure, or a back-off, which posts again.
            if (getRequest != 1) break;
            if (awaiting_)
                failed();
            else
                post();
            break;
        case kDecisionTimer:
            decide();
            break;
        case kZoomTimer:
            // The view moves first because open_dialog centres the dialog on whatever view 0 shows
            // when its own timer ends.
            game().view(0).view = close_up_centred(x, y);
            set_timer(kDialogTimer, kDialogFrames);
            break;
        case kDialogTimer:
            open_dialog();
            break;
        default:
            break;
    }
}

void obj_village::decide() {
    GameState& s = gs();
    SlotDetails v;
    v.pid = pid;
    v.pname = pname;
    v.pvillagenbr = proto::parse_whole(pvillagenbr).value_or(0);
    v.pop = pop;
    v.sp = sp;
    v.t = t;
    v.w = w;
    v.gold = gold;
    // Protection and position are the slot's own, not read from the reply; the position is floored
    // to whole units for the texts and the distance.
    v.isProtected = isProtected;
    v.x = (long long)std::floor(x);
    v.y = (long long)std::floor(y);
    outcome_ = slot_outcome(v, s);
    switch (outcome_.kind) {
        case SlotOutcome::Kind::Message:
            s.question_exist = 0;
            show_message(outcome_.message);
            break;
        case SlotOutcome::Kind::Colonise: {
            s.question_exist = 0;
            // Set before the question is put, so it holds this slot whatever the answer.
            s.vid = vid;
            eng::Dialogs* dialogs = game().services().dialogs;
            if (dialogs && dialogs->show_question(outcome_.message)) game().create<obj_get_new_village>(x, y);
            break;
        }
        case SlotOutcome::Kind::Dialog:
            // question_exist stays 1 on this path, which keeps other taps out while the view moves
            // and the dialog is pending.
            d = outcome_.d;
            set_timer(kZoomTimer, 1);
            break;
    }
}

void obj_village::open_dialog() {
    GameState& s = gs();
    // q and click are in place before the dialog is created; its arguments can only be filled
    // afterwards, through the pointers below. That table must keep the order and length of
    // outcome_.args.
    s.q = outcome_.q;
    s.click = outcome_.click;
    const eng::Rect& v = game().view(0).view;
    obj_q* dialog = game().create<obj_q>(v.x + v.w / 2, v.y + v.h / 2);
    std::string* args[10] = {&dialog->arg1, &dialog->arg2, &dialog->arg3, &dialog->arg4, &dialog->arg5,
                             &dialog->arg6, &dialog->arg7, &dialog->arg8, &dialog->arg9, &dialog->arg10};
    for (size_t i = 0; i < outcome_.args.size(); ++i) *args[i] = outcome_.args[i];
}

void obj_village::on_draw() {
    draw_self();
    if (slot_abandoned(pname, isProtected))
        eng::draw_sprite_ext(spr("spr_chest5"), kMarkerFrame, x + kMarkerDx, y + kMarkerDy, kMarkerScale,
                             kMarkerScale, 0, eng::c_white, 1);
    const std::string label = slot_label(pname, game().view(0).view.w);
    if (!label.empty()) {
        eng::draw_set_font(font(kGameFont));
        eng::draw_set_halign(eng::HAlign::Left);
        eng::draw_set_valign(eng::VAlign::Top);
        const eng::Colour c = allianceId > 0 ? eng::c_white : eng::c_maroon;
        eng::draw_text_transformed_colour(x + kLabelDx, y + kLabelDy, label, kLabelScale, kLabelScale, 0, c,
                                          c, c, c, 1);
    }
    if (shows_cursor()) {
        const int cursor = spr("sCursor");
        const eng::SpriteInfo* info = game().assets().sprite_info(cursor);
        // At least one frame, so the remainder below never divides by zero.
        const int frames = info && info->frames > 0 ? info->frames : 1;
        // The falling count changes the frame every fifth step and runs through the frames
        // backwards.
        eng::draw_sprite(cursor, int(std::floor(sprCursor)) % frames, x, y + kCursorDy);
    }
}

}  // namespace kv
