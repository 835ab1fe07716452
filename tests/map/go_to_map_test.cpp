// The main page's world-map button: its creation rules by village, level and villages, its way into the
// map with the entry view, and the colonisation request it and the map's slots make.
#include <gtest/gtest.h>

#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "core/sounds.hpp"
#include "map/obj_get_new_village.hpp"
#include "map/obj_go_to_map.hpp"
#include "map_world.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "village/obj_training.hpp"

namespace {

using namespace kv;
using maptest::MapWorld;

struct GoToMap : ::testing::Test {
    // Must be declared before g, whose initialiser calls it.
    MapWorld w;
    eng::Game& g = w.game();
    void SetUp() override { gs().PlayerId = "77KV20240101000000"; }
    obj_go_to_map* make() { return g.create<obj_go_to_map>(40, 290); }
    // Empties the page between the cases of one test. The frame is run before the resets, so
    // whatever the destroyed objects still do in it is wiped as well; otherwise requests, messages
    // or an open dialog's kind from one case would count in the next.
    void clear_page() {
        for (auto* i : g.instances()) i->destroy();
        w.run(1);
        gs().q.clear();
        gs().question_exist = 0;
        w.http.clear();
        w.dialogs = eng::FakeDialogs{};
    }
};

TEST_F(GoToMap, CreationRulesByVillageLevelAndVillages) {
    // The first four fields are the state before the button is made, the last six what must
    // follow. For instance, village "2" at level 26 gets the offer with 2 villages but not with 3.
    // A level 26 row with 1 village that gets the offer loses it when free is 1, and the free
    // village message is expected instead.
    struct Case {
        const char* village;
        int lvl, villages, free;
        bool stands, locked, first_village, hint, marches, offer;
    };
    // clang-format off
    for (const Case& c : {
             //    village lvl vil free stands locked first hint  marches offer
             Case{"",   1,  0, 0, false, true,  false, false, false, false},
             Case{"",   1,  0, 1, false, true,  false, false, false, false},
             Case{"",   5,  1, 0, true,  true,  false, false, false, false},
             Case{"",   9,  0, 0, true,  false, true,  false, true,  false},
             Case{"",   9,  1, 0, true,  false, false, false, true,  false},
             Case{"",  10,  1, 0, true,  false, false, true,  true,  false},
             Case{"",  26,  1, 0, true,  false, false, false, true,  true},
             Case{"",  26,  2, 0, true,  false, false, false, true,  false},
             Case{"",  26,  1, 1, true,  false, false, false, true,  false},
             Case{"2",  3,  2, 0, true,  false, false, false, true,  false},
             Case{"2", 26,  2, 0, true,  false, false, false, true,  true},
             Case{"2", 26,  3, 0, true,  false, false, false, true,  false},
             Case{"4", 26,  4, 0, true,  false, false, false, true,  false},
             Case{"3",  0,  1, 0, true,  false, false, false, false, false},
         }) {
        // clang-format on
        SCOPED_TRACE(std::string("village '") + c.village + "' level " + std::to_string(c.lvl) +
                     " villages " + std::to_string(c.villages) + " free " + std::to_string(c.free));
        clear_page();
        GameState& s = gs();
        s.village = c.village;
        s.lvl = c.lvl;
        s.villages = c.villages;
        s.FreeVillage = c.free;
        // No frame is run between this and the checks, so all that they look at has to happen
        // during creation. That is also why the state is filled in first.
        obj_go_to_map* b = make();
        // A button that may not stand destroys itself while being created. The pointer is still
        // used to ask whether it is alive, but its picture is checked only when it stands.
        EXPECT_EQ(b->alive(), c.stands);
        if (c.stands) {
            EXPECT_EQ(int(b->image_index), c.locked ? 1 : 0);
        }
        EXPECT_EQ(g.exists<obj_get_new_village>(), c.first_village);
        EXPECT_EQ(w.http.count_to("getNewVillage.php"), c.first_village ? 1 : 0);
        EXPECT_EQ(g.exists<obj_training>(), c.hint);
        if (c.hint) {
            // The hint stands 55 to the right of the button, which make() puts at 40, 290.
            EXPECT_EQ(g.first<obj_training>()->x, 40 + 55);
            EXPECT_EQ(g.first<obj_training>()->y, 290);
        }
        EXPECT_EQ(g.exists<obj_check_attacks>(), c.marches);
        EXPECT_EQ(g.exists<obj_q>(), c.offer);
        EXPECT_EQ(s.q, c.offer ? kind::newvillage : "");
        const auto msgs = w.dialogs.texts(eng::DialogKind::Message);
        // The count is checked before msgs[0] is read, and a row without a free village must show
        // no message at all.
        EXPECT_EQ(msgs.size(), c.free ? 1u : 0u);
        if (c.free) {
            EXPECT_EQ(msgs[0], kFreeVillageText);
        }
    }
}

TEST_F(GoToMap, AnOpenDialogKeepsItsKindAndNoSecondOneIsMade) {
    // The same level and number of villages bring the offer in the table above, so only the dialog
    // that is already open can hold it back.
    gs().lvl = 26;
    gs().villages = 1;
    gs().q = kind::rate;
    g.create<obj_q>(320, 240);
    make();
    EXPECT_EQ(g.count<obj_q>(), 1);
    EXPECT_EQ(gs().q, kind::rate);
}

TEST_F(GoToMap, ARecallMakesTheMarchListAnew) {
    gs().lvl = 12;
    gs().villages = 1;
    obj_go_to_map* b = make();
    obj_check_attacks* old = g.first<obj_check_attacks>();
    // Timer 0 is set to run out in the next frame, which stands in for the recall.
    b->set_timer(0, 1);
    w.run(1);
    ASSERT_EQ(g.count<obj_check_attacks>(), 1);
    // The old pointer is only compared, not followed, since its object has been replaced.
    EXPECT_NE(g.first<obj_check_attacks>(), old);
}

TEST_F(GoToMap, ReleaseOpensTheMapOnTheCurrentVillage) {
    gs().lvl = 12;
    gs().villages = 1;
    // The entry view is 2000 by 1500 and centred on the current village, so 1000, 750 puts its
    // corner exactly at 0, 0.
    gs().X = 1000, gs().Y = 750;
    make();
    w.run(1);
    w.world.tap(40, 290);
    // Going to the map takes a few frames after the release, so the room is not checked straight
    // after the tap.
    w.run(3);
    ASSERT_TRUE(w.on_map());
    EXPECT_EQ(w.view().x, 0);
    EXPECT_EQ(w.view().y, 0);
    EXPECT_EQ(w.view().w, 2000);
    EXPECT_EQ(w.view().h, 1500);
    EXPECT_EQ(g.gui_width(), kMapGuiW);
    EXPECT_EQ(w.http.last_to("pBlackbox")->field("map"), "1");
    EXPECT_EQ(w.plays(snd_click), 1);
    EXPECT_EQ(w.world.audio().sounding(g.assets().sound(sound_name(snd_field_music))), 1);
    // Leaving puts the screen layer back for the other screens.
    w.load_all();
    w.world.key(eng::Key::Escape);
    w.run(2);
    EXPECT_FALSE(w.on_map());
    EXPECT_EQ(g.gui_width(), kPictureW);
}

TEST_F(GoToMap, LockedOrUnderADialogTheButtonDoesNothing) {
    // Each round has one obstacle only. With 0 the level is 5 and no dialog is up, so the button
    // is locked; with 1 the level is 12, which unlocks it, and the question flag alone must stop
    // the tap.
    for (int lock : {0, 1}) {
        clear_page();
        gs().lvl = lock ? 12 : 5;
        make();
        w.run(1);
        // Set after the button's first frame, so the button was made without any dialog in the
        // way.
        gs().question_exist = lock;
        w.world.tap(40, 290);
        w.run(3);
        EXPECT_FALSE(w.on_map()) << (lock ? "lock" : "level 5");
        EXPECT_EQ(w.http.count_to("pBlackbox"), 0);
    }
}

TEST_F(GoToMap, TheFirstVillageIsGrantedAndTheMainPageBuiltAnew) {
    w.settings.set("FreeVillage", "1");
    // Level 9 without a village is the case in which making the button sends the request by
    // itself.
    gs().lvl = 9;
    gs().villages = 0;
    gs().village = "";
    gs().vid = 0;
    make();
    const eng::FakeRequest* r = w.http.last_to("Village/getNewVillage.php");
    ASSERT_NE(r, nullptr);
    // The whole body is compared, so the order of the fields counts too. With vid at 0 the request
    // asks for villageid 1; the next test, with 345, sends that number.
    EXPECT_EQ(r->body, "pId=77KV20240101000000&villageid=1&realm=1&hash=" + cfg().request_token);
    gs().village = "2";  // as a switch might have left it
    gs().FreeVillage = 1;
    // This reply is taken as a grant. It must clear the free village in both the game state and
    // the stored setting, and undo the village set just above.
    w.http.answer(r->handle, "17|1");
    w.run(2);
    EXPECT_EQ(gs().FreeVillage, 0);
    EXPECT_EQ(w.setting("FreeVillage"), "0");
    EXPECT_EQ(gs().village, "");
    EXPECT_EQ(gs().vid, 0);
    EXPECT_EQ(w.dialogs.texts(eng::DialogKind::Message), (std::vector<std::string>{kColonisedText}));
    EXPECT_EQ(g.room(), g.room_id("rm_0"));
    EXPECT_FALSE(g.exists<obj_get_new_village>()) << "the room was entered anew";
}

TEST_F(GoToMap, ARefusalOrALostReplyChangesNothingAndAPendingOneBlocksASecond) {
    gs().FreeVillage = 1;
    gs().vid = 345;
    auto* first = g.create<obj_get_new_village>(0, 0);
    EXPECT_EQ(w.http.last_to("getNewVillage.php")->field("villageid"), "345");
    // A second confirmation while the first waits asks nothing.
    auto* second = g.create<obj_get_new_village>(0, 0);
    // The second object removes itself during creation, and the count below shows that it sent
    // nothing.
    EXPECT_FALSE(second->alive());
    EXPECT_EQ(w.http.count_to("getNewVillage.php"), 1);
    // Each round ends by creating a new confirmation, and its request is the one that the next
    // round answers. Every reply therefore meets a request of its own.
    for (const char* reply : {"NOK", "IOException", ""}) {
        SCOPED_TRACE(reply);
        w.http.answer(w.http.last_to("getNewVillage.php")->handle, reply);
        w.run(2);
        EXPECT_EQ(gs().FreeVillage, 1);
        EXPECT_EQ(gs().vid, 345);
        EXPECT_TRUE(w.dialogs.texts(eng::DialogKind::Message).empty());
        // Once answered, the player may confirm again.
        EXPECT_TRUE(g.create<obj_get_new_village>(0, 0)->alive());
    }
    EXPECT_TRUE(first->alive()) << "stays until its screen is left";
}

}  // namespace
