// The pause overlay: freezing and thawing the screen, its ways out, its picture, views and layers.
#include <gtest/gtest.h>

#include <cmath>

#include "core/assets_ids.hpp"
#include "core/game_pause.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_exit.hpp"
#include "core/obj_yes.hpp"
#include "core/sys_pause.hpp"
#include "dialog_world.hpp"
#include "engine/core/draw.hpp"

namespace {

using namespace kv;
using kvtest::BackToLeave;
using kvtest::DialogWorld;

// The battle's pause button: shows its pressed image on the press and pauses on the release.
struct PauseButton : eng::Instance {
    void on_create() override {
        sprite_index = spr("spr_yes");
        image_speed = 0;
    }
    void on_press() override { image_index = 1; }
    void on_release() override { game_pause(); }
};

// Something with a countdown running, to see it stand still and carry on.
struct Ticker : eng::Instance {
    long long fired_at = 0;
    void on_timer(int) override { fired_at = game().frame(); }
    void on_draw() override {}
};

// Counts its destruction; made during a pause, it must go with the pause.
struct Made : eng::Instance {
    static inline int destroyed = 0;
    void on_destroy() override { ++destroyed; }
    void on_draw() override {}
};

TEST(Pause, BattlePauseButtonFreezesTimersAndTheBottomLeftReleaseResumes) {
    DialogWorld w;
    Ticker* ticker = w.game().create<Ticker>(0, 0);
    ticker->set_timer(3, 50);
    PauseButton* button = w.game().create<PauseButton>(35, 430);
    w.run(10);
    w.tap(35, 430);
    w.run(2);  // the release pauses
    sys_pause* overlay = w.first<sys_pause>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(ticker->active());
    EXPECT_FALSE(button->active());
    EXPECT_EQ(w.game().first<Ticker>(), nullptr);
    int left = ticker->timer(3);
    EXPECT_EQ(left, 38);

    // The release that paused is not seen again, and a release elsewhere changes nothing.
    w.tap(300, 430);
    w.run(100);
    EXPECT_TRUE(w.has<sys_pause>());
    EXPECT_EQ(ticker->timer(3), left);
    EXPECT_EQ(ticker->fired_at, 0);
    EXPECT_TRUE(w.shows("Pause"));

    w.tap(35, 430);
    w.run(2);
    long long resumed = w.frame();
    EXPECT_FALSE(w.has<sys_pause>());
    EXPECT_TRUE(ticker->active());
    EXPECT_TRUE(button->active());
    w.run(left);
    EXPECT_EQ(ticker->fired_at, resumed + left);
}

TEST(Pause, PictureIsTheLastFrameDrawnUnderTheBoxAndLabel) {
    DialogWorld w;
    w.game().create<PauseButton>(35, 430);
    w.run(1);
    w.tap(35, 430);
    w.run(3);
    sys_pause* overlay = w.first<sys_pause>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->w, 640);
    EXPECT_EQ(overlay->h, 480);
    ASSERT_GE(overlay->picture, 0);

    // The picture holds the button in its pressed image, as the player last saw it.
    const eng::SpriteInfo* pic = w.game().assets().sprite_info(overlay->picture);
    const eng::Frame* captured = w.world.backend().captured(pic->capture_slot);
    ASSERT_NE(captured, nullptr);
    bool pressed = false;
    for (const eng::DrawCmd& c : captured->list.cmds)
        if (c.kind == eng::DrawKind::Sprite && c.sprite == spr("spr_yes")) pressed = c.frame == 1;
    EXPECT_TRUE(pressed);

    const auto& cmds = w.world.frame().list.cmds;
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds[0].kind, eng::DrawKind::SpritePart);
    EXPECT_EQ(cmds[0].sprite, overlay->picture);
    EXPECT_EQ(cmds[0].x2, 640);
    EXPECT_EQ(cmds[0].y2, 480);

    eng::draw_set_font(-1);
    double tw = eng::string_width("Pause"), th = eng::string_height("Pause");
    const eng::DrawCmd* box = nullptr;
    for (const auto& c : cmds)
        if (c.kind == eng::DrawKind::Rect) box = &c;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->colour, eng::c_black);
    EXPECT_DOUBLE_EQ(box->alpha, 0.7);
    EXPECT_EQ(box->x, 320 - std::floor(tw / 2) - 32);
    EXPECT_EQ(box->y2, 240 + std::ceil(th / 2) + 32);
    const eng::DrawCmd* label = w.text("Pause");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->colour, eng::c_red);
    EXPECT_EQ(label->x, 320 - std::floor(tw / 2));
    EXPECT_EQ(label->y, 240 - std::floor(th / 2));

    // Ending the pause gives the picture back.
    w.tap(35, 430);
    w.run(2);
    EXPECT_EQ(w.world.backend().captured(pic->capture_slot), nullptr);
}

TEST(Pause, UnderTheLeaveDialogOnlyCancelEndsIt) {
    DialogWorld w;
    BackToLeave* page = w.game().create<BackToLeave>(0, 0);
    w.world.key(eng::Key::Backspace);
    w.run(1);
    ASSERT_TRUE(w.has<obj_exit>());
    w.tap(35, 430);
    w.run(10);
    EXPECT_TRUE(w.has<sys_pause>());
    EXPECT_TRUE(w.has<obj_exit>());

    gs().q = "leftover";
    w.tap(w.first<obj_cancel>());
    w.run(7);  // released in the second frame, closed five frames later
    EXPECT_FALSE(w.has<sys_pause>());
    EXPECT_FALSE(w.has<obj_exit>());
    EXPECT_FALSE(w.has<obj_yes>());
    EXPECT_FALSE(w.has<obj_cancel>());
    EXPECT_TRUE(page->active());
    EXPECT_EQ(gs().q, "");
    EXPECT_EQ(gs().question_exist, 0);
}

// A question dialog stands on the main page when the Back key comes: the page, made first, pauses
// before the dialog's CANCEL could see the key; the leave dialog's CANCEL later thaws the question
// dialog and then sweeps it away too.
TEST(Pause, BackKeyOverAQuestionDialogAndTheSweepAfterThaw) {
    DialogWorld w;
    BackToLeave* page = w.game().create<BackToLeave>(0, 0);
    w.open(kind::join, "2");
    obj_cancel* frozen_cancel = w.first<obj_cancel>();
    w.world.key(eng::Key::Backspace);
    w.run(1);
    EXPECT_FALSE(frozen_cancel->active());
    EXPECT_EQ(frozen_cancel->timer(obj_cancel::kCloseTimer), -1);
    w.run(10);
    ASSERT_TRUE(w.has<obj_exit>());
    EXPECT_FALSE(w.has<obj_q>());  // frozen, not gone

    w.tap(w.first<obj_cancel>());
    w.run(7);  // released in the second frame, closed five frames later
    EXPECT_FALSE(w.has<sys_pause>());
    EXPECT_FALSE(w.has<obj_q>());
    EXPECT_FALSE(w.has<obj_yes>());
    EXPECT_FALSE(w.has<obj_cancel>());
    EXPECT_TRUE(page->active());
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_EQ(gs().q, "");
}

TEST(Pause, RoomChangeOrGameEndDuringThePauseEndsIt) {
    for (bool end_game : {false, true}) {
        SCOPED_TRACE(end_game ? "game end" : "room change");
        Made::destroyed = 0;
        DialogWorld w;
        eng::RoomDef two;
        two.name = "rm_two";
        two.place<Ticker>(0, 0);
        int room_two = w.game().add_room(std::move(two));
        w.game().create<PauseButton>(35, 430);
        w.tap(35, 430);
        w.run(2);
        ASSERT_TRUE(w.has<sys_pause>());
        w.game().create<Made>(0, 0);
        if (end_game)
            w.game().game_end();
        else
            w.game().room_goto(room_two);
        w.run(1);
        EXPECT_EQ(Made::destroyed, 1);
        EXPECT_EQ(w.game().ended(), end_game);
        if (end_game) continue;
        EXPECT_EQ(w.game().room(), room_two);
        EXPECT_FALSE(w.has<sys_pause>());
        EXPECT_TRUE(w.has<Ticker>());
        EXPECT_FALSE(w.has<PauseButton>());
    }
}

TEST(Pause, ViewsAndLayersAreSavedAndRestored) {
    DialogWorld w([](eng::RoomDef& r) {
        r.views_enabled = true;
        r.views[0] = eng::View{true, {100, 50, 300, 150}, {0, 0, 600, 300}};
        r.views[1] = eng::View{true, {0, 0, 640, 480}, {0, 300, 300, 150}};
        r.views[2] = eng::View{false, {0, 0, 10, 10}, {0, 0, 900, 900}};
        r.backgrounds[0].visible = true;
        r.backgrounds[0].hspeed = 2;
        r.backgrounds[1].visible = true;
        r.backgrounds[1].foreground = true;
        r.backgrounds[1].vspeed = -1;
    });
    eng::Game& g = w.game();
    game_pause();
    sys_pause* overlay = w.first<sys_pause>();
    EXPECT_EQ(overlay->w, 600);  // over the visible ports only
    EXPECT_EQ(overlay->h, 450);
    EXPECT_TRUE(g.view(0).visible);
    EXPECT_FALSE(g.view(1).visible);
    EXPECT_EQ(g.view(0).view.w, 600);
    EXPECT_EQ(g.view(0).port.h, 450);
    EXPECT_FALSE(g.background(1).visible);
    EXPECT_EQ(g.background(0).hspeed, 0);
    EXPECT_EQ(g.background(1).vspeed, 0);

    w.run(3);
    w.tap(35, 430);
    w.run(2);
    EXPECT_FALSE(w.has<sys_pause>());
    EXPECT_TRUE(g.view(1).visible);
    EXPECT_FALSE(g.view(2).visible);
    EXPECT_EQ(g.view(0).view.x, 100);
    EXPECT_EQ(g.view(0).view.w, 300);
    EXPECT_EQ(g.view(0).port.w, 600);
    EXPECT_TRUE(g.background(1).visible);
    EXPECT_EQ(g.background(0).hspeed, 2);
    EXPECT_EQ(g.background(1).vspeed, -1);
}

TEST(Pause, RoomWithoutViewsCoversTheRoomAndLeavesViewsAlone) {
    DialogWorld w([](eng::RoomDef& r) {
        r.width = 800;
        r.height = 600;
    });
    eng::View before = w.game().view(0);
    game_pause();
    sys_pause* overlay = w.first<sys_pause>();
    EXPECT_EQ(overlay->w, 800);
    EXPECT_EQ(overlay->h, 600);
    EXPECT_EQ(w.game().view(0).visible, before.visible);
    EXPECT_EQ(w.game().view(0).view.w, before.view.w);
    overlay->destroy();
    EXPECT_EQ(w.game().view(0).port.w, before.port.w);
}

}  // namespace
