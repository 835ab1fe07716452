/*
 * Types out the story or task text and draws the status panel from the game state. Creation picks
 * the text, copies the gold and makes the stars; each step then reveals more text and moves the
 * shown gold toward the real amount, and drawing uses those prepared values. Timer 1 works out the
 * population cap and timer 2 spaces the sparkles. The text and the cap are set once per object, so
 * a change of level, village or houses needs a new one.
 */
#include "village/obj_txt.hpp"

#include <cmath>
#include <cstdlib>

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"
#include "protocol/village_rules.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "village/obj_chest.hpp"
#include "village/obj_mission.hpp"
#include "village/obj_stars.hpp"
#include "village/obj_training.hpp"
#include "village/rm_tasks.hpp"
#include "village/story_texts.hpp"

namespace kv {

namespace {

constexpr const char* kMainRoom = "rm_0";
constexpr int kMostHouses = 24;

bool in_room(const eng::Game& g, const char* name) {
    return g.room() >= 0 && g.room_def(g.room()).name == name;
}

}  // namespace

// The step shrinks with the gap and stays below it until the gap is 1, so the figure lands exactly
// on money without swinging past it. From 0 to 1500 it takes 5 steps of 100, then 90 of 10 once
// the gap is 1000, then 100 of 1.
long long gold_figure_step(long long shown, long long money) {
    long long gap = std::llabs(money - shown);
    if (gap == 0) return shown;
    long long step = gap > 100000 ? 10000 : gap > 10000 ? 1000 : gap > 1000 ? 100 : gap > 100 ? 10 : 1;
    return money > shown ? shown + step : shown - step;
}

void obj_txt::on_create() {
    x = kX;
    y = kY;
    sprite_index = spr("spr_txt");
    image_index = 0;
    image_speed = 0;
    // Behind the buttons that stand on the panel.
    depth = 10;
    maxPopulation = 0;
    drawStar = 1;
    const GameState& s = gs();
    // Starting at the real amount keeps the figure from counting up from 0 whenever the object is
    // made anew.
    gold = s.money;
    const StoryTexts& texts = story_texts();
    text = texts.for_level(s.lvl, s.village);
    // A task number outside the known range keeps the level's story, so for_task gets only valid
    // numbers.
    if (in_room(game(), kTasksRoom) && s.task >= 1 && s.task <= StoryTexts::kTasks)
        text = texts.for_task(s.task);
    out.clear();
    at = 0;
    upkeep = proto::spearman_upkeep(s.recruit_spearman);
    game().create<obj_stars>(obj_stars::kX, obj_stars::kY);
    set_timer(1, kCapFrames);
}

void obj_txt::on_step() {
    at += kTypeSpeed;
    // Sums of 0.6 fall just short of whole numbers (0.6 x 10 = 5.999...); those count as reached.
    std::size_t n = std::size_t(std::floor(at + 1e-9));
    out = n >= text.size() ? text : text.substr(0, n);

    const GameState& s = gs();
    // The figure moves before the sparkle test below, which therefore sees the gap that is left: a
    // rise of 1 is caught up at once and gives no star.
    gold = gold_figure_step(gold, s.money);
    upkeep = proto::spearman_upkeep(s.recruit_spearman);

    // A rise in gold sparkles, at most once every 15 frames; a fall never does.
    if (s.money > gold && drawStar == 1) {
        drawStar = 0;
        set_timer(2, kSparkleFrames);
        eng::Random& r = game().random();
        game().effect_create(eng::EffectKind::Star, eng::EffectSize::Small, x - 80 + r.real(65),
                             y - 15 + r.real(45), eng::c_yellow, true);
    }
}

void obj_txt::on_timer(int k) {
    eng::Game& g = game();
    const GameState& s = gs();
    if (k == 1) {
        // Until this first runs, the panel shows a cap of 0. Timer 1 is not set again here, so the
        // pointer is decided once too.
        maxPopulation = int(proto::population_cap(s.house));
        if (s.population >= maxPopulation && s.house < kMostHouses) {
            // A second pointer removes itself in its own on_create, so one that already stands
            // needs no test here.
            g.create<obj_training>(kPointerX, kPointerY);
        } else {
            for (auto* t : g.all<obj_training>()) t->destroy();
        }
    } else if (k == 2) {
        drawStar = 1;
        set_timer(2, kSparkleFrames);
    }
}

void obj_txt::on_draw() {
    const eng::Game& g = game();
    const GameState& s = gs();
    eng::draw_set_font(font(kGameFont));
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
    eng::draw_set_alpha(1);
    eng::Colour text_colour = s.village.empty() ? eng::c_white : eng::c_aqua;

    // The story gives way to the daily chest and to the march list once it has been read.
    obj_check_attacks* marches = g.first<obj_check_attacks>();
    if (in_room(g, kMainRoom) && !g.exists<obj_chest>() && (!marches || marches->count < 0)) {
        eng::draw_set_colour(text_colour);
        eng::draw_text(100, 50, out);
    }

    if (!g.exists<obj_Starting_Game>()) draw_panel();

    if (in_room(g, kTasksRoom)) {
        eng::draw_set_colour(eng::c_red);
        eng::draw_text(450, 65, "Task " + std::to_string(s.task));
        eng::draw_text(380, 100, out);
        eng::draw_set_colour(eng::c_white);
        eng::draw_text_ext(5, 5, story_texts().task_list, 0.9, 0.9, 0);
    } else {
        eng::draw_set_colour(eng::c_white);
        eng::draw_text(10, 10, "Warrior Name>>> " + s.name);
    }
}

// Relies on on_draw having set the font, alignment and alpha. The font matters twice, since
// string_width must measure the spearmen line as it is drawn for the upkeep note to start right
// after it.
void obj_txt::draw_panel() const {
    const eng::Game& g = game();
    const GameState& s = gs();
    eng::Colour text_colour = s.village.empty() ? eng::c_white : eng::c_aqua;
    draw_self();

    std::string spearmen = "Spearmen: " + std::to_string(s.recruit_spearman);
    eng::draw_set_colour(text_colour);
    eng::draw_text(x - 125, y - 30, spearmen);
    if (!g.exists<obj_mission>()) {
        std::string note = upkeep > 0 ? " (Upkeep: -" + std::to_string(upkeep) + " Gold/Hour)"
                                      : " (No Upkeep in this village)";
        eng::draw_set_colour(eng::c_aqua);
        eng::draw_text_ext(x - 125 + eng::string_width(spearmen), y - 28, note, 0.9, 0.9, 0);
    }
    eng::draw_set_colour(eng::c_white);
    eng::draw_text(x + 10, y,
                   "Population:" + std::to_string(s.population) + "(" + std::to_string(maxPopulation) + ")");
    eng::draw_text_ext(x - 195, y - 20, std::to_string(s.arrow_left), 1.4, 1.4, 0);
    eng::draw_text(x - 125, y, "Gold :" + std::to_string(gold));
}

}  // namespace kv
