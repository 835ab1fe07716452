/*
 * Runs one battle from set-up to closing. on_create records the starting numbers, picks the kind
 * and starts its wave; on_step then watches for the end while finish is 1. A win with a BattleID
 * first goes through the result timer, which posts the losses until on_http gets a usable reply;
 * other wins go straight to the close timer. Both paths end in close_battle, while a defeat never
 * reaches it.
 */
#include "battle/obj_controller.hpp"

#include "battle/battle_result.hpp"
#include "battle/hero.hpp"
#include "battle/obj_next.hpp"
#include "battle/obj_pl_death.hpp"
#include "battle/obj_restart.hpp"
#include "battle/obj_target_training.hpp"
#include "battle/waves.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_waiting.hpp"
#include "core/sounds.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/json.hpp"

namespace kv {

namespace {
bool rainy_level(int lvl) {
    return lvl == 2 || lvl == 4 || lvl == 6 || lvl == 9 || lvl == 12 || lvl == 14 || lvl == 18;
}

// The reply read as a whole number; a trailing line break is forgiven.
bool reply_is_minus_one(const std::string& text) {
    size_t end = text.find_last_not_of(" \t\r\n");
    // For "-1\r\n" the last kept character is at 1, so the first two are parsed. A text of blanks
    // alone gives an empty string instead of a wrapped length.
    return proto::parse_whole(text.substr(0, end == std::string::npos ? 0 : end + 1)) == -1;
}
}  // namespace

// An army of 12 at lvl -1 is a defence, not the training. The upper limit of 25 matches the last
// entry of kLevelEnemies, which on_create indexes by lvl.
BattleKind battle_kind(int attacking_army, int lvl) {
    if (attacking_army > 0) return BattleKind::defence;
    if (lvl == -1) return BattleKind::training;
    if (lvl >= 0 && lvl <= 25) return BattleKind::campaign;
    return BattleKind::none;
}

void obj_controller::on_create() {
    GameState& s = gs();
    sprite_index = spr("spr_controller");
    image_index = 1;
    image_speed = 0;
    depth = -100;
    finish = 1;
    // At -1 the shooting hint stays hidden until the first tick of the hint timer.
    learn = -1;
    learnEnd = 0;
    trainingdone = 1;
    sprCursor = 100;
    // Taken before anyone can fall: the posted losses are the difference from these two, so 40
    // people before and 37 after are sent as 3.
    PopulationBeforeBattle = s.population;
    SpearmenBeforeBattle = s.recruit_spearman;
    text2 = "";
    battleFinished = 0;
    kind = battle_kind(s.AttackingArmy, s.lvl);
    const Wave* w = nullptr;
    switch (kind) {
        case BattleKind::defence:
            s.en_left = s.AttackingArmy;
            w = wave_table().find(kDefenceWave);
            break;
        case BattleKind::training:
            s.en_left = kTrainingTargets;
            s.sizetar_x = 1;
            s.sezetar_y = 1;
            set_timer(kHintTimer, 60);
            game().create<obj_target_training>(0, 0);
            break;
        case BattleKind::campaign:
            s.en_left = kLevelEnemies[size_t(s.lvl)];
            w = wave_table().find(s.lvl);
            break;
        case BattleKind::none:
            // Nothing to fight (the Fight button is never there then): nothing to watch either.
            finish = 0;
            break;
    }
    // Training and none leave w null and so start no timeline.
    if (w) timeline_start(wave_timeline(*w));
}

void obj_controller::on_step() {
    GameState& s = gs();
    if (finish == 1) watch();
    hero_death();
    if (rainy_level(s.lvl) && s.en_left > 3)
        game().effect_create(eng::EffectKind::Rain, eng::EffectSize::Small, 320, 0, eng::c_gray, true);
    // The pointer of the shooting hint fades through its frames while it is drawn.
    cursor_shown_ = s.lvl == -1 && learnEnd < 20 && learn != -1 && sprCursor > 1e-9;
    // The frame is saved before it is lowered, so on_draw shows the value just tested. From 100 in
    // steps of 0.2 the pointer lasts 500 steps; the small tolerance above absorbs rounding left
    // near zero.
    if (cursor_shown_) {
        cursor_frame_ = sprCursor;
        sprCursor -= 0.2;
    }
}

void obj_controller::watch() {
    eng::Game& g = game();
    GameState& s = gs();
    // Only a battle without a BattleID is lost by an empty village; a defence can still be won
    // with a population of 0.
    if (s.population <= 0 && s.BattleID == 0) {
        obj_restart::put_up();
        finish = 0;
        // Lost in the same frame as the last enemy went (an escape does both): only the defeat.
        return;
    }
    if (s.hero_health <= 0) {
        // The dying hero brings the defeat screen; an enemy counted after his fall must not win the battle.
        finish = 0;
        return;
    }
    if (s.en_left <= 0 && s.population >= 0) {
        won_ = true;
        if (s.BattleID > 0) {
            g.create<obj_waiting>(g.room_width() / 2.0, g.room_height() / 2.0 - 50);
            set_timer(kResultTimer, 1);
        } else {
            // Winning the training moves lvl from -1 to 0, the first campaign level, which also
            // takes its hints off the screen.
            s.lvl += 1;
            set_timer(kCloseTimer, 1);
        }
        finish = 0;
    }
}

void obj_controller::on_timer(int k) {
    GameState& s = gs();
    switch (k) {
        case kHintTimer:
            set_timer(kHintTimer, 30);
            // Goes from -1 to 0, then swaps between 0 and 1 to make the text blink. With ticks at
            // frame 60 and each 30 after, learnEnd reaches 20 at frame 630 and the hint
            // disappears.
            learn = learn == 0 ? 1 : 0;
            learnEnd += 1;
            break;
        case kResultTimer:
            battleFinished = 1;
            BattleResult = sendBattleResult(s.BattleID, PopulationBeforeBattle - s.population,
                                            SpearmenBeforeBattle - s.recruit_spearman);
            // Rearmed after each post, so an unanswered result is sent again 60 frames later.
            set_timer(kResultTimer, kResultRetryFrames);
            break;
        case kCloseTimer:
            close_battle();
            break;
        default:
            break;
    }
}

// Takes only the reply to the posted result, and only while the battle is open. A lost connection
// leaves the retry timer running; another accepted reply is kept in text2 for close_battle, which
// follows a frame later.
void obj_controller::on_http(const eng::HttpReply& r) {
    if (gs().BattleID <= 0 || battleFinished != 1 || !BattleResult.ok(r)) return;
    text2 = r.text;
    if (is_no_connection(text2)) {
        text2 = "";
        return;
    }
    set_timer(kCloseTimer, 1);
    set_timer(kResultTimer, 0);
}

void obj_controller::close_battle() {
    eng::Game& g = game();
    GameState& s = gs();
    s.AttackingArmy = 0;
    s.AttackingName = "";
    audio_pause_sound(snd_drums_of_war);
    // Must be worked out before BattleID is cleared below, as the server's -1 refusal counts only
    // for a battle that has one.
    stateUploaded = !(s.BattleID > 0 && reply_is_minus_one(text2));
    if (!stateUploaded && g.services().dialogs) g.services().dialogs->show_message(kNotCounted);
    s.BattleID = 0;
    ShowWaiting("no");
    g.create<obj_next>(0, 0);
    // One upload after the panel, so a promotion's new soldier goes with the win; it is resent until the
    // server has it, and the victory button waits for that.
    if (stateUploaded) g.create<obj_send_and_save>(0, 0);
}

void obj_controller::hero_death() {
    // Once the battle is won an arrow still in flight no longer fells the hero.
    if (gs().hero_health > 0 || won_) return;
    eng::Game& g = game();
    // The hero stands in one of two poses, so both are searched. This runs on each step, and
    // removing the pose is what keeps the next step from adding another dying hero.
    for (obj_archer* a : g.all<obj_archer>()) {
        g.create<obj_pl_death>(a->x, a->y);
        a->destroy();
    }
    for (obj_arch_shoot* a : g.all<obj_arch_shoot>()) {
        g.create<obj_pl_death>(a->x, a->y);
        a->destroy();
    }
}

void obj_controller::on_draw() {
    const GameState& s = gs();
    draw_self();
    eng::draw_set_alpha(1);
    eng::draw_healthbar(170, 436, 270, 446, s.hero_health, eng::c_dkgray, eng::c_red, eng::c_lime);
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_colour(eng::c_white);
    std::string mp = std::to_string(s.military_points);
    eng::draw_text(300, 400, "Score: " + mp);
    eng::draw_text(20, 10, "Military Points: " + mp);
    eng::draw_text(225, 400, std::to_string(s.money));
    eng::draw_text(300, 430, "Population: " + std::to_string(s.population));
    eng::draw_text_ext(75, 410, std::to_string(s.arrow_left), 1.4, 1.4, 0);
    eng::draw_text(170, 400, "Gold:");
    if (s.lvl == -1) {
        if (trainingdone == 1) {
            eng::draw_set_colour(eng::c_red);
            eng::draw_roundrect(60, 295, 340, 350, false);
            eng::draw_set_colour(eng::c_white);
            eng::draw_text(70, 300, kSpearmanHint);
        }
        if (learnEnd < 20 && learn != -1) {
            if (cursor_shown_) eng::draw_sprite(spr("sCursor"), cursor_frame_, 520, 310);
            eng::draw_set_colour(eng::c_red);
            eng::draw_roundrect(400, 315, 630, 390, false);
            eng::draw_set_colour(learn == 0 ? eng::c_white : eng::c_yellow);
            eng::draw_text(410, 320, kShootHint);
        }
    }
    eng::draw_set_colour(eng::c_red);
    eng::draw_text(530, 13, s.AttackingName);
    eng::draw_text_ext(570, 30, std::to_string(s.en_left), 1.5, 1.5, 0);
    if (s.population == 0 && s.BattleID == 0)
        eng::draw_text_transformed_colour(160, 70, kFallen, 1.5, 1.5, 0, eng::c_black, eng::c_black,
                                          eng::c_purple, eng::c_purple, 1);
    // Leaves white as the drawing colour, so the red used above does not carry over to whatever is
    // drawn next.
    eng::draw_set_colour(eng::c_white);
}

}  // namespace kv
