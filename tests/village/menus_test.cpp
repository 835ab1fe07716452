// The market's and the barrack's menus: how they fan out, which button is active or grey, what a
// release raises, the closing press, the colony's barrack, and each purchase carried through to YES.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/obj_waiting.hpp"
#include "core/sounds.hpp"
#include "village/barrack_menu.hpp"
#include "village/menu_button.hpp"
#include "village/shop_menu.hpp"
#include "village_screen_world.hpp"

namespace {

using namespace kv;
using vtest::VillageScreenWorld;
using P = VillagePlaces;

enum class Menu { Shop, Barrack };

struct Menus : ::testing::Test {
    VillageScreenWorld w;
    eng::Game& g() { return w.game(); }
    void open(Menu m) {
        if (m == Menu::Shop)
            w.tap(P::kShopX, P::kShopY);
        else
            w.tap(P::kBarrackX, P::kBarrackY);
        w.run(MenuButton::kSlideFrames);
    }
    MenuButton* button_at(double x, double y) {
        for (MenuButton* b : g().all<MenuButton>())
            if (b->x == x && b->y == y) return b;
        return nullptr;
    }
    // Leaves and enters the screen again with the state a case sets.
    void fresh(const std::function<void(GameState&)>& set) {
        g().room_goto(g().room_id("rm_0"));
        w.run(1);
        reset_game_state();
        gs().PlayerId = "5KV20240101000000";
        set(gs());
        w.enter();
    }
};

TEST_F(Menus, ButtonsFanOutFromTheCentreToTheirPlaces) {
    struct Case {
        Menu menu;
        std::string village;
        std::vector<std::pair<double, double>> places;
    };
    const Case cases[] = {
        {Menu::Shop, "", {{140, 240}, {260, 240}, {380, 240}, {500, 240}}},
        {Menu::Shop, "3", {{140, 240}, {260, 240}, {380, 240}, {500, 240}}},
        {Menu::Barrack, "", {{140, 240}, {260, 240}, {380, 240}, {500, 240}}},
        // A colony hires spearmen only; the arrows button stands off the screen with the close timer.
        {Menu::Barrack, "2", {{-1000, 0}, {200, 240}}},
    };
    for (const Case& c : cases) {
        fresh([&](GameState& s) { s.village = c.village; });
        if (c.menu == Menu::Shop)
            w.tap(P::kShopX, P::kShopY);
        else
            w.tap(P::kBarrackX, P::kBarrackY);
        EXPECT_EQ(gs().q, c.menu == Menu::Shop ? "shop" : "barrack");
        EXPECT_EQ(gs().question_exist, 0);
        w.run(MenuButton::kSlideFrames);
        std::vector<std::pair<double, double>> seen;
        for (MenuButton* b : g().all<MenuButton>()) seen.push_back({b->x, b->y});
        EXPECT_EQ(seen, c.places) << c.village;
    }
}

TEST_F(Menus, ActiveOrGreyAndWhatARelease) {
    struct Case {
        const char* name;
        Menu menu;
        double x, y;
        std::function<void(GameState&)> set;
        int frame;
        const char* raises;  // the PurchaseKind the dialog is raised for, "" none
    };
    const Case cases[] = {
        {"house below six", Menu::Shop, 140, 240, [](GameState& s) { s.house = 5; }, 0, "house"},
        {"house at six", Menu::Shop, 140, 240, [](GameState& s) { s.house = 6; }, 1, ""},
        {"tower 1", Menu::Shop, 260, 240, [](GameState& s) { s.TowerLevel = 1; }, 0, "TowerRange"},
        {"tower 2", Menu::Shop, 260, 240, [](GameState& s) { s.TowerLevel = 2; }, 0, "TowerSpeed"},
        {"tower 3", Menu::Shop, 260, 240, [](GameState& s) { s.TowerLevel = 3; }, 0, "TowerExplosion"},
        {"tower 4", Menu::Shop, 260, 240, [](GameState& s) { s.TowerLevel = 4; }, 1, ""},
        {"no wall", Menu::Shop, 380, 240, [](GameState& s) { s.wall = 0; }, 0, "wall"},
        {"wall built", Menu::Shop, 380, 240, [](GameState& s) { s.wall = 1; }, 1, ""},
        {"wall broken", Menu::Shop, 380, 240, [](GameState& s) { s.wall = 2; }, 0, "wall"},
        {"pitch, plain bow", Menu::Shop, 500, 240, [](GameState& s) { s.arrow = 1, s.pitch = 0; }, 1, ""},
        {"pitch, bow up", Menu::Shop, 500, 240, [](GameState& s) { s.arrow = 2, s.pitch = 3; }, 0, "pitch"},
        {"pitch full, bow up", Menu::Shop, 500, 240, [](GameState& s) { s.arrow = 2, s.pitch = 5; }, 1,
         "pitch"},
        {"arrows", Menu::Barrack, 140, 240, [](GameState& s) { s.arrow_left = 200; }, 0, "arrows"},
        {"shield 60", Menu::Barrack, 260, 240, [](GameState& s) { s.shield = 60; }, 0, "shield"},
        {"shield 100", Menu::Barrack, 260, 240, [](GameState& s) { s.shield = 100; }, 1, ""},
        {"bow 1", Menu::Barrack, 380, 240, [](GameState& s) { s.arrow = 1; }, 0, "bow"},
        {"bow 2", Menu::Barrack, 380, 240, [](GameState& s) { s.arrow = 2; }, 1, ""},
        {"hire at 14", Menu::Barrack, 500, 240, [](GameState& s) { s.lvl = 14; }, 0, ""},
        {"hire at 15", Menu::Barrack, 500, 240, [](GameState& s) { s.lvl = 15; }, 1, "hirespearman"},
        {"colony hire at 0", Menu::Barrack, 200, 240, [](GameState& s) { s.village = "4", s.lvl = 0; }, 1,
         "hirespearman"},
    };
    for (const Case& c : cases) {
        fresh(c.set);
        open(c.menu);
        MenuButton* b = button_at(c.x, c.y);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(int(b->image_index), c.frame) << c.name;
        w.dialogs.messages.clear();
        w.tap(c.x, c.y);
        bool raised = *c.raises != '\0';
        EXPECT_EQ(g().exists<obj_q>(), raised) << c.name;
        if (raised) {
            EXPECT_EQ(gs().click, c.raises) << c.name;
            EXPECT_EQ(gs().q, c.menu == Menu::Shop ? "shop" : "barrack") << c.name;
            // The dialog takes the menu's place.
            EXPECT_EQ(g().count<MenuButton>(), 0) << c.name;
        } else {
            EXPECT_EQ(g().count<MenuButton>(), c.menu == Menu::Shop || gs().village.empty() ? 4 : 2)
                << c.name;
        }
        bool locked_hire = std::string(c.name) == "hire at 14";
        EXPECT_EQ(w.dialogs.messages.size(), locked_hire ? 1u : 0u) << c.name;
        if (locked_hire) {
            EXPECT_EQ(w.dialogs.messages[0], obj_hire_spearman::kLockedText);
        }
    }
}

TEST_F(Menus, ClicksOnPressAndReleaseByButton) {
    fresh([](GameState& s) { s.TowerLevel = 4, s.house = 6; });
    open(Menu::Shop);
    int clicks = w.plays(snd_click);
    // The grey tower button clicks on its press and does nothing more; the grey house button is silent.
    w.tap(260, 240);
    EXPECT_EQ(w.plays(snd_click), clicks + 1);
    w.tap(140, 240);
    EXPECT_EQ(w.plays(snd_click), clicks + 1);
    EXPECT_TRUE(w.world.shows_text(obj_update_tower::kMaxText));
    // The wall button clicks once, on the release that raises the dialog.
    w.tap(380, 240);
    EXPECT_EQ(w.plays(snd_click), clicks + 2);
    EXPECT_TRUE(g().exists<obj_q>());
}

TEST_F(Menus, APressElsewhereClosesTheMenuTenFramesLater) {
    fresh([](GameState& s) { s.house = 6; });
    open(Menu::Shop);
    // A press on a grey button keeps it open.
    w.tap(140, 240);
    w.run(20);
    EXPECT_EQ(g().count<MenuButton>(), 4);

    // A press on the other building closes the menu too, and its release opens nothing: q is still set.
    int clicks = w.plays(snd_click);
    w.world.press(P::kBarrackX, P::kBarrackY);
    w.run(1);
    w.world.release(P::kBarrackX, P::kBarrackY);
    w.run(MenuButton::kCloseFrames - 2);
    EXPECT_EQ(g().count<MenuButton>(), 4);
    EXPECT_EQ(gs().q, "shop");
    w.run(2);
    EXPECT_EQ(g().count<MenuButton>(), 0);
    EXPECT_EQ(gs().q, "");
    EXPECT_EQ(gs().question_exist, 0);
    // The barrack's press clicked, and the close.
    EXPECT_EQ(w.plays(snd_click), clicks + 2);

    // A press on empty ground: one click, the close's.
    open(Menu::Shop);
    clicks = w.plays(snd_click);
    w.world.press(200, 40);
    w.run(MenuButton::kCloseFrames + 1);
    EXPECT_EQ(g().count<MenuButton>(), 0);
    EXPECT_EQ(w.plays(snd_click), clicks + 1);
    // Now the market opens again.
    open(Menu::Shop);
    EXPECT_EQ(g().count<MenuButton>(), 4);
}

TEST_F(Menus, ClosingLeavesTheLockToAPendingCollect) {
    fresh([](GameState&) {});
    open(Menu::Barrack);
    // A collect of the mine waits under its indicator.
    ShowWaiting("yes");
    w.world.press(200, 40);
    w.run(MenuButton::kCloseFrames + 2);
    EXPECT_EQ(g().count<MenuButton>(), 0);
    EXPECT_EQ(gs().q, "");
    EXPECT_EQ(gs().question_exist, 1);
    ShowWaiting("no");
    EXPECT_EQ(gs().question_exist, 0);
}

TEST_F(Menus, EachPurchaseThroughItsMenuPaysChangesTheVillageAndUploads) {
    struct Case {
        const char* name;
        Menu menu;
        double x;
        std::function<void(GameState&)> set;
        long long money_after;
        const char* field;  // of the upload
        const char* value;
    };
    const Case cases[] = {
        {"sixth house", Menu::Shop, 140, [](GameState& s) { s.house = 5, s.money = 5000; }, 2000, "house",
         "6"},
        {"tower range", Menu::Shop, 260, [](GameState& s) { s.money = 5000; }, 3000, "t1", "2"},
        {"tower speed", Menu::Shop, 260, [](GameState& s) { s.TowerLevel = 2, s.money = 5000; }, 1000, "t1",
         "3"},
        {"tower explosion", Menu::Shop, 260, [](GameState& s) { s.TowerLevel = 3, s.money = 12000; }, 2000,
         "t1", "4"},
        {"wall", Menu::Shop, 380, [](GameState& s) { s.money = 5000; }, 1000, "w1", "1"},
        {"wall rebuilt", Menu::Shop, 380, [](GameState& s) { s.wall = 2, s.money = 2000; }, 0, "w1", "1"},
        {"pitch", Menu::Shop, 500, [](GameState& s) { s.arrow = 2, s.money = 5000; }, 4500, "pitch", "1"},
        {"arrows", Menu::Barrack, 140, [](GameState& s) { s.arrow_left = 30, s.money = 1000; }, 800, "arrows",
         "50"},
        {"shield", Menu::Barrack, 260, [](GameState& s) { s.money = 5000; }, 3500, "shield", "100"},
        {"bow", Menu::Barrack, 380, [](GameState& s) { s.money = 5000; }, 2000, "bow", "2"},
    };
    for (const Case& c : cases) {
        fresh(c.set);
        open(c.menu);
        int coins = w.plays(snd_coins), uploads = w.uploads();
        w.tap(c.x, 240);
        ASSERT_TRUE(g().exists<obj_q>()) << c.name;
        w.yes();
        EXPECT_EQ(gs().money, c.money_after) << c.name;
        EXPECT_EQ(w.plays(snd_coins), coins + 4) << c.name;
        ASSERT_EQ(w.uploads(), uploads + 1) << c.name;
        const eng::FakeRequest* up = w.http.last_to("sendVillage1Info.php");
        EXPECT_EQ(up->field(c.field), c.value) << c.name;
        EXPECT_EQ(up->field("gold"), std::to_string(c.money_after)) << c.name;
        EXPECT_EQ(gs().q, "") << c.name;
        // The upload's indicator holds the lock until the server has the new state.
        EXPECT_EQ(gs().question_exist, 1) << c.name;
    }
}

TEST_F(Menus, HiringPicksSpearmenWithThePickerAndUploadsThem) {
    fresh([](GameState& s) { s.lvl = 15, s.money = 1500, s.population = 100, s.recruit_spearman = 10; });
    open(Menu::Barrack);
    w.tap(500, 240);
    w.run(VillageScreenWorld::kDialogFrames);
    // A short hold on the picker's right half makes one step.
    w.world.press(VillageScreenWorld::kDialogX + 30, VillageScreenWorld::kYesY);
    w.run(1);
    w.world.release(VillageScreenWorld::kDialogX + 30, VillageScreenWorld::kYesY);
    w.run(5);
    w.tap(VillageScreenWorld::kYesX, VillageScreenWorld::kYesY);
    EXPECT_EQ(gs().money, 1000);
    EXPECT_EQ(gs().recruit_spearman, 11);
    EXPECT_EQ(gs().population, 99);
    const eng::FakeRequest* up = w.http.last_to("sendVillage1Info.php");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->field("sp1"), "11");
    EXPECT_EQ(up->field("pop1"), "99");
    // CANCEL's sweep took no hire button along: it went with the dialog's creation.
    EXPECT_FALSE(g().exists<obj_hire_spearman>());
}

}  // namespace
