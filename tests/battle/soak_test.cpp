// Every campaign level and the defence played headless by an automatic player: it throws its spearmen
// out, pours its pitch before the wall, and shoots through SHOOT, aiming each shot by its hold time. It
// fights with what a player can have bought by then with the gold the campaign pays, and must win.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/enemy.hpp"
#include "battle/hero.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/obj_arrow.hpp"
#include "battle/obj_next.hpp"
#include "battle/obj_oil.hpp"
#include "battle/obj_power.hpp"
#include "battle/obj_restart.hpp"
#include "battle/obj_target_training.hpp"
#include "battle/skeleton.hpp"
#include "battle/spearman.hpp"
#include "battle_world.hpp"
#include "core/dialog_content.hpp"
#include "protocol/village_rules.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// ---- what the player has

// What the player fights with at a level: bought once and kept, or bought again for every battle.
struct Outfit {
    int tower = 1, wall = 0, bow = 1, shield = 60, spearmen = 10, pitch = 0;
};

// The buying plan: the shield at once, the wall, the tower's three steps and the fire bow as the gold
// allows, one more spearman a level from level 4 (up to 20, then to make up for the fallen), two pots of
// pitch from level 8 and three from level 16.
Outfit outfit_for(int level) {
    Outfit o;
    o.shield = level >= 1 ? 100 : 60;
    o.wall = level >= 3 ? 1 : 0;
    o.tower = level >= 14 ? 4 : level >= 7 ? 3 : level >= 5 ? 2 : 1;
    o.bow = level >= 10 ? 2 : 1;
    o.spearmen = std::min(20, 10 + std::max(0, level - 3));
    o.pitch = level >= 16 ? 3 : level >= 8 ? 2 : 0;
    return o;
}

// Gold spent on the plan before the battle of a level: what is kept is paid once, a spearman and the
// pitch for every battle, the broken wall rebuilt before every third one.
long long spent_before(int level) {
    auto p = [](Price k) { return price(k); };
    long long gold = 0;
    Outfit was;
    for (int l = 0; l <= level; ++l) {
        Outfit o = outfit_for(l);
        if (o.shield > was.shield) gold += p(Price::shield);
        if (o.wall > was.wall) gold += p(Price::wall_build);
        if (l > 3 && l % 3 == 0) gold += p(Price::wall_rebuild);
        if (o.tower >= 2 && was.tower < 2) gold += p(Price::tower_range);
        if (o.tower >= 3 && was.tower < 3) gold += p(Price::tower_speed);
        if (o.tower >= 4 && was.tower < 4) gold += p(Price::tower_explosion);
        if (o.bow > was.bow) gold += p(Price::bow);
        if (l > 3) gold += p(Price::spearman);
        gold += o.pitch * p(Price::pitch);
        was = o;
    }
    return gold;
}

// Gold a player has earned by the battle of a level: the starting gold, the training's pay, half a full
// gold mine collected between two battles, and the quest tasks as their levels come (task N
// pays 100 x N; tasks 1, 2, 7 and 9 wait for levels 1, 3, 10 and 13, the others follow at once).
long long earned_before(int level) {
    long long gold = GameState{}.money + obj_controller::kTrainingTargets * obj_target_training::kGold +
                     proto::kGoldMineCapacity / 2 * level;
    if (level >= 1) gold += 100;
    if (level >= 3) gold += 200 + 300 + 400 + 500 + 600;
    if (level >= 10) gold += 700 + 800;
    if (level >= 13) gold += 900 + 1000 + 1100 + 1200 + 1300 + 1400;
    return gold;
}

TEST(SoakPlan, TheOutfitOfEveryLevelIsPaidForByTheGoldEarnedBeforeIt) {
    for (int level = 0; level <= 26; ++level)
        EXPECT_LE(spent_before(level), earned_before(level)) << "level " << level;
}

// ---- the automatic player

constexpr double kShootX = obj_power::kX, kShootY = obj_power::kY;
// The hero's arrows leave from here (the ready pose's point + (10, -20)).
constexpr double kBowX = 88, kBowY = 135;

// Where an arrow loosed after holding SHOOT `held` frames is k frames after it left the bow.
struct Flight {
    std::vector<std::pair<double, double>> at;  // at[k-1]: after k frames
    static Flight of(int held) {
        double p = obj_archer::kStartPower;
        for (int i = 0; i < held && p <= obj_power::kPowerTop; ++i) p += obj_power::kPowerStep;
        double v = obj_arrow::speed_for(p), c = eng::dcos(obj_arrow::kLaunchDirection);
        double x = kBowX, y = kBowY, hx = v * c, vy = -v * c;
        Flight f;
        for (int k = 0; k < 120; ++k) {
            if (y < kGroundY) {
                vy += obj_arrow::kGravity;
                x += hx;
                y += vy;
            }
            f.at.emplace_back(x, y);
        }
        return f;
    }
};

// A target an arrow does something to (striking and melee forms let arrows pass).
bool worth_an_arrow(ArrowTarget* t) {
    if (auto* e = dynamic_cast<obj_eagle*>(t)) return e->falling == 0;
    if (dynamic_cast<obj_eagle_leave*>(t)) return false;  // it carries nothing any more
    if (dynamic_cast<EnemyWalker*>(t) || dynamic_cast<obj_skeleton_create*>(t) ||
        dynamic_cast<obj_en_arch_attack*>(t) || dynamic_cast<KingArcherForm*>(t))
        return static_cast<EnemyForm*>(t)->hp > 0;
    return false;
}

class AutoPlayer {
  public:
    explicit AutoPlayer(BattleWorld& w) : w_(w) {
        for (int held = 1; held <= 40; ++held) flights_.push_back(Flight::of(held));
    }

    // Before the fight: every spearman out, the pitch poured in front of the wall and where a King who
    // stays stands shooting.
    void prepare() {
        obj_fortress* f = w_.game().first<obj_fortress>();
        while (gs().sp > 0 && f->free_slot() >= 0) f->on_press();
        if (gs().pitch <= 0) return;
        w_.world.tap(500, 420);  // DROP PITCH
        w_.run(2);
        static constexpr double kPuddles[][2] = {{240, 306}, {500, 262}, {296, 296}, {352, 286}, {408, 276}};
        for (const auto& p : kPuddles) {
            if (gs().pitch <= 0) break;
            w_.world.press(p[0], p[1]);
            w_.run(1);
            w_.world.release(p[0], p[1]);
            w_.run(obj_fortress::kPourFrames + 1);
        }
    }

    // One frame of play: aim and press, hold, or let go.
    void play() {
        eng::Game& g = w_.game();
        if (holding_ > 0) {
            if (--holding_ == 0) w_.world.release(kShootX, kShootY);
            return;
        }
        if (!g.exists<obj_archer>() && !g.exists<obj_arch_shoot>()) return;
        int held = aim();
        if (held <= 0) return;
        w_.world.press(kShootX, kShootY);
        holding_ = held;
    }

  private:
    // The hold time of the next shot; 0 when nothing is worth one.
    int aim() {
        eng::Game& g = w_.game();
        long long now = g.frame();
        std::erase_if(committed_, [&](const auto& c) { return c.second.until < now || !g.find(c.first); });
        std::vector<ArrowTarget*> targets;
        for (ArrowTarget* t : g.all<ArrowTarget>())
            if (t->x < 700 && t->x > 0 && worth_an_arrow(t)) targets.push_back(t);
        // With the fire bow, a puddle with something in it that burns first.
        if (gs().arrow == 2)
            for (obj_oil* o : g.all<obj_oil>()) {
                const auto forms = g.all<EnemyForm>();
                if (std::any_of(forms.begin(), forms.end(), [&](EnemyForm* e) {
                        return e->weakness().fire > 0 && e->bbox().overlaps(o->bbox());
                    }))
                    targets.insert(targets.begin(), o);
            }
        // Those at the gate first, then the Kings (they shoot all the time), those nearing the gate, the
        // archers, then the rest from the gate out.
        auto rank = [](ArrowTarget* t) {
            if (dynamic_cast<obj_oil*>(t)) return -2000.0;
            if (t->x < 250) return t->x - 1500;
            if (dynamic_cast<KingArcherForm*>(t)) return t->x - 1000;
            if (t->x < 300) return t->x - 700;
            if (dynamic_cast<obj_en_arch_attack*>(t)) return t->x - 350;
            return t->x;
        };
        std::stable_sort(targets.begin(), targets.end(),
                         [&](ArrowTarget* a, ArrowTarget* b) { return rank(a) < rank(b); });
        for (ArrowTarget* t : targets) {
            auto it = committed_.find(t->id());
            auto* e = dynamic_cast<EnemyForm*>(t);
            int damage = 5 * gs().arrow * kHp * (dynamic_cast<obj_king_en_archattack*>(t) ? 2 : 1);
            // Enough arrows are on their way to this one already.
            if (it != committed_.end() && (!e || it->second.arrows * damage >= e->hp)) continue;
            int k = 0;
            if (int held = hold_for(*t, &k)) {
                Commit& c = committed_[t->id()];
                c.arrows += 1;
                c.until = now + held + 2 + k;
                return held;
            }
        }
        return 0;
    }

    // The hold whose arrow meets the target, leading a moving one, without passing a standing spearman
    // of ours first (an arrow kills him).
    int hold_for(const ArrowTarget& t, int* flight) const {
        const auto men = w_.game().all<obj_spearman_walking>();
        for (size_t i = 0; i < flights_.size(); ++i) {
            int held = int(i) + 1;
            const Flight& f = flights_[i];
            for (size_t k = 0; k < f.at.size(); ++k) {
                auto [ax, ay] = f.at[k];
                bool own = std::any_of(men.begin(), men.end(), [&](const obj_spearman_walking* m) {
                    return m->bbox().distance(ax, ay) < 3;
                });
                if (own) break;
                double lead = double(held + 1 + k);
                // A walking King stops to shoot when his countdown runs out.
                if (auto* king = dynamic_cast<const obj_king_en_arch_walking*>(&t);
                    king && king->timer(0) > 0)
                    lead = std::min(lead, double(king->timer(0)));
                eng::Rect box = t.bbox_at(t.x + t.hspeed() * lead, t.y + t.vspeed() * lead);
                if (box.distance(ax, ay) < 1) {
                    *flight = int(k);
                    return held;
                }
            }
        }
        return 0;
    }

    struct Commit {
        int arrows = 0;
        long long until = 0;
    };
    BattleWorld& w_;
    std::vector<Flight> flights_;
    std::map<int, Commit> committed_;
    int holding_ = 0;
};

// ---- one battle

enum class Outcome { won, lost, unfinished };

struct BattleRun {
    Outcome outcome = Outcome::unfinished;
    long long frames = 0;
    int arrows = 0;
    int population = 0;
    double health = 0;
};

// Campaign levels 0 to 25; a defence against a player's army or the castle's monsters.
constexpr int kDefencePlayer = 100, kDefenceCastle = 101;
constexpr int kStock = 400;

BattleRun play(int battle) {
    BattleWorld w(1000 + battle);
    GameState& s = gs();
    const bool defence = battle >= kDefencePlayer;
    const Outfit o = outfit_for(defence ? 26 : battle);
    s.lvl = defence ? 26 : battle;
    s.TowerLevel = o.tower;
    s.wall = o.wall;
    s.arrow = o.bow;
    s.shield = o.shield;
    s.recruit_spearman = o.spearmen;
    s.pitch = o.pitch;
    s.arrow_left = kStock;
    if (defence) {
        s.AttackingArmy = 40;
        s.BattleID = 77;
        s.AttackingName = battle == kDefenceCastle ? kCastleName : "Orin";
    }
    w.http.answer_all("battleResult.php", "1");
    w.http.answer_all("sendVillage", BattleWorld::kUploadOk);
    w.enter_battle();
    AutoPlayer player(w);
    player.prepare();
    w.start_fight();
    // Given up when nothing on the field changed for a long while.
    const long long kStuck = 3000;
    long long last_change = 0;
    std::pair<int, int> seen{s.en_left, w.game().count<EnemyForm>()};
    BattleRun r;
    for (long long f = 0; f < 30000; ++f) {
        player.play();
        w.run(1);
        r = {Outcome::unfinished, f, kStock - s.arrow_left, s.population, s.hero_health};
        if (w.game().exists<obj_next>()) return r.outcome = Outcome::won, r;
        if (w.game().exists<obj_restart>()) return r.outcome = Outcome::lost, r;
        std::pair<int, int> now{s.en_left, w.game().count<EnemyForm>()};
        if (now != seen || w.game().first<obj_controller>()->timeline_running()) seen = now, last_change = f;
        if (f - last_change > kStuck) break;
    }
    return r;
}

// One test per battle, so they play side by side under ctest.
class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, TheAutomaticPlayerWins) {
    const int battle = GetParam();
    BattleRun r = play(battle);
    const char* what = r.outcome == Outcome::won ? "won" : r.outcome == Outcome::lost ? "lost" : "unfinished";
    char line[160];
    std::snprintf(line, sizeof line,
                  "battle %3d: %-10s after %5lld frames, %3d arrows, %3d villagers, hero %3.0f\n", battle,
                  what, r.frames, r.arrows, r.population, r.health);
    std::printf("%s", line);
    RecordProperty("report", line);
    EXPECT_EQ(r.outcome, Outcome::won) << line;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Soak, ::testing::Range(0, 26),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });
INSTANTIATE_TEST_SUITE_P(Defence, Soak, ::testing::Values(kDefencePlayer, kDefenceCastle),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == kDefenceCastle ? "Castle" : "Player");
                         });

}  // namespace
