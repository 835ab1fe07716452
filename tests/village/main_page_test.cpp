// The main page: building it, its buttons after each download, the way into battle, the Back key and
// the warrior-name prompt.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/obj_fortress.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/obj_id_address.hpp"
#include "core/obj_notification.hpp"
#include "core/obj_present.hpp"
#include "core/obj_rules.hpp"
#include "core/obj_send_and_save.hpp"
#include "core/obj_sound.hpp"
#include "core/sounds.hpp"
#include "core/sys_pause.hpp"
#include "map/obj_go_to_map.hpp"
#include "rivals/objTopWarriors.hpp"
#include "rivals/obj_alliance_new_msg.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_go_to_alliance.hpp"
#include "rivals/obj_message_history.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_go_to_village.hpp"
#include "village/obj_learning.hpp"
#include "village/obj_txt.hpp"
#include "village/obj_villages.hpp"
#include "village_world.hpp"

namespace {

using namespace kv;
using vtest::VillageWorld;

// Only part of the address, so that it matches an upload such as sendVillage1Info.php by its
// beginning.
constexpr const char* kUpload = "sendVillage";

// A started world with a player id and no page yet. Tests set level, name or village first where
// the page looks at them on creation, then call make().
struct Page : ::testing::Test {
    VillageWorld w;
    void SetUp() override {
        w.start();
        gs().PlayerId = "5KV20240101000000";
    }
    // The odd point is deliberate: the page moves itself to its own place, which the first test
    // checks.
    obj_GoToBattle* make() { return w.game().create<obj_GoToBattle>(12, 34); }
    int sound_id(Sound s) { return w.game().assets().sound(sound_name(s)); }
    // Searches every audio call recorded since the last clear(), not only the latest. A test
    // interested in a later stop has to clear the record first.
    bool stopped(Sound s) {
        for (const auto& c : w.world.backend().fake_audio().calls())
            if (c.op == eng::HeadlessAudio::Op::Stop && c.sound == sound_id(s)) return true;
        return false;
    }
    // Answers the download and runs the frame that applies it and the one the buttons are built in.
    void download(const std::string& json) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after it still run.
        ASSERT_TRUE(w.answer_download(json));
        w.run(2);
    }
};

// Which of the builder's buttons stand, by name, with their points.
std::map<std::string, std::pair<double, double>> buttons(eng::Game& g) {
    // The map sorts by name, so lists compared with it must be in alphabetical order. A button
    // that does not stand is left out and not given an empty place.
    std::map<std::string, std::pair<double, double>> out;
    auto add = [&](const char* name, eng::Instance* i) {
        if (i) out[name] = {i->x, i->y};
    };
    add("battles", g.first<obj_battle_history>());
    add("help", g.first<obj_rules>());
    add("inbox", g.first<obj_message_history>());
    add("switch", g.first<obj_villages>());
    add("quest", g.first<obj_learning>());
    add("alliances", g.first<obj_go_to_alliance>());
    add("board", g.first<obj_alliance_new_msg>());
    add("village", g.first<obj_go_to_village>());
    add("rankings", g.first<objTopWarriors>());
    add("map", g.first<obj_go_to_map>());
    return out;
}

TEST_F(Page, BuildingItDownloadsTheVillageAndOneFrameLaterPutsUpTextAndSoundSwitch) {
    // Starts from another background so that the change to 1 can be seen.
    set_room_background(9);
    obj_GoToBattle* p = make();
    EXPECT_EQ(p->x, 585);
    EXPECT_EQ(p->y, 430);
    EXPECT_EQ(int(p->image_index), 2);
    EXPECT_EQ(p->image_speed, 0);
    EXPECT_TRUE(room_background_is(1));
    EXPECT_EQ(w.banner_hides(), 1);
    EXPECT_TRUE(stopped(snd_field_music));
    EXPECT_EQ(w.downloads(), 1);
    // The page's download takes the lock at once and holds it until an answer is applied.
    EXPECT_EQ(gs().question_exist, 1);
    EXPECT_FALSE(w.game().exists<obj_txt>());

    w.run(1);
    EXPECT_TRUE(w.game().exists<obj_id_address>());
    ASSERT_TRUE(w.game().exists<obj_sound>());
    EXPECT_EQ(w.game().first<obj_sound>()->x, 600);
    EXPECT_EQ(w.game().first<obj_sound>()->y, 290);
    ASSERT_TRUE(w.game().exists<obj_txt>());
    EXPECT_EQ(w.game().first<obj_txt>()->x, 320);
    EXPECT_EQ(w.game().first<obj_txt>()->y, 430);
    EXPECT_EQ(w.world.audio().sounding(sound_id(snd_game)), 1);
    EXPECT_EQ(w.settings.get("PlayerId"), "5KV20240101000000");

    // Until the village arrives there are no buttons and Go to battle does not react.
    w.run(30);
    EXPECT_TRUE(buttons(w.game()).empty());
    // Level 30 works as a probe: a press that was accepted would cut it to 26 and play a click, so
    // both are checked.
    gs().lvl = 30;
    w.world.tap(585, 430);
    w.run(2);
    EXPECT_EQ(gs().lvl, 30);
    EXPECT_TRUE(w.game().exists<obj_GoToBattle>());
    EXPECT_EQ(w.world.audio().plays(sound_id(snd_click)), 0);
}

// With no id the page writes nothing at all, so an id stored earlier would not be overwritten with
// an empty one.
TEST_F(Page, EmptyPlayerIdIsNotWritten) {
    gs().PlayerId = "";
    make();
    w.run(1);
    EXPECT_TRUE(w.settings.values.empty());
}

TEST_F(Page, SecondPageRemovesItselfYetItsDownloadStarts) {
    make();
    w.run(1);
    set_room_background(9);
    int hides_before = w.banner_hides();
    // The first page has already stopped the field music, so the record is emptied to make the
    // later check speak of the second page alone.
    w.world.backend().fake_audio().clear();
    obj_GoToBattle* second = make();
    // The second page is dead by the time create returns, yet the rest of its creation has run:
    // background, banner, music and download.
    EXPECT_FALSE(second->alive());
    EXPECT_EQ(w.game().count<obj_GoToBattle>(), 1);
    EXPECT_EQ(w.downloads(), 2);
    EXPECT_TRUE(room_background_is(1));
    EXPECT_EQ(w.banner_hides() - hides_before, 1);
    EXPECT_TRUE(stopped(snd_field_music));
    // Its timers never fire: no second text layer or sound switch.
    w.run(20);
    EXPECT_EQ(w.game().count<obj_txt>(), 1);
    EXPECT_EQ(w.game().count<obj_sound>(), 1);
}

TEST(PageButtons, EachButtonByItsOwnRuleInItsPlace) {
    struct Case {
        std::string village;
        std::string reply;
        std::vector<std::string> standing;
    };
    // In the main village level opens most buttons: map, quest and rankings stand at 2, inbox at
    // 9, alliances at 11, battles and board at 12. The village button follows other rules: at
    // level 1 it stands with 50 arrows but not with 200, unless there are two villages. A colony
    // shows everything, even at level 0.
    const Case cases[] = {
        {"", R"({"resp":"OK","level":"1","villages":"0","arrows":"200"})", {}},
        {"", R"({"resp":"OK","level":"1","villages":"0","arrows":"50"})", {"village"}},
        {"", R"({"resp":"OK","level":"2","villages":"1","arrows":"200"})", {"map", "quest", "rankings"}},
        {"",
         R"({"resp":"OK","level":"7","villages":"1","arrows":"51"})",
         {"help", "map", "quest", "rankings"}},
        {"",
         R"({"resp":"OK","level":"9","villages":"1","arrows":"200"})",
         {"help", "inbox", "map", "quest", "rankings"}},
        {"",
         R"({"resp":"OK","level":"11","villages":"1","arrows":"200"})",
         {"alliances", "help", "inbox", "map", "quest", "rankings"}},
        {"",
         R"({"resp":"OK","level":"12","villages":"1","arrows":"200"})",
         {"alliances", "battles", "board", "help", "inbox", "map", "quest", "rankings"}},
        {"", R"({"resp":"OK","level":"1","villages":"2","arrows":"200"})", {"village"}},
        {"2",
         R"({"resp":"OK","level":"0","villages":"2"})",
         {"alliances", "battles", "board", "help", "inbox", "map", "quest", "rankings", "switch", "village"}},
    };
    for (const Case& c : cases) {
        // A new world for each case, because buttons once built stay and would leak into the next
        // one.
        VillageWorld w;
        w.start();
        gs().village = c.village;
        w.game().create<obj_GoToBattle>(0, 0);
        // The page needs its first frame before the answer; the two frames after it apply the
        // answer and build the buttons.
        w.run(1);
        ASSERT_TRUE(w.answer_download(c.reply));
        w.run(2);
        auto standing = buttons(w.game());
        std::vector<std::string> names;
        for (auto& [n, at] : standing) names.push_back(n);
        EXPECT_EQ(names, c.standing) << c.reply;
    }

    // Every place at once, in a colony where nothing is locked.
    VillageWorld w;
    w.start();
    gs().village = "4";
    w.game().create<obj_GoToBattle>(0, 0);
    w.run(1);
    ASSERT_TRUE(w.answer_download(R"({"resp":"OK","level":"3","villages":"4"})"));
    w.run(2);
    std::map<std::string, std::pair<double, double>> places = {
        {"battles", {600, 220}},  {"help", {600, 150}},     {"inbox", {600, 90}}, {"switch", {40, 360}},
        {"quest", {40, 220}},     {"alliances", {40, 150}}, {"board", {40, 90}},  {"village", {55, 430}},
        {"rankings", {600, 360}}, {"map", {40, 290}},
    };
    // Compares names and points together, so a missing, extra or moved button fails the same
    // check.
    EXPECT_EQ(buttons(w.game()), places);
    // The switch shows village 4's first picture; the board waits for its count.
    EXPECT_EQ(int(w.game().first<obj_villages>()->image_index), 6);
    EXPECT_EQ(int(w.game().first<obj_alliance_new_msg>()->image_index), 2);
}

TEST_F(Page, LaterDownloadsKeepTheButtonsButReplaceTheMapButton) {
    make();
    w.run(1);
    download(R"({"resp":"OK","level":"1","villages":"1","arrows":"30"})");
    EXPECT_FALSE(w.game().exists<objTopWarriors>());
    ASSERT_TRUE(w.game().exists<obj_go_to_village>());
    // Kept to compare addresses later: the same pointer means the button was left standing and not
    // built anew.
    obj_go_to_village* village_button = w.game().first<obj_go_to_village>();
    // 30 arrows lie in the slow flashing range from 10 to 39.
    EXPECT_EQ(village_button->image_speed, 0.1);

    // The next download (a village switch, a collected mine) opens the level-2 buttons.
    w.game().create<obj_get_village_info>(0, 0);
    download(R"({"resp":"OK","level":"2","villages":"1","arrows":"200"})");
    EXPECT_EQ(w.game().first<obj_go_to_village>(), village_button) << "not made again";
    ASSERT_TRUE(w.game().exists<objTopWarriors>());
    ASSERT_TRUE(w.game().exists<obj_go_to_map>());
    objTopWarriors* rankings = w.game().first<objTopWarriors>();
    // The map button's picture depends on the level, so each download replaces it. After the next
    // one this pointer is only compared and must not be read, as its button is gone.
    obj_go_to_map* map = w.game().first<obj_go_to_map>();
    EXPECT_EQ(int(map->image_index), 1) << "locked below level 9";

    w.game().create<obj_get_village_info>(0, 0);
    download(R"({"resp":"OK","level":"9","villages":"1","arrows":"200"})");
    EXPECT_EQ(w.game().first<objTopWarriors>(), rankings);
    EXPECT_EQ(w.game().count<objTopWarriors>(), 1);
    EXPECT_EQ(w.game().count<obj_go_to_map>(), 1);
    EXPECT_NE(w.game().first<obj_go_to_map>(), map);
    EXPECT_EQ(int(w.game().first<obj_go_to_map>()->image_index), 0);
}

TEST(VillageButtonFlash, ByArrowsInTheMainVillageOnly) {
    struct Case {
        bool main;
        int arrows;
        double speed;
    };
    // Fewer than 10 arrows flash fast, 10 to 39 slowly, and from 40 on not at all. In a colony
    // even 3 arrows cause no flashing.
    for (const Case& c : {Case{true, 0, 0.5}, Case{true, 9, 0.5}, Case{true, 10, 0.1}, Case{true, 39, 0.1},
                          Case{true, 40, 0}, Case{false, 3, 0}})
        EXPECT_EQ(village_button_flash(c.main, c.arrows), c.speed) << c.main << " " << c.arrows;
}

TEST_F(Page, PressCutsTheLevelTo26) {
    obj_GoToBattle* p = make();
    w.run(1);
    // Levels above 26 drop to 26 and others stay as they are, so 26 itself and 5 are unchanged.
    for (auto [before, after] : {std::pair{27, 26}, std::pair{40, 26}, std::pair{26, 26}, std::pair{5, 5}}) {
        // Two villages: the map button offers no new colony from the main village, so no dialog locks.
        download(R"({"resp":"OK","level":")" + std::to_string(before) + R"(","villages":"2"})");
        ASSERT_EQ(gs().question_exist, 0);
        // Only the press is sent here, which shows that the cut happens then and does not wait for
        // the release.
        w.world.press(585, 430);
        w.run(1);
        EXPECT_EQ(gs().lvl, after) << before;
        EXPECT_EQ(int(p->image_index), 3);
        p->image_index = 2;
        // Releasing on the button would start the battle and remove the page, so the finger is
        // lifted at the corner to let the loop go on with the same page.
        w.world.backend().release(w.world.backend().next_frame(), 0, 0);  // let go elsewhere
        w.run(1);
        // Starts the download that the next round answers; the first round used the one the page
        // began itself.
        w.game().create<obj_get_village_info>(0, 0);
    }
    EXPECT_EQ(w.world.audio().plays(sound_id(snd_click)), 4);
}

TEST_F(Page, ReleaseAtLevelMinusTwoOnlyClearsTheStartScreenAndTheRankings) {
    gs().village = "2";  // the rankings button stands in a colony at any level
    obj_GoToBattle* p = make();
    w.run(1);
    download(R"({"resp":"OK","level":"-2","villages":"2"})");
    ASSERT_TRUE(w.game().exists<objTopWarriors>());
    // The start screen and the present are made by hand so that there is something for the release
    // to clear.
    w.game().create<obj_Starting_Game>(0, 0);
    w.game().create<obj_present>(50, 80);
    w.world.tap(585, 430);
    w.run(2);
    EXPECT_FALSE(w.game().exists<objTopWarriors>());
    EXPECT_FALSE(w.game().exists<obj_present>());
    EXPECT_FALSE(w.game().exists<obj_Starting_Game>());
    // At level -2 no battle begins: the page goes back to its resting picture, and the background,
    // the text and the other buttons stay.
    EXPECT_TRUE(p->alive());
    EXPECT_EQ(int(p->image_index), 2);
    EXPECT_TRUE(room_background_is(1));
    EXPECT_FALSE(w.game().exists<obj_fortress>());
    EXPECT_TRUE(w.game().exists<obj_txt>());
    EXPECT_TRUE(w.game().exists<obj_battle_history>());

    // The next accepted download brings the rankings button back.
    w.game().create<obj_get_village_info>(0, 0);
    download(R"({"resp":"OK","level":"-2","villages":"2"})");
    EXPECT_TRUE(w.game().exists<objTopWarriors>());
}

TEST(PageIntoBattle, ReleaseMakesTheFieldOfTheVillageInThisRoom) {
    struct Case {
        std::string village;
        int level;
        int background;
    };
    // The village alone picks the field: 9 for the main village at each of its levels, 8, 11 and
    // 10 for colonies 2, 3 and 4. Levels -1 and 0 do lead into battle, unlike -2.
    const Case cases[] = {{"", -1, 9}, {"", 0, 9}, {"", 26, 9}, {"2", 4, 8}, {"3", 4, 11}, {"4", 4, 10}};
    for (const Case& c : cases) {
        VillageWorld w;
        w.start();
        gs().village = c.village;
        w.game().create<obj_GoToBattle>(0, 0);
        w.run(1);
        ASSERT_TRUE(w.answer_download(R"({"resp":"OK","villages":"4","level":")" + std::to_string(c.level) +
                                      R"("})"));
        w.run(2);
        int room = w.game().room();
        int music = w.game().assets().sound(sound_name(snd_game));
        // The music has to be playing before the tap, or its silence afterwards would prove
        // nothing.
        ASSERT_EQ(w.world.audio().sounding(music), 1);
        // Kept in the settings before the battle starts, so that finding it in the state later
        // shows that the listener was made and read it.
        w.settings.values[{"Save", "Reg"}] = "push-1";
        w.world.tap(585, 430);
        w.run(2);
        EXPECT_EQ(w.game().room(), room) << "the battle is fought in the first room";
        EXPECT_TRUE(room_background_is(c.background)) << c.village << " " << c.level;
        EXPECT_FALSE(w.game().exists<obj_GoToBattle>());
        EXPECT_FALSE(w.game().exists<obj_txt>());
        EXPECT_TRUE(buttons(w.game()).empty());
        // The push listener was made: it read the kept push id, and on the desktop it went at once.
        EXPECT_EQ(gs().reg_id, "push-1");
        EXPECT_FALSE(w.game().exists<obj_notification>());
        EXPECT_TRUE(w.game().exists<obj_fortress>());
        EXPECT_EQ(w.world.audio().sounding(music), 0);
        EXPECT_EQ(w.world.audio().plays(w.game().assets().sound(sound_name(snd_click))), 1);
    }
}

TEST_F(Page, BackKeyPausesAndOpensTheExitDialogEvenWhileTheDownloadWaits) {
    make();
    w.run(1);
    // Makes sure the lock is held, since the point is that the Back key works in spite of it.
    ASSERT_EQ(gs().question_exist, 1);
    w.world.key(eng::Key::Backspace);
    w.run(1);
    EXPECT_TRUE(w.game().exists<sys_pause>());
    EXPECT_TRUE(w.game().exists<obj_exit>());
    // The page is not destroyed: exists() does not find instances that the pause has put to sleep.
    EXPECT_FALSE(w.game().exists<obj_GoToBattle>()) << "frozen under the pause";
    // Escape is not the Back key here.
    VillageWorld other;
    other.start();
    other.game().create<obj_GoToBattle>(0, 0);
    other.run(1);
    other.world.key(eng::Key::Escape);
    other.run(1);
    EXPECT_FALSE(other.game().exists<obj_exit>());
}

// ---- the warrior-name prompt

struct NamePrompt : Page {
    // A page built while the state holds this level and name; returns after the frame the prompt
    // (or the upload) comes in.
    obj_GoToBattle* page(int lvl, const std::string& name_before) {
        // Level and name must be set before make(), because the page decides on creation whether
        // it will ask.
        gs().lvl = lvl;
        gs().name = name_before;
        obj_GoToBattle* p = make();
        // Fourteen frames without a question and then one more pin the prompt to exactly the
        // fifteenth frame.
        w.run(14);
        EXPECT_TRUE(w.dialogs.asked.empty()) << "15 frames after creation, not before";
        w.run(1);
        return p;
    }
    int uploads() const { return w.http.count_to(kUpload); }
};

TEST_F(NamePrompt, AnswersAreKeptAskedAgainOrDropped) {
    struct Case {
        int lvl;
        std::vector<std::string> answers;
        int asked;
        std::string name;
    };
    // Everything but letters and digits is dropped first, and the length of the rest decides. Four
    // to nine characters are kept, two, three or ten are asked again, and one or none ends the
    // prompt. So "Ko r-v" becomes "Korv" and is kept, while "Kor!" becomes "Kor" and brings a
    // second question.
    const Case cases[] = {
        {3, {"Korv"}, 1, "Korv"},
        {3, {"ABCDEFGHI"}, 1, "ABCDEFGHI"},
        {3, {"Kor!"}, 2, ""},  // reduced to 3 characters, asked again, then nothing
        {3, {"Ko r-v"}, 1, "Korv"},
        {3, {"ABCDEFGHIJ", "Dragon7"}, 2, "Dragon7"},
        {3, {"ab"}, 2, ""},
        {3, {""}, 1, ""},
        {3, {"x"}, 1, ""},
        {3, {"!?"}, 1, ""},        // nothing left after the reduction: the prompt ends
        {3, {"\xc3\xa9"}, 1, ""},  // one character, two bytes
        {8, {"<default>"}, 1, "Lord4711"},
    };
    for (const Case& c : cases) {
        w.dialogs.answers.assign(c.answers.begin(), c.answers.end());
        w.dialogs.asked.clear();
        // Requests pile up over all the cases in this one world, so only the difference tells what
        // this case uploaded.
        int before = uploads();
        obj_GoToBattle* p = page(c.lvl, "");
        // Long enough for the second question, which comes five frames after a refused answer.
        w.run(30);
        EXPECT_EQ(int(w.dialogs.asked.size()), c.asked) << c.answers[0];
        EXPECT_EQ(gs().name, c.name) << c.answers[0];
        EXPECT_EQ(uploads() - before, c.name.empty() ? 0 : 1) << c.answers[0];
        if (!c.name.empty()) {
            EXPECT_EQ(w.http.last_to(kUpload)->field("name"), c.name);
        }
        p->destroy();
        // Clears the whole world, including the waiting download, so nothing from this case can
        // ask or upload in the next.
        for (auto* i : w.game().instances()) i->destroy();
        w.run(1);
        // The lock lives in the shared state and not in an instance, so destroying everything does
        // not free it.
        gs().question_exist = 0;
    }
}

TEST_F(NamePrompt, TextsAndDefaultByLevelAndTheRetryFiveFramesLater) {
    // One draw for each question: 0 gives Lord0 and 99999 gives Lord99999, so the number is
    // neither padded nor kept from the first question.
    w.random.wholes = {0, 99999};
    w.dialogs.answers = {"abc", "<default>"};
    page(6, "");
    ASSERT_EQ(w.dialogs.asked.size(), 1u);
    EXPECT_EQ(w.dialogs.asked[0].text, obj_GoToBattle::kLordPrompt);
    EXPECT_EQ(w.dialogs.asked[0].def, "Lord0");
    // Four frames without and one with the second question fix the retry at five frames.
    w.run(4);
    EXPECT_EQ(w.dialogs.asked.size(), 1u);
    w.run(1);
    ASSERT_EQ(w.dialogs.asked.size(), 2u);
    EXPECT_EQ(w.dialogs.asked[1].def, "Lord99999") << "a new default each time";
    EXPECT_EQ(gs().name, "Lord99999");

    VillageWorld low;
    low.start();
    low.dialogs.answers = {""};
    // Level 5 still gets the warrior text and no suggested name; level 6 above gets the lord text
    // and a drawn default.
    gs().lvl = 5;
    gs().name = "Ab";
    low.game().create<obj_GoToBattle>(0, 0);
    low.run(15);
    ASSERT_EQ(low.dialogs.asked.size(), 1u);
    EXPECT_EQ(
        low.dialogs.asked[0].text,
        "Congratulation Warrior for finishing your training! Please type your Name, it should be between 4 "
        "and 10 characteres(Only Letters and numbers)!");
    EXPECT_EQ(low.dialogs.asked[0].def, "");
    // An empty answer ends the prompt and leaves the short name as it was instead of clearing it.
    EXPECT_EQ(gs().name, "Ab");
}

TEST_F(NamePrompt, OnlyAPageBuiltAboveLevelZeroWithAShortNameAsks) {
    struct Case {
        int lvl;
        std::string name;
        bool asks;
    };
    // Asking needs both a level above 0 and a name shorter than 4 characters. A long name is no
    // reason to ask, even at 12 letters.
    for (const Case& c : {Case{1, "", true}, Case{0, "", false}, Case{-1, "Ab", false}, Case{4, "Abc", true},
                          Case{4, "Abcd", false}, Case{4, "ABCDEFGHIJKL", false}}) {
        w.dialogs.asked.clear();
        gs().lvl = c.lvl;
        gs().name = c.name;
        obj_GoToBattle* p = make();
        // Timer 4 carries the prompt and is set during creation, so the decision can be read
        // before any frame has run.
        EXPECT_EQ(p->timer(4) > 0, c.asks) << c.lvl << " '" << c.name << "'";
        w.run(20);
        EXPECT_EQ(w.dialogs.asked.empty(), !c.asks);
        for (auto* i : w.game().instances()) i->destroy();
        w.run(1);
    }
}

TEST_F(NamePrompt, ANameArrivedMeanwhileIsNotAskedForButUploaded) {
    gs().lvl = 3;
    make();
    w.run(1);
    int before = uploads();
    download(R"({"resp":"OK","level":"3","name":"Korvan"})");
    // With the 1 and 2 frames already run this makes 15, the frame in which the prompt is due. The
    // timer still fires, looks at the name again, finds one long enough and uploads it without
    // asking.
    w.run(12);
    EXPECT_TRUE(w.dialogs.asked.empty());
    EXPECT_EQ(uploads() - before, 1);
    EXPECT_EQ(w.http.last_to(kUpload)->field("name"), "Korvan");
}

TEST(NamePromptAfterStart, FirstPageOfAFreshStartNeverAsksTheNextOneDoes) {
    VillageWorld w(true);
    w.settings.values[{"Save", "Experience"}] = "40";
    w.settings.values[{"Save", "PlayerId"}] = "9KV20240101000000";
    w.start();
    w.run(1);
    const eng::FakeRequest* lookup = w.http.last_to("getKorvandelURL.php");
    ASSERT_NE(lookup, nullptr);
    // The start waits for this address lookup, so it has to be answered before the tap on the
    // start screen can lead to the page.
    w.http.answer(lookup->handle, R"({"resp":"OK","kv_url":"http://127.0.0.1:8642"})");
    w.run(3);
    w.world.tap(320, 280);
    w.run(4);
    ASSERT_TRUE(w.game().exists<obj_GoToBattle>());
    // The page was built at level -2, so its prompt was never set. The level 3 that arrives next
    // does not change that.
    ASSERT_EQ(gs().lvl, -2);
    ASSERT_TRUE(w.answer_download(R"({"resp":"OK","level":"3"})"));
    // Far beyond the 15 frames of the prompt, so a late question would be seen as well.
    w.run(60);
    EXPECT_TRUE(w.dialogs.asked.empty());
    EXPECT_EQ(gs().lvl, 3);

    // Back on the first room the page is built again, now with level 3 and no name.
    w.dialogs.answers = {"Hero42"};
    // Entering the room again builds a new page, which decides afresh from the state as it is now.
    w.game().room_goto(w.game().room_id("rm_0"));
    w.run(20);
    ASSERT_EQ(w.dialogs.asked.size(), 1u);
    EXPECT_EQ(gs().name, "Hero42");
}

}  // namespace
