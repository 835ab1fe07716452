/*
 * Requests one village and keeps asking until a reply can be applied. Timer 4 repeats the question
 * every 210 frames, and timer 0 is a quicker retry after a bad reply. The numbers of a reply are
 * checked together before they reach the game state. Then accept() stops both timers, wakes the
 * main page and the story panel, and lets the object linger for 60 frames so the upkeep can be
 * seen.
 */
#include "core/obj_get_village_info.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/main_page_parts.hpp"
#include "core/obj_waiting.hpp"
#include "core/village_sync.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/endpoints.hpp"
#include "protocol/village_rules.hpp"

namespace kv {

// Works in two passes: the first parses the numbers into locals, the second writes them. A key
// absent from the reply leaves its field as it was, except that level and dr count as 0, and so
// does upkeep. The upkeep pointer may be null.
bool apply_village_reply(const proto::JsonMap& m, long long* upkeep) {
    GameState& s = gs();
    bool main_village = s.village.empty();
    // Whole-number keys in the order they are applied; main-village-only ones are skipped elsewhere.
    struct Target {
        const char* key;
        bool main_only;
        std::function<void(long long)> set;
    };
    // Saturates instead of wrapping: 3000000000 becomes 2147483647.
    auto to_int = [](long long v) {
        return int(
            std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    // What the server sends is shown and played with only within the ranges the server itself keeps.
    auto count = [&](long long v) { return to_int(std::clamp<long long>(v, 0, proto::kMaxCount)); };
    std::vector<Target> targets = {
        {"arrows", true, [&](long long v) { s.arrow_left = count(v); }},
        {"shield", true, [&](long long v) { s.shield = to_int(v); }},
        {"bow", true, [&](long long v) { s.arrow = to_int(v); }},
        {"pop", false, [&](long long v) { s.population = to_int(std::min<long long>(v, proto::kMaxCount)); }},
        {"score", false, [&](long long v) { s.military_points = v; }},
        {"gold", false,
         [&](long long v) { s.money = std::clamp<long long>(v, proto::kMinGold, proto::kMaxGold); }},
        {"sp", false, [&](long long v) { s.recruit_spearman = count(v); }},
        {"goldmine", false, [&](long long v) { s.goldtime = to_int(v); }},
        {"towerlevel", false, [&](long long v) { s.TowerLevel = to_int(v); }},
        {"wall", false, [&](long long v) { s.wall = to_int(v); }},
        {"pitch", false, [&](long long v) { s.pitch = to_int(v); }},
        {"house", false, [&](long long v) { s.house = to_int(v); }},
        {"x", false, [&](long long v) { s.X = to_int(v); }},
        {"y", false, [&](long long v) { s.Y = to_int(v); }},
        {"villages", false, [&](long long v) { s.villages = to_int(v); }},
        {"allianceId", false, [&](long long v) { s.allianceID = to_int(v); }},
    };
    // A number that does not read makes the whole reply unusable: check before touching anything.
    std::vector<std::pair<const Target*, long long>> values;
    for (const Target& t : targets) {
        // Skipped before parsing, so outside the main village an unreadable arrows, shield or bow
        // does not reject the reply.
        if (t.main_only && !main_village) continue;
        auto it = m.find(t.key);
        if (it == m.end()) continue;
        auto v = it->second.whole();
        if (!v) return false;
        // The stored pointer stays valid only while targets is not resized.
        values.push_back({&t, *v});
    }
    long long level = 0, dr = 0, up = 0;
    // These still go to locals, so an unreadable number here returns with the game state
    // untouched.
    for (auto [k, out] : {std::pair{"level", &level}, std::pair{"dr", &dr}, std::pair{"upkeep", &up}}) {
        auto it = m.find(k);
        if (it == m.end()) continue;
        auto v = it->second.whole();
        if (!v) return false;
        *out = *v;
    }

    if (main_village)
        if (auto it = m.find("name"); it != m.end()) s.name = it->second.text;
    for (auto& [t, v] : values) t->set(v);
    // The pop setter caps only the upper end, so a negative value is raised to 0 here.
    if (s.population < 0) s.population = 0;
    s.lvl = int(std::clamp<long long>(level, proto::kLowestLevel, proto::kHighestLevel));
    s.DR = to_int(dr);
    if (upkeep) *upkeep = up;
    return true;
}

void obj_get_village_info::ask() {
    getPlayerVillage = scr_get_village_value(vil);
}

void obj_get_village_info::on_create() {
    opacity = 0;
    upkeep = 0;
    set_timer(4, kRepeatFrames);
    const std::string& v = gs().village;
    // An empty village, or one that does not parse as a whole number, asks for village 1.
    vil = v.empty() ? 1 : int(proto::parse_whole(v).value_or(1));
    ask();
    ShowWaiting("yes");
}

void obj_get_village_info::on_timer(int k) {
    switch (k) {
        case 4:
            ask();
            set_timer(4, kRepeatFrames);
            break;
        case 0:
            ask();
            break;
        case 2:
            // One step of 0.05 every 5 frames: from 1.4 it takes 8 steps, or 40 frames, to come
            // down to 1.0, and only below that does the notice turn transparent.
            opacity -= 0.05;
            if (opacity > 0) set_timer(2, 5);
            break;
        case 3:
            destroy();
            break;
        default:
            break;
    }
}

void obj_get_village_info::on_http(const eng::HttpReply& r) {
    // After acceptance a late reply is ignored; otherwise it could overwrite what the player has
    // changed since.
    if (accepted_ || !getPlayerVillage.ok(r)) return;
    if (r.text == proto::kTakenRefusal && guest_id_replaceable()) {
        start_again_as_new_guest();
        return;
    }
    JsonReplyResult res = read_json_reply(r.text);
    if (res.kind == JsonReply::NotJson) {
        // Refusals 1 to 29 ask again at once, with timer 0 behind them. The 30th stops that timer
        // and shows the message, and later ones do neither, so the message appears once per run of
        // refusals.
        if (++refusals_ < kMostRefusalsInARow) {
            ask();
            set_timer(0, kRetryFrames);
        } else if (refusals_ == kMostRefusalsInARow) {
            set_timer(0, 0);
            show_message(kNoConnection);
        }
        return;
    }
    refusals_ = 0;
    if (res.kind == JsonReply::Ok && apply_village_reply(res.map, &upkeep)) {
        note_ledger_mark(res.map);
        accept();
        return;
    }
    // The reply was JSON but was refused or held an unreadable number. It waits 30 frames and does
    // not count as a refusal.
    set_timer(0, kRetryFrames);
}

void obj_get_village_info::accept() {
    accepted_ = true;
    getPlayerVillage.clear();
    note_download_accepted();
    eng::Game& g = game();
    const GameState& s = gs();
    if (s.lvl > 5 && s.DR > 0 && room_background_is(1))
        make_daily_chest_at(g.room_width() / 2.0, g.room_height() / 2.0);
    if (upkeep > 0) {
        opacity = 1.4;
        set_timer(2, 5);
    }
    ShowWaiting("no");
    // One download is applied once: no repeat of either kind may follow it.
    set_timer(4, 0);
    set_timer(0, 0);
    set_timer(3, kLingerFrames);
    if (eng::Instance* page = main_page()) page->set_timer(3, 1);
    if (eng::Instance* txt = story_panel()) txt->set_timer(1, 6);
}

void obj_get_village_info::on_draw() {
    if (opacity <= 0.2) return;
    const eng::Instance* txt = story_panel();
    if (!txt) return;
    // The rise starts negative: at opacity 1.4 it is -22, which puts the text at y - 58. It
    // reaches y - 80 at opacity 1.0 and climbs further as the text fades.
    double a = std::min(opacity, 1.0), rise = 55 * (1 - opacity);
    eng::draw_set_alpha(a);
    eng::draw_set_colour(eng::c_red);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_text(txt->x, txt->y - 80 - rise, "(Upkeep:" + std::to_string(upkeep) + ")");
    eng::draw_sprite_ext(spr("spr_one_gold"), 0, txt->x + 50, txt->y - 85 - rise, 1, 1, 0, eng::c_white, a);
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
