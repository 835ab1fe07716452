// Every campaign level played headless by an automatic archer: a scripted SHOOT player that aims each shot
// by its hold time. Reports which levels it wins; the levels it must win are those of the ground kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "battle/eagle.hpp"
#include "battle/enemy.hpp"
#include "battle/hero.hpp"
#include "battle/obj_arrow.hpp"
#include "battle/obj_next.hpp"
#include "battle/obj_restart.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

constexpr double kShootX = 555, kShootY = 433;

// Where an arrow loosed after holding SHOOT `held` frames is k frames after it left the bow.
struct Flight {
    std::vector<std::pair<double, double>> at;  // at[k-1]: after k frames
    static Flight of(int held) {
        double p = obj_archer::kStartPower;
        for (int i = 0; i < held && p <= obj_power_top(); ++i) p += 0.7;
        double v = obj_arrow::speed_for(p), c = eng::dcos(45);
        double x = 88, y = 135, hx = v * c, vy = -v * c;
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
    static double obj_power_top() { return 30; }
};

class AutoArcher {
  public:
    explicit AutoArcher(BattleWorld& w) : w_(w) {
        for (int held = 1; held <= 40; ++held) flights_.push_back(Flight::of(held));
    }

    // One frame of play: aim and press, hold, or let go.
    void play() {
        eng::Game& g = w_.game();
        auto& b = w_.world.backend();
        if (holding_ > 0) {
            if (--holding_ == 0) b.release(b.next_frame(), kShootX, kShootY);
            return;
        }
        if (!g.exists<obj_archer>() && !g.exists<obj_arch_shoot>()) return;
        int held = aim();
        if (held <= 0) return;
        ++shots_;
        b.press(b.next_frame(), kShootX, kShootY);
        holding_ = held;
    }

  private:
    // The hold time whose arrow meets the enemy nearest the gate that an arrow can reach; 0 when none.
    int aim() {
        eng::Game& g = w_.game();
        std::vector<ArrowTarget*> targets;
        for (ArrowTarget* t : g.all<ArrowTarget>()) {
            bool enemy = dynamic_cast<EnemyForm*>(t) || dynamic_cast<obj_eagle*>(t);
            if (!enemy || t->x > 700 || t->x < 0) continue;
            if (auto* e = dynamic_cast<EnemyForm*>(t); e && e->hp <= 0) continue;
            targets.push_back(t);
        }
        std::sort(targets.begin(), targets.end(), [](ArrowTarget* a, ArrowTarget* b) { return a->x < b->x; });
        long long now = g.frame();
        std::erase_if(committed_, [&](const auto& c) { return c.second.until < now || !g.find(c.first); });
        for (ArrowTarget* t : targets) {
            // Enough arrows already on their way to this one.
            auto it = committed_.find(t->id());
            auto* e = dynamic_cast<EnemyForm*>(t);
            int damage = 5 * gs().arrow * kHp;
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

    int hold_for(const ArrowTarget& t, int* flight) const {
        for (size_t i = 0; i < flights_.size(); ++i) {
            int held = int(i) + 1;
            const Flight& f = flights_[i];
            for (size_t k = 0; k < f.at.size(); ++k) {
                double lead = double(held + 1 + k);
                eng::Rect box = t.bbox_at(t.x + t.hspeed() * lead, t.y + t.vspeed() * lead);
                if (box.distance(f.at[k].first, f.at[k].second) < 1) {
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
    int shots_ = 0;
};

enum class Outcome { won, lost, unfinished };

struct LevelRun {
    Outcome outcome;
    long long frames;
    int arrows;
    int population = 0;
    double health = 0;
};

LevelRun play_level(int level) {
    BattleWorld w(1000 + level);
    GameState& s = gs();
    s.lvl = level;
    // What a player has bought by then: more arrows, a wall from level 3, the fire bow from level 12.
    s.arrow_left = 600;
    s.wall = level >= 3 ? 1 : 0;
    s.arrow = level >= 12 ? 2 : 1;
    s.shield = level >= 8 ? 100 : 60;
    w.enter_battle();
    w.start_fight();
    AutoArcher archer(w);
    // Given up when nothing on the field changed for a long while (kinds that stand still out of reach).
    const long long kStuck = 2400;
    long long last_change = 0;
    std::pair<int, int> seen{s.en_left, w.game().count<EnemyForm>()};
    for (long long f = 0;; ++f) {
        archer.play();
        w.run(1);
        int arrows = 600 - s.arrow_left;
        if (w.game().exists<obj_next>()) return {Outcome::won, f, arrows, s.population, s.hero_health};
        if (w.game().exists<obj_restart>()) return {Outcome::lost, f, arrows, s.population, s.hero_health};
        std::pair<int, int> now{s.en_left, w.game().count<EnemyForm>()};
        if (now != seen || w.game().first<obj_controller>()->timeline_running()) seen = now, last_change = f;
        if (f - last_change > kStuck) return {Outcome::unfinished, f, arrows, s.population, s.hero_health};
    }
}

// One test per level, so the levels play side by side under ctest.
class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, AnAutomaticArcherPlaysTheLevel) {
    const int level = GetParam();
    LevelRun r = play_level(level);
    const char* what = r.outcome == Outcome::won ? "won" : r.outcome == Outcome::lost ? "lost" : "unfinished";
    char line[160];
    std::snprintf(line, sizeof line,
                  "level %2d: %-10s after %5lld frames, %3d arrows, %3d villagers, hero %3.0f\n", level, what,
                  r.frames, r.arrows, r.population, r.health);
    std::printf("%s", line);
    RecordProperty("report", line);
    // The levels of Skeletons, rising Skeletons and Armaddons alone are won by the bow.
    const std::vector<int> ground = {0, 1, 2, 4, 8, 9, 10, 14, 18, 22};
    if (std::find(ground.begin(), ground.end(), level) != ground.end()) {
        EXPECT_EQ(r.outcome, Outcome::won) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, Soak, ::testing::Range(0, 26),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

}  // namespace
