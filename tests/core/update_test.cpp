// The server address lookup, the version check and the update prompt over the paused start screen.
#include <gtest/gtest.h>

#include "account_world.hpp"
#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_askUpdate.hpp"
#include "core/obj_cancel.hpp"
#include "core/obj_checkupdate.hpp"
#include "core/obj_get_url.hpp"
#include "core/obj_waiting.hpp"
#include "core/obj_yes.hpp"
#include "core/sys_pause.hpp"

namespace {

using namespace kv;
using kvtest::AccountWorld;

// Drives the start screen frame by frame with a fake HTTP client and checks the chain from address
// lookup to version check to update prompt. The lookup's reply settles gs().link, the base address
// for the version check, and the check is posted one frame later. A reply of "1" or "2" to that
// check opens the prompt under a pause, which takes the start screen out of play until the prompt
// is gone. A fake reply takes effect only when a later frame runs, so the order of answering and
// running matters throughout. Each case builds a new world, so nothing carries over from the one
// before.
constexpr const char* kVersionPath = "/Korvandel//Player/getupdateid.php";
// The prompt stands at (320, 150) and its buttons sit 160 below it and 150 to either side, so YES
// is at (470, 310) and CANCEL at (170, 310). The test looks them up with exactly_at, so these sums
// have to match the real positions exactly.
constexpr double kYesX = 320 + 150, kCancelX = 320 - 150, kButtonY = 150 + 160;

TEST(AddressLookup, ReplyTable) {
    enum How { Answer, Fail, Hold };
    const struct {
        How how;
        std::string text;
        std::string link;  // the base address every later request goes to
    } cases[] = {
        {Answer, R"({"resp":"OK","kv_url":"https://game.example/"})", "https://game.example"},
        {Answer, R"({"resp":"OK","kv_url":"http://10.0.0.5:9000/kv"})", "http://10.0.0.5:9000/kv"},
        {Answer, "<html>502 Bad Gateway</html>", "http://127.0.0.1:8642"},
        {Answer, "", "http://127.0.0.1:8642"},
        {Fail, "", "http://127.0.0.1:8642"},
        {Answer, R"({"resp":"OK","kv_url":"http://ga)", "http://127.0.0.1:8642"},  // cut off
        {Answer, R"({"resp":"OK"})", "http://127.0.0.1:8642"},
        {Answer, R"({"resp":"OK","kv_url":"ftp://game.example"})", "http://127.0.0.1:8642"},
        {Answer, R"({"resp":"OK","kv_url":"http://game.example/#top"})", "http://127.0.0.1:8642"},
        {Answer, R"({"resp":"OK","kv_url":"http://game.example/?v=2"})", "http://127.0.0.1:8642"},
        {Answer, R"({"resp":"OK","kv_url":"http://game example"})", "http://127.0.0.1:8642"},
    };
    for (const auto& c : cases) {
        AccountWorld w;
        w.settings.set("PlayerId", "7KV20240101000000");
        w.start();
        w.run(1);
        const eng::FakeRequest* lookup = w.http.last_to("getKorvandelURL.php");
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->url, "http://127.0.0.1:8642/Korvandel/getKorvandelURL.php");
        EXPECT_EQ(lookup->body, "hash=kvgat3watch");
        if (c.how == Fail)
            w.http.fail(lookup->handle);
        else
            w.http.answer(lookup->handle, c.text);
        w.run(1);  // the reply arrives
        // Handling the reply and posting the version check take separate frames, so the count is
        // still 0 here and becomes 1 after the next run.
        EXPECT_EQ(w.http.count_to("getupdateid.php"), 0) << c.text;
        w.run(1);
        // Whatever the answer, the screen is free and the version check goes to the address in use.
        EXPECT_EQ(gs().link, c.link) << c.text;
        // The wait must end on a failed or useless lookup too, otherwise the player would be stuck
        // behind the indicator.
        EXPECT_FALSE(w.game().exists<obj_waiting>()) << c.text;
        EXPECT_EQ(gs().question_exist, 0);
        EXPECT_FALSE(w.game().exists<obj_get_url>());
        ASSERT_EQ(w.http.count_to("getupdateid.php"), 1) << c.text;
        const eng::FakeRequest* v = w.http.last_to("getupdateid.php");
        EXPECT_EQ(v->url, c.link + kVersionPath);
        EXPECT_EQ(v->body, "id=version&value=1.1..94&hash=kvgat3watch");
        // The key follows the server to an https address or on its own host, never to another plain-http one.
        EXPECT_EQ(v->with_key, c.link != "http://10.0.0.5:9000/kv") << c.link;
    }
}

// The lookup is made to fail, the case where a retry would be most likely, and 500 frames still
// bring no second post.
TEST(AddressLookup, IsPostedOnceAndNeverAgain) {
    AccountWorld w;
    w.settings.set("PlayerId", "7KV20240101000000");
    w.start();
    w.run(1);
    w.http.fail(w.http.last_to("getKorvandelURL.php")->handle);
    w.run(500);
    EXPECT_EQ(w.http.count_to("getKorvandelURL.php"), 1);
}

// The start screen with the lookup answered and the version check posted, not yet answered.
struct Checked : AccountWorld {
    // Uses EXPECT because googletest's ASSERT macros return from the function, which a constructor
    // does not allow.
    Checked() {
        ready();
        EXPECT_EQ(http.count_to("getupdateid.php"), 1);
    }
    // Answers the newest version post. The reply is only queued here, so the caller has to run
    // frames before checking its effect.
    void answer_version(const std::string& text) {
        const eng::FakeRequest* r = http.last_to("getupdateid.php");
        ASSERT_NE(r, nullptr);
        http.answer(r->handle, text);
    }
};

// An empty reply and "IOException" count as no answer, so the check is posted again. Every other
// reply in the table ends the polling, even a text with no meaning of its own such as "NOK".
TEST(VersionCheck, ReplyTable) {
    const struct {
        std::string reply;
        bool asks_again;  // after 210 frames
        const char* question;
    } cases[] = {
        {"0", false, nullptr},
        {"", true, nullptr},
        {"IOException", true, nullptr},
        {"Update Available", false, nullptr},
        {"NOK", false, nullptr},
        {"1", false, obj_askUpdate::kOptionalQuestion},
        {"2", false, obj_askUpdate::kForcedQuestion},
    };
    for (const auto& c : cases) {
        Checked w;
        w.answer_version(c.reply);
        w.run(2);
        obj_askUpdate* prompt = w.game().first<obj_askUpdate>();
        if (c.question) {
            ASSERT_NE(prompt, nullptr) << c.reply;
            EXPECT_EQ(prompt->text, c.question);
            EXPECT_TRUE(w.game().exists<sys_pause>());
            EXPECT_FALSE(w.game().exists<obj_Starting_Game>()) << "frozen under the pause";
        } else {
            EXPECT_EQ(prompt, nullptr) << c.reply;
            EXPECT_FALSE(w.game().exists<sys_pause>());
        }
        w.run(420);
        // The 422 frames run since the answer span two 210-frame intervals, so a check that keeps
        // asking reaches 3 posts, the first one included.
        EXPECT_EQ(w.http.count_to("getupdateid.php"), c.asks_again ? 3 : 1) << c.reply;
    }
}

TEST(VersionCheck, PollsEvery210FramesThroughFailuresUntilAnswered) {
    Checked w;
    w.http.fail(w.http.last_to("getupdateid.php")->handle);
    // Some of the first 210 frames ran in ready() already.
    obj_checkupdate* checker = w.game().first<obj_checkupdate>();
    ASSERT_NE(checker, nullptr);
    // The remaining time is read from the timer, since ready() has used up part of the first
    // interval. It must be above 1 so that the run just below the limit covers at least one frame.
    ASSERT_GT(checker->timer(1), 1);
    w.run(checker->timer(1) - 1);
    EXPECT_EQ(w.http.count_to("getupdateid.php"), 1);
    w.run(1);
    ASSERT_EQ(w.http.count_to("getupdateid.php"), 2);
    // Kept so that this post can be answered after a third one has replaced it as the latest.
    const eng::FakeRequest* second = w.http.last_to("getupdateid.php");
    w.run(209);
    EXPECT_EQ(w.http.count_to("getupdateid.php"), 2);
    w.run(1);
    EXPECT_EQ(w.http.count_to("getupdateid.php"), 3);
    // Only the reply to the latest post counts: a late "1" to the second is ignored.
    w.http.answer(second->handle, "1");
    w.run(3);
    EXPECT_FALSE(w.game().exists<obj_askUpdate>());
    w.answer_version("0");
    // 500 frames would hold two more intervals, so the unchanged count shows that "0" stopped the
    // polling.
    w.run(500);
    EXPECT_EQ(w.http.count_to("getupdateid.php"), 3);
}

TEST(VersionCheck, UpdateAvailableIsWrittenInDarkGreenWhileTheCheckerLives) {
    Checked w;
    w.answer_version("Update Available");
    w.run(2);
    const eng::DrawCmd* notice = nullptr;
    for (const eng::DrawCmd* t : w.world.texts())
        if (t->text == "Update Available") notice = t;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->x, 100);
    EXPECT_EQ(notice->y, 50);
    EXPECT_EQ(notice->colour, eng::make_colour(0, 100, 0));
    EXPECT_TRUE(w.game().exists<obj_checkupdate>());
}

// YES leads to the portal page on a desktop and to the store page on a phone.
TEST(UpdatePrompt, OptionalYesOpensThePageAndCancelResumes) {
    const struct {
        eng::OsKind os;
        // A pointer to member lets the table name the setting while its value is read from cfg()
        // only once the world is set up.
        std::string ClientConfig::*page;
    } cases[] = {{eng::OsKind::Desktop, &ClientConfig::portal_page},
                 {eng::OsKind::Phone, &ClientConfig::store_page}};
    for (const auto& c : cases) {
        Checked w;
        // The kind is changed after the start screen is up, so the page must not be chosen before
        // this point.
        w.os.set_kind(c.os);
        w.answer_version("1");
        w.run(3);
        ASSERT_TRUE(w.game().exists<obj_askUpdate>());
        obj_askUpdate* prompt = w.game().first<obj_askUpdate>();
        EXPECT_EQ(prompt->x, 320);
        EXPECT_EQ(prompt->y, 150);
        ASSERT_NE(w.game().exactly_at<obj_yes>(kYesX, kButtonY), nullptr);
        ASSERT_NE(w.game().exactly_at<obj_cancel>(kCancelX, kButtonY), nullptr);
        EXPECT_TRUE(w.world.shows_text(obj_askUpdate::kOptionalQuestion));

        // YES opens the download page on its press and leaves the prompt up; it can be pressed again.
        w.world.tap(kYesX, kButtonY);
        w.run(3);
        w.world.tap(kYesX, kButtonY);
        w.run(3);
        const std::string page = cfg().*c.page;
        EXPECT_EQ(w.browser.opened, (std::vector<std::string>{page, page}));
        EXPECT_TRUE(w.game().exists<obj_askUpdate>());

        // CANCEL closes it 5 frames after its release and the start screen comes back.
        w.world.press(kCancelX, kButtonY);
        w.run(1);
        w.world.release(kCancelX, kButtonY);
        // The release is handled in the first of these frames and the prompt closes five frames
        // after that, so it is still there now and gone after the sixth.
        w.run(5);
        EXPECT_TRUE(w.game().exists<obj_askUpdate>());
        w.run(1);
        EXPECT_FALSE(w.game().exists<obj_askUpdate>());
        EXPECT_FALSE(w.game().exists<obj_yes>());
        EXPECT_FALSE(w.game().exists<sys_pause>());
        EXPECT_TRUE(w.game().exists<obj_Starting_Game>());
        EXPECT_TRUE(w.game().exists<obj_checkupdate>());
        EXPECT_EQ(gs().question_exist, 0);
    }
}

// The back key works like CANCEL for reply "1". With "2" the prompt has to stay, or a forced
// update could be skipped with one key.
TEST(UpdatePrompt, BackKeyClosesTheOptionalPromptOnly) {
    for (const char* reply : {"1", "2"}) {
        Checked w;
        w.answer_version(reply);
        w.run(3);
        w.world.key(eng::Key::Backspace);
        w.run(3);
        EXPECT_EQ(w.game().exists<obj_askUpdate>(), std::string(reply) == "2") << reply;
    }
}

// The forced prompt is created with the same CANCEL button as the optional one and loses it in the
// next frame, so the button is present after two frames and gone after three.
TEST(UpdatePrompt, ForcedLosesCancelAfterOneFrameAndOnlyThePauseCornerLeavesIt) {
    Checked w;
    w.answer_version("2");
    w.run(2);  // the prompt opens
    EXPECT_TRUE(w.game().exists<obj_cancel>());
    w.run(1);
    EXPECT_FALSE(w.game().exists<obj_cancel>());
    EXPECT_TRUE(w.game().exists<obj_yes>());
    EXPECT_TRUE(w.world.shows_text(obj_askUpdate::kForcedQuestion));

    // A release elsewhere does nothing; one in the bottom-left corner ends the pause with the prompt.
    w.world.tap(320, 440);
    // (320, 440) is almost as low as the corner tap at (50, 450), so this shows that the corner is
    // limited sideways and is not the whole bottom edge.
    w.run(3);
    EXPECT_TRUE(w.game().exists<obj_askUpdate>());
    w.world.tap(50, 450);
    w.run(3);
    EXPECT_FALSE(w.game().exists<obj_askUpdate>());
    EXPECT_FALSE(w.game().exists<sys_pause>());
    EXPECT_TRUE(w.game().exists<obj_Starting_Game>());
}

}  // namespace
