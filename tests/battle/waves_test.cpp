// The waves: what each one puts on the field, where, in which order, against the controller's counts.
#include <gtest/gtest.h>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/monster1.hpp"
#include "battle/skeleton.hpp"
#include "battle_world.hpp"

namespace {

using namespace kv;
using kvtest::BattleWorld;

// A snapshot of how many of each kind stand in the field, taken once so that the totals are
// compared on one moment.
struct Field {
    int sk = 0, rs = 0, sa = 0, ad = 0, ka = 0, ea = 0, es = 0;
    static Field of(eng::Game& g) {
        Field f;
        f.sk = g.count<obj_skeleton_walking>();
        f.rs = g.count<obj_skeleton_create>();
        f.sa = g.count<obj_en_arch_walking>();
        f.ad = g.count<obj_monster1_walking>();
        f.ka = g.count<obj_king_en_arch_walking>();
        f.ea = g.count<obj_eagle>();
        f.es = g.count<obj_en_spearman_walking>();
        return f;
    }
    // A King sent away counts once as he goes; one who stays counts with the five Skeletons he leaves.
    int counted(int kingarcher) const { return sk + rs + sa + ad + ea + es + ka * (kingarcher == 0 ? 1 : 6); }
};

// Runs all the moments of a wave back to back, ignoring their frames. No game frame passes, so
// nothing has walked, fought or died when the field is counted. The wave must exist, as the lookup
// is not checked.
Field play_wave(BattleWorld& w, int n) {
    for (const WaveMoment& m : wave_table().find(n)->moments) run_moment(m);
    return Field::of(w.game());
}

// The count is reached in two ways, from the creatures really created and from the table through
// counted_enemies, and both must match the number the controller waits for.
TEST(Waves, EveryCampaignWaveCreatesTheControllersCountInEveryVillage) {
    for (const char* village : {"", "3"}) {
        for (int n = 0; n <= 25; ++n) {
            BattleWorld w;
            gs().village = village;
            // Neither 0 nor 1, the two values the King waves leave behind, so a stale flag cannot
            // pass for one a wave has set.
            gs().kingarcher = 7;
            const Wave* wave = wave_table().find(n);
            ASSERT_NE(wave, nullptr) << n;
            Field f = play_wave(w, n);
            EXPECT_EQ(f.counted(gs().kingarcher), kLevelEnemies[size_t(n)])
                << "level " << n << " in village \"" << village << "\"";
            EXPECT_EQ(counted_enemies(*wave, village[0] == 0, 0), kLevelEnemies[size_t(n)]) << n;
            // Moments fire in their order and apart.
            for (size_t i = 1; i < wave->moments.size(); ++i)
                EXPECT_GT(wave->moments[i].frame, wave->moments[i - 1].frame) << n;
        }
    }
}

// In levels 5, 7 and 11 the King appears everywhere and is sent away, leaving the flag at 0. From
// 12 on he stays, the flag ends at 1 and a colony gets no King at all.
TEST(Waves, KingsStayOrAreSentAwayByLevel) {
    struct Case {
        int level;
        int kings_main, kings_colony;
        int flag_after;
    };
    const Case cases[] = {{5, 1, 1, 0},  {7, 1, 1, 0},  {11, 1, 1, 0}, {12, 1, 0, 1},
                          {16, 1, 0, 1}, {20, 1, 0, 1}, {24, 2, 0, 1}, {25, 1, 0, 1}};
    for (const Case& c : cases) {
        for (bool main : {true, false}) {
            BattleWorld w;
            gs().village.assign(main ? 0 : 1, '2');  // g++ 12 warns falsely on assigning the ternary literal
            // A start value that no case expects, so each wave has to write the flag itself.
            gs().kingarcher = 5;
            Field f = play_wave(w, c.level);
            EXPECT_EQ(f.ka, main ? c.kings_main : c.kings_colony) << c.level << " " << main;
            EXPECT_EQ(gs().kingarcher, c.flag_after) << c.level;
        }
    }
    // A colony gets six Armaddons in a row for each King.
    BattleWorld w;
    gs().village = "4";
    std::vector<double> xs;
    for (const WaveMoment& m : wave_table().find(12)->moments) run_moment(m);
    for (auto* a : w.game().all<obj_monster1_walking>()) xs.push_back(a->x);
    // Six Armaddons weigh the same in the count as a King who stays, 1 + 5, so level 12 needs the
    // same number of kills in both kinds of village. They stand 100 apart from 650.
    EXPECT_EQ(xs, (std::vector<double>{650, 750, 850, 950, 1050, 1150}));
}

TEST(Waves, PointsAndLanesAreWhereTheTableSaysAndLanesAreDrawnAfresh) {
    BattleWorld w;
    play_wave(w, 1);
    std::vector<std::pair<double, double>> at;
    for (auto* s : w.game().all<obj_skeleton_walking>()) at.emplace_back(s->x, s->y);
    EXPECT_EQ(at, (std::vector<std::pair<double, double>>{
                      {650, 150}, {650, 200}, {650, 250}, {650, 300}, {640, 225}}));

    BattleWorld w2;
    // Wave 17 mixes both kinds of placing: its eagles draw a random lane, its Skeletons all walk
    // at y 200.
    play_wave(w2, 17);
    std::set<double> lanes;
    for (auto* e : w2.game().all<obj_eagle>()) {
        EXPECT_GE(e->y, kLaneTop);
        EXPECT_LE(e->y, kLaneBottom);
        lanes.insert(e->y);
    }
    // Twenty different heights show that a lane is drawn for every eagle, not once for the wave or
    // for a group.
    EXPECT_EQ(lanes.size(), 20u);
    for (auto* s : w2.game().all<obj_skeleton_walking>()) EXPECT_EQ(s->y, 200);
}

// The attacker's name picks the army and is compared with its case: "Mighty castle" with a small c
// already gets spearmen.
TEST(Waves, TheDefenceSendsTheArmyInAFileBeyondTheEdge) {
    struct Case {
        const char* name;
        bool skeletons;
        double gap;
    };
    for (const Case& c :
         {Case{"Mighty Castle", true, 50}, Case{"Mighty castle", false, 45}, Case{"Orin", false, 45}}) {
        BattleWorld w;
        gs().AttackingArmy = 3;
        gs().AttackingName = c.name;
        play_wave(w, kDefenceWave);
        std::vector<double> xs;
        if (c.skeletons) {
            for (auto* s : w.game().all<obj_skeleton_walking>()) xs.push_back(s->x);
            EXPECT_FALSE(w.game().exists<obj_en_spearman_walking>());
        } else {
            for (auto* s : w.game().all<obj_en_spearman_walking>()) xs.push_back(s->x);
            EXPECT_FALSE(w.game().exists<obj_skeleton_walking>());
        }
        // Three attackers, one gap apart and starting one gap beyond 640: 690, 740, 790 for
        // Skeletons and 685, 730, 775 for spearmen.
        EXPECT_EQ(xs, (std::vector<double>{640 + c.gap, 640 + 2 * c.gap, 640 + 3 * c.gap})) << c.name;
    }
}

TEST(Waves, SpacingRisesAndLevelFourteenChargesTogether) {
    // Frames between the first and the last moment of a wave.
    auto span = [](int n) {
        const Wave* w = wave_table().find(n);
        return w->moments.back().frame - w->moments.front().frame;
    };
    // All of level 14 is on its way within 15 frames, while level 18 waits at least 300 for its
    // second moment.
    EXPECT_LE(span(14), 15);
    EXPECT_GE(wave_table().find(18)->moments[1].frame, 300);
    EXPECT_LT(wave_table().find(25)->gap, wave_table().find(0)->gap);
    // In levels 5, 7 and 11 the King has his time on the field before he is sent away.
    for (int n : {5, 7, 11}) {
        const auto& m = wave_table().find(n)->moments;
        EXPECT_GE(m.back().frame - m[m.size() - 2].frame, 300) << n;
    }
}

TEST(Waves, TheControllerRunsTheWaveOnceAsATimeline) {
    BattleWorld w;
    gs().lvl = 2;
    w.enter_battle();
    w.start_fight();
    const Wave* wave = wave_table().find(2);
    // Five frames past the last moment, late enough for the whole wave to be out.
    w.run(wave->moments.back().frame + 5);
    EXPECT_EQ(w.game().count<obj_skeleton_walking>(), 10);
    w.run(2000);
    // An upper bound, because Skeletons may have left the walking form by now; a second run of the
    // wave would bring new ones.
    EXPECT_LE(w.game().count<obj_skeleton_walking>(), 10);
    EXPECT_FALSE(w.game().first<obj_controller>()->timeline_running());
}

TEST(Waves, AMalformedFileIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"SK 650 r\n", "line 1: a moment before the first wave"},
        {"wave 0 gap 10\nXX 650 r\n", "line 2: unknown kind"},
        {"wave 0 gap 10\nSK 650\n", "line 2: unknown point"},
        {"wave 0 gap 10\nSK 650 q\n", "line 2: bad y"},
        {"wave 0 gap 10\nwave 0 gap 5\n", "line 2: wave 0 given twice"},
        {"wave 0 gap 10\nkingarcher\n", "line 2: kingarcher"},
        {"wave 0\n", "line 1: wave takes"},
        {"wave 0 gap 10\n+0 SK 650 r\n", "line 2: bad spacing"},
        {"wave 0 gap 10\nmain: GROUP\n", "line 2: unknown step"},
    };
    // Only a part of the message is compared, so it may say more, but the line number and the
    // start of the reason must be right.
    for (const Case& c : cases) {
        WaveTable t;
        std::string why;
        EXPECT_FALSE(parse_waves(c.text, &t, &why)) << c.text;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    WaveTable t;
    std::string why;
    // The group expands to three steps, one SK at point P and two AD at x 3 in random lanes. "+5"
    // sets the first moment at frame 5, and "x2" repeats the group twice at the wave's gap of 30,
    // giving frames 5, 35 and 65.
    ASSERT_TRUE(
        parse_waves("point P 1 2\ngroup G = SK P; 2*AD 3 r\nwave 4 gap 30\n+5 G\nx2 colony: G\n", &t, &why))
        << why;
    const Wave* w = t.find(4);
    ASSERT_EQ(w->moments.size(), 3u);
    EXPECT_EQ(w->moments[0].frame, 5);
    EXPECT_EQ(w->moments[2].frame, 65);
    ASSERT_EQ(w->moments[1].steps.size(), 3u);
    // The colony prefix is passed on to the steps that come out of the group.
    EXPECT_EQ(w->moments[1].steps[0].branch, WaveStep::Branch::Colony);
    EXPECT_EQ(w->moments[0].steps[0].x, 1);
    EXPECT_TRUE(w->moments[0].steps[2].random_lane);
    // A file that cannot be opened is reported as a failed load.
    EXPECT_FALSE(load_waves("/nonexistent", &why));
}

TEST(Waves, ALineOfOtherWhiteSpaceIsBlank) {
    WaveTable t;
    std::string why;
    // Lines holding only a vertical tab or a form feed must be skipped like empty ones, or they
    // would be refused as unknown entries; the one real moment still lands in wave 4.
    ASSERT_TRUE(parse_waves("wave 4 gap 30\n\v\n \f \nSK 650 r\n", &t, &why)) << why;
    EXPECT_EQ(t.find(4)->moments.size(), 1u);
}

}  // namespace
