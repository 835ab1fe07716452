// Start-up scenarios: the start screen as a first-timer, a returning player and a later visit see it.
#include <gtest/gtest.h>

#include "core/device_key.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_link_button.hpp"
#include "core/obj_login.hpp"
#include "core/obj_present.hpp"
#include "core/obj_register.hpp"
#include "core/obj_save_load.hpp"
#include "core/obj_waiting.hpp"
#include "core/sounds.hpp"
#include "core_world.hpp"
#include "protocol/endpoints.hpp"
#include "village/obj_GoToBattle.hpp"
#include "village/obj_txt.hpp"

namespace {

using namespace kv;
using kvtest::CoreWorld;

// The Start button's frame as drawn in the last frame, -1 when it was not drawn.
int start_frame(CoreWorld& w) {
    // Other buttons are cut from the same strip, so the position, not the sprite alone, tells
    // Start apart.
    for (const eng::DrawCmd* c : w.world.sprites("spr_start"))
        if (c->x == 320 && c->y == 280) return c->frame;
    return -1;
}

// Finds the text drawn 90 to the right of and 18 above the Start button's position. It returns
// nullptr when nothing was drawn there, which the tests use to tell that no label is shown.
const eng::DrawCmd* label(CoreWorld& w) {
    for (const eng::DrawCmd* c : w.world.texts())
        if (c->x == 320 + 90 && c->y == 280 - 18) return c;
    return nullptr;
}

// Press and release on the Start button, then the frames the Start action needs.
void press_start(CoreWorld& w) {
    w.world.tap(320, 280);
    w.run(4);
}

TEST(StartScreen, FirstStartMakesAGuestUploadsTheDefaultsOnceAndShowsTheFirstTimeButton) {
    CoreWorld w;
    // Fixing the next random number makes the guest id predictable: 815, then KV, then fourteen
    // digits of the test world's clock.
    w.random.next = 815;
    w.start();
    w.run(1);

    // The guest id is made from the random number and the local time, and stored.
    EXPECT_EQ(gs().PlayerId, "815KV20240307090502");
    EXPECT_EQ(w.settings.get("PlayerId"), "815KV20240307090502");
    // The device key is made once, kept, and handed to the transport for the game server.
    std::string key = w.settings.get("DeviceKey");
    EXPECT_TRUE(is_device_key(key));
    // The stored key and the transport's key must be the same text, or the server would see a
    // different device after the next start.
    EXPECT_EQ(w.http.device_key(), key);

    // One upload of the default village, sent before the address lookup has been answered.
    ASSERT_EQ(w.http.count_to("sendVillage1Info.php"), 1);
    const eng::FakeRequest* up = w.http.last_to("sendVillage1Info.php");
    EXPECT_EQ(up->url, "http://127.0.0.1:8642/Korvandel/Player/sendVillage1Info.php");
    EXPECT_EQ(up->field("pid"), "815KV20240307090502");
    EXPECT_EQ(up->field("level1"), "-2");
    EXPECT_EQ(up->field("gold"), "2000");
    EXPECT_EQ(up->field("pop1"), "100");
    EXPECT_EQ(up->field("sp1"), "10");
    EXPECT_EQ(up->field("arrows"), "200");
    EXPECT_TRUE(up->with_key);
    EXPECT_EQ(w.http.count_to("addscore.php"), 0);  // no warrior name yet
    // This pins the order: the upload has gone out while the lookup is still open, so it had to
    // use the default address.
    EXPECT_FALSE(w.http.last_to("getKorvandelURL.php")->answered);

    w.run(1);
    EXPECT_EQ(start_frame(w), 1);
    EXPECT_EQ(label(w), nullptr);
    EXPECT_TRUE(w.game().exists<obj_present>());
    EXPECT_TRUE(w.game().exists<obj_register>());
    EXPECT_TRUE(w.game().exists<obj_login>());
    EXPECT_EQ(w.game().count<obj_link_button>(), 4);

    // Nothing repeats the first upload, whatever becomes of it.
    w.http.fail(up->handle);
    // The failed request is given 400 frames in which a retry would show up as a second upload.
    w.run(400);
    EXPECT_EQ(w.http.count_to("sendVillage1Info.php"), 1);
}

TEST(StartScreen, LabelAndFrameByExperienceAndAddress) {
    struct Case {
        std::string experience, email;
        int frame;
        const char* label;  // nullptr: none drawn
    };
    const Case cases[] = {
        {"", "", 1, nullptr},
        {"12", "", 0, "(As Guest)"},
        {"12", "NA", 0, "(As Guest)"},
        {"12", "anna.lee@mail.example", 0, "(anna***@---.com)"},
        // Registered but never fought: the label shows, and Start still leads into the training.
        {"0", "anna.lee@mail.example", 0, "(anna***@---.com)"},
    };
    for (const auto& c : cases) {
        // Each case gets its own world, so settings stored for one player cannot reach the next.
        // Empty fields are not stored at all, which is how a first start looks.
        CoreWorld w;
        w.settings.set("PlayerId", "7KV20240101000000");
        if (!c.experience.empty()) w.settings.set("Experience", c.experience);
        if (!c.email.empty()) w.settings.set("Email", c.email);
        w.start();
        w.run(2);
        EXPECT_EQ(start_frame(w), c.frame) << c.email;
        const eng::DrawCmd* l = label(w);
        if (c.label) {
            ASSERT_NE(l, nullptr) << c.email;
            EXPECT_EQ(l->text, c.label);
        } else {
            EXPECT_EQ(l, nullptr);
        }
        // A returning player makes no new guest and uploads nothing.
        EXPECT_EQ(w.http.count_to("sendVillage"), 0);
        EXPECT_EQ(w.settings.get("PlayerId"), "7KV20240101000000");
    }
}

TEST(StartScreen, StartIsLockedUntilTheAddressLookupIsAnsweredButTheLinksWork) {
    CoreWorld w;
    w.start();
    w.run(2);
    ASSERT_TRUE(w.game().exists<obj_waiting>());
    // question_exist is the lock: while it is 1, Start does not react. The link buttons do not
    // heed it, as the taps further down show.
    EXPECT_EQ(gs().question_exist, 1);

    // This press must be lost, not kept for later: the start screen stays and no main page is
    // made.
    press_start(w);
    EXPECT_TRUE(w.game().exists<obj_Starting_Game>());
    EXPECT_FALSE(w.game().exists<obj_GoToBattle>());

    w.world.tap(110, 430);
    w.world.run_frames(2);
    w.world.tap(530, 430);
    w.world.run_frames(2);
    // The list is compared whole, so it also proves that each tap opened exactly one page, in the
    // order tapped.
    EXPECT_EQ(w.browser.opened, (std::vector<std::string>{cfg().store_page, cfg().community_page}));

    w.answer_lookup();
    w.run(3);
    EXPECT_FALSE(w.game().exists<obj_waiting>());
    EXPECT_EQ(gs().question_exist, 0);

    // Now Start works: no experience, so the training path.
    press_start(w);
    EXPECT_FALSE(w.game().exists<obj_Starting_Game>());
    EXPECT_FALSE(w.game().exists<obj_present>());
    EXPECT_EQ(w.game().count<obj_link_button>(), 0);
    EXPECT_FALSE(w.game().exists<obj_register>());
    ASSERT_TRUE(w.game().exists<obj_GoToBattle>());
    // Without experience the training path sets lvl to -1. The path for a player with experience
    // leaves it at -2, so this value tells which way Start went.
    EXPECT_EQ(gs().lvl, -1);
    EXPECT_GE(w.platform.count("ad_hide_banner"), 1);
    int game_music = w.game().assets().sound("snd_game");
    EXPECT_EQ(w.world.audio().sounding(game_music), 0);
    EXPECT_GE(w.world.audio().plays(w.game().assets().sound("snd_click")), 1);

    // The main page's download asks for the main village.
    const eng::FakeRequest* down = w.http.last_to("getPlayerVillage.php");
    // The pointer is checked with ASSERT because the next lines read through it; an EXPECT would
    // go on and crash the test.
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->field("pid"), gs().PlayerId);
    // The download numbers the main village "1", although upload_body knows that village only by
    // the empty string.
    EXPECT_EQ(down->field("pvn"), "1");
}

TEST(StartScreen, LookupThatIsNotJsonUnlocksWithTheDefaultAddress) {
    CoreWorld w;
    w.settings.set("PlayerId", "7KV20240101000000");
    w.settings.set("Experience", "30");
    w.start();
    w.run(1);
    w.answer_lookup("<html>502 Bad Gateway</html>");
    w.run(2);
    // An unusable answer must still release the lock, or Start would stay dead whenever the lookup
    // server fails.
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_EQ(gs().link, "http://127.0.0.1:8642");

    // With experience the main-page path clears the room first.
    press_start(w);
    EXPECT_FALSE(w.game().exists<obj_Starting_Game>());
    // Exactly one is expected: clearing the room must neither remove the new main page nor leave a
    // second one.
    EXPECT_EQ(w.game().count<obj_GoToBattle>(), 1);
    EXPECT_EQ(gs().lvl, -2);
}

TEST(StartScreen, LookupMovesEveryLaterRequestAndTheKeyToTheNewAddress) {
    CoreWorld w;
    w.settings.set("PlayerId", "7KV20240101000000");
    w.start();
    w.run(1);
    // The answer has to come before the press, since the download takes the address that is
    // current when it is sent. The closing slash is dropped on the way, so the URL below has a
    // single slash before Korvandel.
    w.answer_lookup(R"({"resp":"OK","kv_url":"https://game.example/"})");
    w.run(3);
    EXPECT_EQ(gs().link, "https://game.example");
    press_start(w);
    const eng::FakeRequest* down = w.http.last_to("getPlayerVillage.php");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->url, "https://game.example/Korvandel/Player/getPlayerVillage.php");
    EXPECT_TRUE(down->with_key);
}

TEST(StartScreen, LookupAddressThatIsNotAWebAddressIsIgnored) {
    // The last address is refused for its query: request paths are appended to the address and
    // would end up inside it.
    for (std::string url : {"ftp://game.example", "javascript:alert(1)", "", "https://game.example/?x=1"}) {
        CoreWorld w;
        w.start();
        w.run(1);
        // The reply around the address is well formed and OK, so only the address itself can be
        // the reason for ignoring it.
        w.answer_lookup(R"({"resp":"OK","kv_url":")" + url + R"("})");
        w.run(3);
        EXPECT_EQ(gs().link, "http://127.0.0.1:8642") << url;
        EXPECT_EQ(gs().question_exist, 0);
    }
}

TEST(StartScreen, ReturningToTheFirstRoomShowsTheMainPageAtOnce) {
    CoreWorld w;
    w.settings.set("PlayerId", "7KV20240101000000");
    w.start();
    w.run(1);
    w.answer_lookup();
    w.run(3);
    press_start(w);
    ASSERT_EQ(gs().lvl, -1);
    // The count is taken before the room change and compared at the end, to show that coming back
    // uploads nothing more.
    int uploads = w.http.count_to("sendVillage");

    w.game().room_goto(w.game().room_id("rm_0"));
    // Frames are kept from here on because a button that flashed for one frame would be gone from
    // the last one.
    w.world.backend().keep_all(true);
    // The room change is carried out in the frames that follow, so the first one to look at is the
    // current number plus one.
    long long entered = w.game().frame() + 1;
    w.run(3);
    for (long long f = entered; f <= w.game().frame(); ++f) {
        const eng::Frame* fr = w.world.backend().frame(f);
        ASSERT_NE(fr, nullptr);
        for (const auto& c : fr->list.cmds) {
            // Frame 2 of the strip is the register button. Checking the drawn commands catches it
            // even if its object is destroyed again before the existence checks below.
            if (c.kind == eng::DrawKind::Sprite && c.sprite == w.world.sprite("spr_start")) {
                EXPECT_NE(c.frame, 2) << "the register button showed in frame " << f;
            }
        }
    }
    EXPECT_FALSE(w.game().exists<obj_Starting_Game>());
    EXPECT_FALSE(w.game().exists<obj_register>());
    EXPECT_FALSE(w.game().exists<obj_login>());
    EXPECT_FALSE(w.game().exists<obj_present>());
    EXPECT_EQ(w.game().count<obj_link_button>(), 0);
    EXPECT_EQ(w.game().count<obj_GoToBattle>(), 1);
    EXPECT_EQ(w.http.count_to("sendVillage"), uploads);
}

TEST(StartScreen, RestartResetsTheStateAndReadsTheSettingsAgain) {
    CoreWorld w;
    w.settings.set("PlayerId", "7KV20240101000000");
    w.start();
    w.run(2);
    // The reference stays good across the restart, because the state is reset in place and not
    // replaced.
    GameState& s = gs();
    s.money = 99;
    s.lvl = 12;
    s.village = "3";
    s.question_exist = 1;
    s.hero_health = 0;
    // These are stored before the restart, which is when they are read. Music and Email are left
    // out on purpose of the check: they must come back as the defaults 0.1 and "NA".
    w.settings.set("PlayerId", "9KV20240202000000");
    w.settings.set("Sound", "0");
    w.settings.set("Task", "6");
    w.game().game_restart();
    w.run(1);
    EXPECT_EQ(s.money, 2000);
    EXPECT_EQ(s.lvl, -2);
    EXPECT_EQ(s.village, "");
    EXPECT_EQ(s.hero_health, 100);
    EXPECT_EQ(s.PlayerId, "9KV20240202000000");
    EXPECT_EQ(s.sound, 0);
    EXPECT_EQ(s.music, 0.1);
    EXPECT_EQ(s.task, 6);
    EXPECT_EQ(s.Email, "NA");
    EXPECT_TRUE(w.game().exists<obj_Starting_Game>());
    // The lookup runs again and holds the lock until answered.
    EXPECT_EQ(w.http.count_to("getKorvandelURL.php"), 2);
    // The 1 set by hand above would prove little alone; together with the second lookup it shows
    // that the lock belongs to the new start.
    EXPECT_EQ(s.question_exist, 1);
}

TEST(StartScreen, TitleSweepsThenFadesInAboveTheStoryText) {
    CoreWorld w;
    w.start();
    w.run(1);  // the title is made in this frame
    obj_present* p = w.game().first<obj_present>();
    ASSERT_NE(p, nullptr);
    EXPECT_GT(w.game().particle_count(), 0);
    // The lambda searches the drawn texts anew on each call, since the title appears, and changes
    // its alpha, between calls.
    auto title = [&]() -> const eng::DrawCmd* {
        for (const eng::DrawCmd* c : w.world.texts())
            if (c->text == "Korvandel") return c;
        return nullptr;
    };
    // After 51 frames in all only the sweep has been seen; by frame 71 the title and the story
    // text are both there.
    w.run(50);
    EXPECT_EQ(title(), nullptr);
    EXPECT_FALSE(w.game().exists<obj_txt>());
    w.run(20);
    const eng::DrawCmd* t = title();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 120);
    EXPECT_EQ(t->y, 40);
    EXPECT_EQ(t->xscale, 3);
    EXPECT_EQ(t->colours[0], eng::c_aqua);
    EXPECT_EQ(t->colours[2], eng::c_yellow);
    EXPECT_EQ(w.game().count<obj_txt>(), 1);
    w.run(100);
    // A further 100 frames check the end of the fade: alpha stops at 1 and the story text is not
    // made a second time.
    EXPECT_DOUBLE_EQ(title()->alpha, 1.0);
    EXPECT_EQ(w.game().count<obj_txt>(), 1);
}

TEST(StartScreen, AGuestIdTakenBeforeItEverPlayedIsReplacedAndTheGameStartsAgain) {
    struct Case {
        const char* name;
        std::string stored_id, played, email;
        bool replaced;
    } cases[] = {
        {"a new guest", "", "", "", true},
        {"a stored guest that never played", "7KV20240101000000", "", "", true},
        {"a guest that played", "7KV20240101000000", "1", "", false},
        {"a registered player", "7KV20240101000000", "", "ivar@example.com", false},
    };
    // A guest is replaced only when neither the played mark nor an email is stored. Either one
    // means there is a player to lose, so the id is kept and asked for again.
    for (const Case& c : cases) {
        CoreWorld w;
        w.random.next = 815;
        if (!c.stored_id.empty()) w.settings.set("PlayerId", c.stored_id);
        if (!c.played.empty()) w.settings.set("PlayerIdPlayed", c.played);
        if (!c.email.empty()) w.settings.set("Email", c.email);
        w.start();
        w.run(1);
        w.answer_lookup();
        w.run(3);
        // This is a copy, because the restart may put a new id into the state.
        const std::string old_id = gs().PlayerId;
        press_start(w);
        const eng::FakeRequest* down = w.http.last_to("getPlayerVillage.php");
        ASSERT_NE(down, nullptr) << c.name;
        // The count before the refusal differs by case: 1 for the new guest, 0 for the stored one.
        // Comparing with it lets one check serve both.
        const int uploads = w.http.count_to("sendVillage1Info.php");
        // The clock part of the id is the same before and after, so only the changed random number
        // makes the new guest differ from the old.
        w.random.next = 816;
        w.http.answer(down->handle, std::string(proto::kTakenRefusal));
        w.run(3);
        if (c.replaced) {
            // Back on the start screen as a new guest, whose default village went to the server.
            EXPECT_TRUE(w.game().exists<obj_Starting_Game>()) << c.name;
            EXPECT_EQ(gs().PlayerId, "816KV20240307090502") << c.name;
            EXPECT_EQ(w.settings.get("PlayerId"), gs().PlayerId) << c.name;
            EXPECT_EQ(w.http.count_to("sendVillage1Info.php"), uploads + 1) << c.name;
            EXPECT_EQ(w.http.last_to("sendVillage1Info.php")->field("pid"), gs().PlayerId) << c.name;
        } else {
            // Any other refusal: the same id is asked for again.
            EXPECT_EQ(gs().PlayerId, old_id) << c.name;
            EXPECT_EQ(w.settings.get("PlayerId"), old_id) << c.name;
            // The repeated request is not immediate, so some frames pass before the last download
            // is looked at.
            w.run(30);
            EXPECT_EQ(w.http.last_to("getPlayerVillage.php")->field("pid"), old_id) << c.name;
        }
    }
}

TEST(StartScreen, AnAcceptedDownloadMarksTheIdAsPlayed) {
    CoreWorld w;
    w.start();
    w.run(1);
    w.answer_lookup();
    w.run(3);
    // Neither starting nor the lookup may set the mark; only the accepted download does. Once set,
    // it keeps a later refusal from replacing the id.
    EXPECT_EQ(w.settings.get("PlayerIdPlayed"), "");
    press_start(w);
    w.http.answer(w.http.last_to("getPlayerVillage.php")->handle, R"({"resp":"OK","level":"-1"})");
    w.run(1);
    EXPECT_EQ(w.settings.get("PlayerIdPlayed"), "1");
}

}  // namespace

namespace {

TEST(StartScreen, LoadingBarHoldsTheLockThenClosesTheStartScreen) {
    CoreWorld w;
    w.settings.set("PlayerId", "7KV20240101000000");
    w.start();
    w.run(1);
    w.answer_lookup();
    w.run(3);
    ASSERT_EQ(gs().question_exist, 0);
    w.game().create<obj_save_load>(0, 0);
    w.run(1);
    EXPECT_EQ(gs().question_exist, 1);
    EXPECT_TRUE(w.world.shows_text("Loading..."));
    // The bar runs for 52 frames: 1 to show it and 50 here leave everything in place, and the next
    // one closes it and the start screen together and frees the lock.
    w.run(50);
    EXPECT_TRUE(w.game().exists<obj_Starting_Game>());
    EXPECT_TRUE(w.game().exists<obj_save_load>());
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_Starting_Game>());
    EXPECT_FALSE(w.game().exists<obj_save_load>());
    EXPECT_EQ(gs().question_exist, 0);

    // With the start screen gone, the same object shows the saving text, so the wording follows
    // from what exists in the room.
    w.game().create<obj_save_load>(0, 0);
    w.run(1);
    EXPECT_TRUE(w.world.shows_text("Saving..."));
}

TEST(GameEntry, ConfigurationAndServerOverride) {
    // This world leaves the registration to the test, which can then pass its own options and see
    // the result of each call.
    CoreWorld w(false);
    std::string error;
    EntryOptions o;
    o.server = "http://127.0.0.1:9100/";
    ASSERT_TRUE(register_game(w.game(), o, &error)) << error;
    // The closing slash of the option is dropped, just as for the address in the settings file.
    EXPECT_EQ(cfg().default_server, "http://127.0.0.1:9100");
    EXPECT_EQ(cfg().ip_echo, "http://127.0.0.1:9100/ip");  // the local server's echo moves with it
    EXPECT_EQ(gs().link, "http://127.0.0.1:9100");
    EXPECT_GE(w.game().room_id("rm_0"), 0);

    o.server = "file:///etc/passwd";
    EXPECT_FALSE(register_game(w.game(), o, &error));
    EXPECT_NE(error.find("--server"), std::string::npos);

    // The bad server is cleared first, so the next failure can come only from the content
    // directory, and its message must name the file that could not be read.
    o.server = "";
    o.content_dir = "/nonexistent";
    EXPECT_FALSE(register_game(w.game(), o, &error));
    EXPECT_NE(error.find("client.ini"), std::string::npos);
}

}  // namespace
