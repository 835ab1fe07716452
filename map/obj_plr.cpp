/*
 * Loads the map one region at a time, starting with the player's own, and handles taps, keys and
 * status text meanwhile. on_create posts the first request and has the slots made a frame later; a
 * good reply leads through timer 0 to apply_list, which fills the slots and asks for the next
 * region until none is left. finish_loading then sets the text that ready() compares and starts
 * the rally-point loader. Failed or overdue requests are repeated by the watchdog, not by the
 * reply handler.
 */
#include "map/obj_plr.hpp"

#include <cmath>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/obj_waiting.hpp"
#include "core/question_dialog.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "map/obj_draw_attacks.hpp"
#include "map/obj_get_RP.hpp"
#include "map/obj_house_of_skeleton.hpp"
#include "map/obj_rp.hpp"
#include "map/obj_village.hpp"
#include "map/rmtest.hpp"
#include "map/village_list.hpp"
#include "rivals/obj_request_attack.hpp"

namespace kv {

namespace {

constexpr double kRealmScale = 2, kStatusScale = 3;
constexpr double kRealmX = 10, kRealmY = 10, kStatusX = 20;
// Orange, red, blue and purple from the top left round.
constexpr eng::Colour kStatusColours[4] = {eng::c_orange, eng::c_red, eng::c_blue, eng::c_purple};

// Without a dialog service the message is dropped.
void show_message(const std::string& text) {
    if (eng::Dialogs* d = eng::game().services().dialogs) d->show_message(text);
}

}  // namespace

// Once set, dragged_ stays true until the next press, even if the pointer comes back to where it
// started. A move of 6 across and 6 down is about 8.5 and counts as a drag; exactly 8 is still a
// tap. The frame of the release is measured too, so a last jump is not missed.
void DragWatch::observe(const eng::RawInput& in) {
    if (in.left_pressed) {
        sx_ = in.mouse_x;
        sy_ = in.mouse_y;
        dragged_ = false;
        return;
    }
    if ((in.left_down || in.left_released) && std::hypot(in.mouse_x - sx_, in.mouse_y - sy_) > kDragThreshold)
        dragged_ = true;
}

// Where no obj_plr exists there is no drag to respect, so taps are allowed.
bool obj_plr::tap_allowed() {
    const obj_plr* p = eng::game().first<obj_plr>();
    return !p || !p->drag_.dragged();
}

void obj_plr::on_create() {
    eng::Game& g = game();
    const GameState& s = gs();
    castle1 = castle2 = castle3 = castle4 = 0;
    regionid = map_region(s.X, s.Y);
    mark_asked(regionid);
    ask(regionid);
    cam.v_xjoy0 = cam.v_yjoy0 = 0;
    g.create<obj_waiting>(g.room_width() / 2.0, g.room_height() / 2.0);
    text = kLoadingText;
    allVillages.clear();
    const eng::View& v = g.view(0);
    pinch_init(cam, -1, 0, v.view, g.room_width(), g.room_height(), v.port.w, v.port.h);
    sprite_index = spr("spr_plr");
    image_index = kBackFrame;
    image_speed = 0;
    if (s.lvl < kHintLevel && s.villages == 0) set_timer(2, kHintDelay);
    set_timer(4, 1);
    set_timer(1, kWatchFirst);
    // The first request carries this same frame number, so the watchdog already sees it as stale
    // at its first turn, 90 frames on.
    watch_started_ = g.frame();
}

void obj_plr::on_begin_step() {
    drag_.observe(game().input().raw);
}

void obj_plr::on_step() {
    eng::Game& g = game();
    const eng::RawInput& in = g.input().raw;
    pinch_step(cam, g.view(cam.view_used).view, in.touches[0], in.touches[1]);
    // Keeps the button near the lower right corner of the room: 3000 by 2000 puts it at 2800,
    // 1800.
    const double w = g.room_width(), h = g.room_height();
    x = w - w / 15;
    y = h - h / 10;
}

// Region 1 sets castle1 and region 4 sets castle4. A number outside the range marks nothing, which
// also keeps the array index in bounds.
void obj_plr::mark_asked(int region) {
    int* flags[kRegions] = {&castle1, &castle2, &castle3, &castle4};
    if (region >= 1 && region <= kRegions) *flags[region - 1] = 1;
}

// The new handle takes the place of the old one, and the frame and the cleared failure flag start
// the watchdog's judgement afresh for this request.
void obj_plr::ask(int region) {
    strAllVillages = post_request(proto::Ep::getAllVillages, {{"regionid", std::to_string(region)}});
    asked_frame_ = game().frame();
    reply_failed_ = false;
}

void obj_plr::on_http(const eng::HttpReply& r) {
    if (!strAllVillages.is(r)) return;
    // A failure only raises the flag. The next request waits for the watchdog's turn, so a dead
    // connection is not asked again at every reply.
    if (r.status != 0) {
        reply_failed_ = true;
        return;
    }
    allVillages = r.text;
    if (is_no_connection(r.text)) {
        text = kNoConnectionText;
        allVillages.clear();
        reply_failed_ = true;
        return;
    }
    set_timer(0, 1);
}

void obj_plr::on_timer(int k) {
    eng::Game& g = game();
    switch (k) {
        case 0:
            // The reply can arrive before timer 4 has made the slots. apply_list would then index
            // an empty vector, so the list is held until case 4 picks it up.
            if (slots_made())
                apply_list();
            else
                list_waiting_ = true;
            break;
        case 1:
            watchdog();
            break;
        case 2:
            if (eng::Os* os = g.services().os; os && os->kind() == eng::OsKind::Phone)
                show_message(kTouchHint);
            break;
        case 4:
            make_slots();
            if (list_waiting_) {
                list_waiting_ = false;
                apply_list();
            }
            break;
        case 5:
            g.create<obj_get_RP>(0, 0);
            break;
        case kOneAttackTimer:
            show_message(kOneAttackText);
            break;
        // Clears the lock before the message, so the map takes taps again once the order is
        // through.
        case kArmySentTimer:
            gs().question_exist = 0;
            show_message(kArmySentText);
            // The new march shows soon: the polls after the one already planned start short again.
            for (obj_draw_attacks* layer : g.all<obj_draw_attacks>())
                layer->askTime = obj_draw_attacks::kAfterOrder;
            remove_every<obj_request_attack>();
            break;
        default:
            break;
    }
}

// Slots start at kOffWorld, so those no list fills stay out of sight. This must run before the
// first apply_list, which looks up both slots and houses_ by number.
void obj_plr::make_slots() {
    eng::Game& g = game();
    slots.clear();
    slots.reserve(kVillageSlots);
    for (int i = 0; i < kVillageSlots; ++i)
        slots.push_back(g.create<obj_village>(obj_village::kOffWorld, obj_village::kOffWorld));
    for (int n = 1; n <= kVillageSlots; ++n) slots[size_t(n - 1)]->vid = n;
    // These names are what apply_rally_point later matches against. The rally-point loader is
    // created only after the last region is applied, so they are in place by then.
    int n = 0;
    for (obj_rp* p : g.all<obj_rp>())
        if (n < obj_rp::kCount) p->RPID = "rp" + std::to_string(++n);
    // The first placed house is the last one's number.
    int vid = kLastHouseVid;
    // The first house found gets 1004 and goes to houses_[3], the next 1003 to houses_[2]. The
    // break keeps the index from going below 0, and places without a house stay null.
    for (obj_house_of_skeleton* h : g.all<obj_house_of_skeleton>()) {
        if (vid < kFirstHouseVid) break;
        h->vid = vid;
        houses_[size_t(vid - kFirstHouseVid)] = h;
        --vid;
    }
}

void obj_plr::apply_list() {
    const VillageList list = read_village_list(allVillages);
    if (!list.usable) {
        // A server error text is no region: the watchdog asks for it again.
        allVillages.clear();
        reply_failed_ = true;
        return;
    }
    eng::Game& g = game();
    const GameState& s = gs();
    for (const VillageListRecord& v : list.villages) {
        // Both name and position must match, so another village of the same player does not move
        // the view. An empty player name matches nobody.
        if (!s.name.empty() && v.pname == s.name && v.x == s.X && v.y == s.Y)
            g.view(0).view = close_up_on(double(v.x), double(v.y));
        // Only slots of the region just asked for are written, so a record for another region
        // cannot overwrite its slot. Slot numbers start at 1, hence vid 1 lives in slots[0].
        if (!slot_in_region(v.vid, regionid)) continue;
        obj_village* slot = slots[size_t(v.vid - 1)];
        slot->pname = v.pname;
        slot->attacked = v.attacked;
        slot->isProtected = v.isProtected;
        slot->allianceId = v.allianceId;
        slot->x = double(v.x);
        slot->y = double(v.y);
    }
    for (const SkeletonHouseRecord& h : list.houses) {
        obj_house_of_skeleton* house = houses_[size_t(h.vid - kFirstHouseVid)];
        // Null where the room holds fewer houses than there are numbers; that record is passed
        // over.
        if (!house) continue;
        house->pid = h.pid;
        house->pname = h.pname;
        house->pvillagenbr = h.pvillagenbr;
        house->pop = h.pop;
        house->sp = h.sp;
        house->X = h.X;
        house->Y = h.Y;
        house->attacked = h.attacked;
        house->isProtected = h.isProtected;
    }
    const int next = next_region(asked());
    if (next == 0) {
        finish_loading();
        return;
    }
    mark_asked(next);
    // Moves together with the request: apply_list filters the coming reply by regionid, and the
    // watchdog repeats the request for it.
    regionid = next;
    // The watchdog takes a non-empty list as a reply that has arrived, so leftover text here would
    // stop it from repeating a lost request.
    allVillages.clear();
    ask(next);
}

void obj_plr::finish_loading() {
    game().activate_all();
    ShowWaiting("no");
    // This text is state as well as a caption: it makes ready() true, which ends the watchdog's
    // work and takes the status line off the screen.
    text = kReadyText;
    set_timer(1, 0);
    set_timer(5, 1);
}

// Only a request that has gone a whole turn without a good reply, or whose reply failed, is asked again:
// a reply still on its way is never replaced.
void obj_plr::watchdog() {
    if (ready()) return;
    // A turn that began at frame 90 ends at 300. A request posted at 150 is not stale then (150 >
    // 90) and gets until 510; one posted at 90 or before is repeated.
    const bool stale = asked_frame_ <= watch_started_;
    if (allVillages.empty() && (reply_failed_ || stale)) {
        ask(regionid);
        text = kNoConnectionText;
    }
    watch_started_ = game().frame();
    set_timer(1, kWatchEvery);
}

// The player can always leave, also while the map still loads under its waiting indicator; an open
// dialog keeps him.
bool obj_plr::may_leave() const {
    if (gs().question_exist == 0) return true;
    return !ready() && !question_dialog_open();
}

void obj_plr::leave() {
    // While loading, finish_loading has not yet taken the waiting indicator down, so it is done
    // here.
    if (!ready()) ShowWaiting("no");
    game().room_goto(game().room_id("rm_0"));
}

void obj_plr::on_release() {
    if (tap_allowed() && may_leave()) leave();
}

// Does not ask tap_allowed, since a drag of the pointer has no bearing on a key.
void obj_plr::on_key_press(eng::Key k) {
    if ((k == eng::Key::Escape || k == eng::Key::Backspace) && may_leave()) leave();
}

void obj_plr::on_draw_gui() {
    eng::Game& g = game();
    const double gw = g.gui_width(), gh = g.gui_height();
    const PanMarker m = pinch_marker(cam, gw, gh);
    if (m.shown) eng::draw_sprite_ext(spr("spr_v_joy"), 0, m.x, m.y, 1, 1, m.angle, eng::c_white, m.alpha);
    const GameState& s = gs();
    // The pan marker is drawn before this return, so players below level 10 with no village still
    // see it, but neither the realm caption nor the load status.
    if (s.lvl < kHintLevel && s.villages == 0) return;
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text_transformed_colour(kRealmX, kRealmY, kRealmCaption, kRealmScale, kRealmScale, 0,
                                      eng::c_red, eng::c_red, eng::c_red, eng::c_red, 1);
    if (!ready())
        eng::draw_text_transformed_colour(kStatusX, gh / 3, text, kStatusScale, kStatusScale, 0,
                                          kStatusColours[0], kStatusColours[1], kStatusColours[2],
                                          kStatusColours[3], 1);
}

// Sits in the room's end rather than in leave(), so it does not depend on which way the player
// goes out.
void obj_plr::on_room_end() {
    restore_screen_layer(game());
}

}  // namespace kv
