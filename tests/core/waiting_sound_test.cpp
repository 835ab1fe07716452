// The waiting indicator, the sound switch and the small helpers.
#include <gtest/gtest.h>

#include "core/game_state.hpp"
#include "core/helpers.hpp"
#include "core/obj_sound.hpp"
#include "core/obj_waiting.hpp"
#include "core/sounds.hpp"
#include "core_world.hpp"

namespace {

using namespace kv;
using kvtest::CoreWorld;

// Checks the waiting indicator, the sound switch and a few helpers by reading back what the
// simulated world drew, played and saved. ShowWaiting puts up an indicator and sets the lock
// gs().question_exist, and the sound switch refuses to act while that lock is set. Text is
// searched for in the drawn output, and a null result means it is not on screen, so tests run
// frames before they look for it.
const eng::DrawCmd* find_text(CoreWorld& w, const std::string& text) {
    for (const eng::DrawCmd* c : w.world.texts())
        if (c->text == text) return c;
    return nullptr;
}

TEST(Waiting, ShowsOnlyItsImageFirstThenTheShortThenTheLongText) {
    CoreWorld w(false);
    w.start();
    ShowWaiting("yes");
    obj_waiting* ind = w.game().first<obj_waiting>();
    ASSERT_NE(ind, nullptr);
    EXPECT_EQ(gs().question_exist, 1);
    EXPECT_EQ(ind->image_xscale, 2);  // the view is narrower than 1200

    // The texts change every 45 frames: none up to frame 44, the short one from 45 and the long
    // one from 90.
    w.run(44);
    EXPECT_EQ(find_text(w, obj_waiting::kShortText), nullptr);
    EXPECT_EQ(w.world.sprites("spr_waiting").size(), 1u);
    w.run(1);
    const eng::DrawCmd* t = find_text(w, "Please Wait...");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 320);
    EXPECT_EQ(t->y, 240 + 50);
    EXPECT_EQ(t->halign, eng::HAlign::Center);
    w.run(45);
    EXPECT_EQ(find_text(w, "Please Wait..."), nullptr);
    ASSERT_NE(find_text(w, "RETREIVING DATA, please wait..."), nullptr);
    // The box behind the long text is twice as wide.
    bool wide_box = false;
    // Looks for a box from x 180 to 460, 280 wide, starting at the height of the text.
    for (const auto& c : w.world.frame().list.cmds)
        if (c.kind == eng::DrawKind::RoundRect && c.x == 320 - 140 && c.x2 == 320 + 140 && c.y == 290)
            wide_box = true;
    EXPECT_TRUE(wide_box);
}

TEST(Waiting, FollowsTheFirstViewAndGrowsOnAWideView) {
    CoreWorld w(false);
    w.start();
    // The last two values are width and height, so the centre is 1000 + 800 = 1800 and 500 + 600 =
    // 1100. The scale is set on creation, but the position is checked only after a frame has run.
    w.game().view(0).view = eng::Rect{1000, 500, 1600, 1200};
    ShowWaiting("yes");
    obj_waiting* ind = w.game().first<obj_waiting>();
    EXPECT_EQ(ind->image_xscale, 3);
    w.run(1);
    EXPECT_EQ(ind->x, 1800);
    EXPECT_EQ(ind->y, 1100);
}

// The lock is a flag and not a count, so removing one of two indicators already clears it. Code
// that removes an indicator early also unlocks the dialogs for the others.
TEST(Waiting, AnyRemovalClearsTheLockAndNoRemovesThemAll) {
    CoreWorld w(false);
    w.start();
    ShowWaiting("yes");
    ShowWaiting("yes");
    EXPECT_EQ(w.game().count<obj_waiting>(), 2);
    w.game().first<obj_waiting>()->destroy();
    EXPECT_EQ(gs().question_exist, 0);  // the other one still stands
    EXPECT_EQ(w.game().count<obj_waiting>(), 1);

    ShowWaiting("yes");
    ShowWaiting("no");
    EXPECT_EQ(w.game().count<obj_waiting>(), 0);
    EXPECT_EQ(gs().question_exist, 0);
}

// Something of a dialog's depth, drawn with a sprite of its own.
struct DialogLike : eng::Instance {
    void on_create() override {
        depth = -110;
        sprite_index = game().assets().sprite("spr_one_gold");
    }
};

TEST(Waiting, StandsInFrontOfTheDialogs) {
    CoreWorld w(false);
    w.start();
    w.game().create<DialogLike>(320, 240);
    ShowWaiting("yes");
    w.run(1);
    const auto& cmds = w.world.frame().list.cmds;
    int dialog = -1, indicator = -1;
    for (int i = 0; i < int(cmds.size()); ++i) {
        // Later commands are painted over earlier ones, so a higher index means further in front.
        // A missing indicator keeps -1 and fails the comparison as well.
        if (cmds[i].kind != eng::DrawKind::Sprite) continue;
        if (cmds[i].sprite == w.world.sprite("spr_one_gold")) dialog = i;
        if (cmds[i].sprite == w.world.sprite("spr_waiting")) indicator = i;
    }
    ASSERT_GE(dialog, 0);
    EXPECT_GT(indicator, dialog);
}

// Places a switch at (600, 290) in a started world and looks up the two sounds whose voices the
// tests count.
class SoundSwitch : public ::testing::Test {
  protected:
    CoreWorld w{false};
    obj_sound* sw = nullptr;
    int game_music = -1, drums = -1;
    void SetUp() override {
        w.start();
        sw = w.game().create<obj_sound>(600, 290);
        game_music = w.game().assets().sound("snd_game");
        drums = w.game().assets().sound("snd_drums_of_war");
    }
    // Press and release each get a frame of their own, so that the switch sees both as separate
    // events.
    void press() {
        w.world.press(600, 290);
        w.run(1);
        w.world.release(600, 290);
        w.run(1);
    }
};

TEST_F(SoundSwitch, OffStopsEverythingIncludingTheDrumsAndOnStartsOnlyTheMainMusic) {
    EXPECT_EQ(sw->image_index, 1);
    play_musik(snd_drums_of_war);
    // The drums play at 1.0 and do not follow the music level of 0.1. That level only decides
    // whether they are heard at all.
    EXPECT_EQ(w.world.audio().voices_of(drums).back().gain, 1.0);  // full level while music is on

    press();
    EXPECT_EQ(sw->image_index, 0);
    EXPECT_EQ(gs().sound, 0);
    EXPECT_EQ(gs().music, 0);
    EXPECT_EQ(w.world.audio().sounding(drums), 0);
    EXPECT_EQ(w.settings.get("Sound"), "0");
    EXPECT_EQ(w.settings.get("Music"), "0");
    // With music off the drums still start, silently.
    play_musik(snd_drums_of_war);
    EXPECT_EQ(w.world.audio().voices_of(drums).back().gain, 0.0);
    audio_stop_sound(snd_drums_of_war);

    // The silent drums were stopped just before, so if any are sounding after this press, the
    // switch itself started them.
    press();
    EXPECT_EQ(sw->image_index, 1);
    EXPECT_EQ(gs().sound, 0.2);
    EXPECT_EQ(gs().music, 0.1);
    EXPECT_EQ(w.world.audio().sounding(drums), 0);
    ASSERT_EQ(w.world.audio().sounding(game_music), 1);
    EXPECT_TRUE(w.world.audio().voices_of(game_music).back().loop);
    EXPECT_EQ(w.world.audio().voices_of(game_music).back().gain, 0.1);
    // Compared as numbers, so the test does not depend on how many digits are written to the
    // settings.
    EXPECT_EQ(std::stod(w.settings.get("Sound")), 0.2);
    EXPECT_EQ(std::stod(w.settings.get("Music")), 0.1);
}

TEST_F(SoundSwitch, DoesNothingWhileTheDialogLockIsSet) {
    gs().question_exist = 1;
    // Comparing the number of writes also catches a save that would store the same values again.
    int writes = w.settings.writes;
    press();
    EXPECT_EQ(sw->image_index, 1);
    EXPECT_EQ(gs().sound, 0.2);
    EXPECT_EQ(w.settings.writes, writes);
}

// The image is chosen from the current sound level on creation, so a switch made while the sound
// is off must not show it as on.
TEST_F(SoundSwitch, StartsShowingOffWhenSoundIsOff) {
    gs().sound = 0;
    EXPECT_EQ(w.game().create<obj_sound>(10, 10)->image_index, 0);
}

TEST(Sounds, EveryCallIsANewVoiceAtTheSoundLevel) {
    CoreWorld w(false);
    w.start();
    int coins = w.game().assets().sound("snd_coins");
    // Four calls in the same frame must give four voices; a new sound may not replace or swallow
    // one that is still playing.
    for (int i = 0; i < 4; ++i) play_snd(snd_coins);
    EXPECT_EQ(w.world.audio().plays(coins), 4);
    for (const auto& v : w.world.audio().voices_of(coins)) {
        EXPECT_FALSE(v.loop);
        EXPECT_EQ(v.gain, 0.2);
    }
    // Every numbered sound and the promotion are registered under their names.
    for (int n = snd_click; n <= snd_promotion; ++n)
        EXPECT_GE(w.game().assets().sound(sound_name(Sound(n))), 0) << n;
    // The lookup by number is checked only up to the drums, while the lookup by name above runs on
    // to the promotion.
    for (int n = snd_click; n <= snd_drums_of_war; ++n)
        EXPECT_EQ(w.game().assets().sound_by_number(n), w.game().assets().sound(sound_name(Sound(n)))) << n;
}

// Has no sprite and draws nothing, so only its position matters.
struct Marker : eng::Instance {
    void on_draw() override {}
};

// Positions are compared without tolerance, so half a unit is already a miss. A caller has to pass
// the very coordinates the instance was created with.
TEST(Helpers, ExistsAtPositionComparesExactly) {
    CoreWorld w(false);
    w.start();
    w.game().create<Marker>(100, 200);
    EXPECT_EQ(exists_at_Position<Marker>(100, 200), 1);
    EXPECT_EQ(exists_at_Position<Marker>(101, 200), 0);
    EXPECT_EQ(exists_at_Position<Marker>(100, 200.5), 0);
}

// Single digits are padded, so 9:05:02 on 7 March becomes "03:07 - 09:05:02". Only the year has
// four digits.
TEST(Helpers, CurrentTimeInTwoDigitFields) {
    CoreWorld w(false);
    w.start();
    EXPECT_EQ(get_current_time(), "2024:03:07 - 09:05:02");
}

}  // namespace
