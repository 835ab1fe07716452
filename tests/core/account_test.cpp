// The guest account, registration by e-mail and log-in on the start screen.
#include "core/account.hpp"

#include <gtest/gtest.h>

#include "account_world.hpp"
#include "core/game_state.hpp"
#include "core/obj_Starting_Game.hpp"
#include "core/obj_input.hpp"
#include "core/obj_login.hpp"
#include "core/obj_overridePlayer.hpp"
#include "core/obj_register.hpp"
#include "core/obj_save_register.hpp"
#include "core/obj_waiting.hpp"
#include "core/sys_pause.hpp"
#include "village/obj_GoToBattle.hpp"

namespace {

using namespace kv;
using kvtest::AccountWorld;

// The tests press the two buttons by position, not by object, so these points must lie on the
// register and log-in buttons of the start screen. Moving a button in the room means changing them
// here, or the taps hit nothing and no prompt opens.
constexpr double kRegisterX = 320, kRegisterY = 325;
constexpr double kLoginX = 320, kLoginY = 370;
// Must equal the PlayerId that AccountWorld::ready() stores, because tests that begin with ready()
// compare against this constant after a log-in that leaves the player unchanged.
const std::string kGuest = "7KV20240101000000";

// The label beside the Start button in the last frame, "" when none was drawn.
std::string start_label_shown(AccountWorld& w) {
    // The label is recognised by its exact drawing position, (410, 262), which is the button at
    // (320, 280) plus an offset of 90 and -18. If the label is drawn elsewhere the result is "",
    // the same as when it is missing.
    for (const eng::DrawCmd* c : w.world.texts())
        if (c->x == 320 + 90 && c->y == 280 - 18) return c->text;
    return "";
}

// Remembers the range it was asked for and answers with its end or start.
class RangeRandom : public eng::Random {
  public:
    // Starting at -1 makes a draw that did not happen visible, since the test expects a lower
    // bound of 0.
    int lo = -1, hi = -1;
    bool top = false;
    double real(double h) override { return h / 2; }
    // Both ends count as possible results, so a test can check the smallest and the largest id
    // number without a real draw.
    int whole(int l, int h) override {
        lo = l;
        hi = h;
        return top ? h : l;
    }
    void seed(std::uint64_t) override {}
};

// The leading number is written without padding, while month, day, hour, minute and second take
// two digits. A draw of 0 on 7 March 2024 at 09:05:02 gives 0KV20240307090502, and a draw of 9000
// only lengthens the front.
TEST(GuestId, NumberThenKVThenTheLocalTimeInFixedWidthFields) {
    struct Case {
        eng::LocalTime t;
        bool top;
        const char* id;
    };
    const Case cases[] = {
        {{2024, 3, 7, 9, 5, 2}, false, "0KV20240307090502"},
        {{2024, 3, 7, 9, 5, 2}, true, "9000KV20240307090502"},
        {{2025, 12, 31, 23, 59, 59}, true, "9000KV20251231235959"},
        {{2026, 1, 1, 0, 0, 0}, false, "0KV20260101000000"},
    };
    for (const Case& c : cases) {
        AccountWorld w(false);
        RangeRandom random;
        random.top = c.top;
        // Replaces the FixedRandom that CoreWorld wired in, whose whole() would return a preset
        // number and not record the range. It has to happen before the id is generated.
        w.game().services().random = &random;
        w.clock.set_local(c.t);
        EXPECT_EQ(generatenewplayer("id"), c.id);
        EXPECT_EQ(random.lo, 0);
        EXPECT_EQ(random.hi, 9000);
    }
}

// The valid lengths run from 5 to 39 characters. 35 letters plus "@b.c" make 39 and pass, and one
// more letter makes 40 and fails. The domain needs a dot with text on both sides, so "anna@.com",
// "anna@mail." and "anna@mail..com" fail.
TEST(EmailCheck, LengthOneAtAndADottedDomainWithoutBlanks) {
    const std::string x35(35, 'a');  // with "@b.c" 39 characters
    const struct {
        std::string address;
        bool valid;
    } cases[] = {
        {"a@b.", false},  // 4 characters
        {"a@b.c", true},  // 5
        {x35 + "@b.c", true},
        {x35 + "a@b.c", false},  // 40
        {"anna.lee@mail.example", true},
        {"anna@web.de", true},
        {"anna@mail.co.uk", true},
        {"ANNA@MAIL.COM", true},
        {"anna.com@mail.com", true},  // ".com" twice is an address like any other
        {"an@na@mail.com", false},
        {"anna@localhost", false},
        {"@mail.com", false},
        {"anna@.com", false},
        {"anna@mail.", false},
        {"anna@mail..com", false},
        {"anna lee@mail.com", false},
        {"anna@mail.com ", false},
        {"anna\t@mail.com", false},
        {"NA", false},
        {"", false},
    };
    // The quotes in the failure text make a trailing blank or an empty address visible.
    for (const auto& c : cases) EXPECT_EQ(email_is_valid(c.address), c.valid) << '"' << c.address << '"';
}

TEST(Registration, AcceptedAddressIsStoredAnnouncedAndStartsTheGame) {
    AccountWorld w;
    // Sets the id by hand instead of calling ready(), which would also store an experience of 30
    // and answer the lookup. This test needs the lookup still open for the first tap and no
    // experience for the training at the end.
    w.settings.set("PlayerId", kGuest);
    w.start();
    w.run(1);
    // Locked while the lookup's indicator stands: no prompt at all.
    w.world.tap(kRegisterX, kRegisterY);
    w.run(3);
    EXPECT_TRUE(w.prompts().empty());
    w.answer_lookup();
    w.run(3);

    // The answer is queued before the tap, because the prompt takes it as soon as it opens.
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(kRegisterX, kRegisterY);
    w.run(3);
    ASSERT_EQ(w.prompts(), std::vector<std::string>{obj_register::kAskEmail});
    const eng::FakeRequest* r = w.http.last_to("Player/saveRegistration.php");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->url, "http://127.0.0.1:8642/Korvandel/Player/saveRegistration.php");
    // Compared as one string, so the order of the fields and the escaping both matter: "@" becomes
    // %40 while the dot stays as it is.
    EXPECT_EQ(r->body, "email=anna.lee%40mail.example&pid=7KV20240101000000&hash=kvgat3watch");
    EXPECT_TRUE(w.game().exists<obj_waiting>());
    // The value 1 marks the start screen as locked, here while the registration is on its way. It
    // goes back to 0 when a refusal or a cancelled prompt ends the attempt.
    EXPECT_EQ(gs().question_exist, 1);

    w.http.answer(r->handle, R"({"resp":"OK"})");
    w.run(4);
    EXPECT_EQ(w.settings.get("Email"), "anna.lee@mail.example");
    EXPECT_EQ(w.messages(), std::vector<std::string>{"You are login using Email: anna.lee@mail.example"});
    EXPECT_FALSE(w.game().exists<obj_save_register>());
    // No experience yet: the Start action led into the training.
    EXPECT_FALSE(w.game().exists<obj_Starting_Game>());
    EXPECT_TRUE(w.game().exists<obj_GoToBattle>());
    // Level -1 belongs to the training; the start screen has -2, as the log-in restart test
    // checks.
    EXPECT_EQ(gs().lvl, -1);
}

TEST(Registration, RefusedAddressIsShownAndForgotten) {
    AccountWorld w;
    w.ready();
    // Checked before the attempt, so that the same label afterwards shows a return to the guest
    // state and not a label that was drawn that way by chance.
    ASSERT_EQ(start_label_shown(w), "(As Guest)");
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(kRegisterX, kRegisterY);
    w.run(3);
    const eng::FakeRequest* r = w.http.last_to("saveRegistration.php");
    ASSERT_NE(r, nullptr);
    w.http.answer(r->handle, R"({"resp":"NOK"})");
    w.run(3);
    EXPECT_EQ(w.messages(), std::vector<std::string>{
                                "Something wrong, cannot register using Email: anna.lee@mail.example"});
    // No address has two forms: the settings read back as an empty string, while the game state
    // holds "NA". Both are checked, since the label and the next start depend on different ones.
    EXPECT_EQ(w.settings.get("Email"), "");
    EXPECT_EQ(gs().Email, "NA");
    EXPECT_EQ(start_label_shown(w), "(As Guest)");
    EXPECT_EQ(gs().question_exist, 0);
    EXPECT_FALSE(w.game().exists<obj_save_register>());
    EXPECT_TRUE(w.game().exists<obj_Starting_Game>());
    EXPECT_TRUE(w.game().exists<obj_register>());
}

TEST(Registration, FailedPostIsRepeatedEverySixtyFramesWithTheFirstBody) {
    AccountWorld w;
    w.ready();
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(kRegisterX, kRegisterY);
    w.run(3);
    const eng::FakeRequest* first = w.http.last_to("saveRegistration.php");
    ASSERT_NE(first, nullptr);
    // Copied now, so the later comparison does not depend on the record of the first request once
    // a second one has been made.
    const std::string body = first->body;
    w.http.fail(first->handle);
    w.run(1);  // the failure arrives
    // Whatever happens meanwhile, the repeat carries the address and id of the first try.
    gs().Email = "other@mail.example";
    // With the changed address and id in the state, a repeat that rebuilt its body from there
    // would differ from the first one and fail the comparison below.
    gs().PlayerId = "1KV20240101000000";
    // The wait is counted from the frame in which the failure arrived: after 59 more frames there
    // is still one request and the screen stays locked, and the 60th sends the second.
    w.run(59);
    EXPECT_EQ(w.http.count_to("saveRegistration.php"), 1);
    EXPECT_EQ(gs().question_exist, 1);
    w.run(1);
    ASSERT_EQ(w.http.count_to("saveRegistration.php"), 2);
    const eng::FakeRequest* again = w.http.last_to("saveRegistration.php");
    EXPECT_EQ(again->body, body);

    // What is stored and announced is the address the server accepted.
    w.http.answer(again->handle, R"({"resp":"OK"})");
    w.run(4);
    EXPECT_EQ(w.settings.get("Email"), "anna.lee@mail.example");
    EXPECT_EQ(w.messages(), std::vector<std::string>{"You are login using Email: anna.lee@mail.example"});
    EXPECT_EQ(w.http.count_to("saveRegistration.php"), 2);
    EXPECT_TRUE(w.game().exists<obj_GoToBattle>());
}

// One round holds up to two prompts. "abcd" fails the first, the second opens at once with "abcd"
// filled in, and "anna@mail" fails that one too. A new round then starts after a pause of five
// frames, and its valid answer is posted in the same frame.
TEST(Registration, WrongAddressesAskAgainUntilAValidOrAnEmptyAnswer) {
    AccountWorld w;
    w.ready();
    w.dialogs.answer("abcd");         // 4 characters
    w.dialogs.answer("anna@mail");    // no dot in the domain
    w.dialogs.answer("anna@mail.c");  // the round after 5 frames
    w.world.tap(kRegisterX, kRegisterY);
    w.run(3);
    ASSERT_EQ(w.prompts(), (std::vector<std::string>{obj_register::kAskEmail, obj_register::kAskValidEmail}));
    EXPECT_EQ(w.dialogs.shown().back().def, "abcd");
    // The wrong address never shows as the player's.
    EXPECT_EQ(gs().Email, "NA");
    // Three frames have passed since the tap. These four must not open a prompt, and the next one
    // must, so the new round falls on the eighth frame.
    w.run(4);
    EXPECT_EQ(w.prompts().size(), 2u);
    w.run(1);
    EXPECT_EQ(w.prompts().size(), 3u);
    ASSERT_NE(w.http.last_to("saveRegistration.php"), nullptr);
    EXPECT_EQ(w.http.last_to("saveRegistration.php")->field("email"), "anna@mail.c");

    // Cancelling either prompt ends it without a request.
    struct Case {
        std::vector<std::string> answers;
        size_t prompts;
    };
    for (const Case& c : {Case{{""}, 1}, Case{{"abcd", ""}, 2}}) {
        AccountWorld v;
        v.ready();
        for (const auto& a : c.answers) v.dialogs.answer(a);
        v.world.tap(kRegisterX, kRegisterY);
        // Twenty frames reach well past the five-frame pause, so a prompt that wrongly came back
        // after a cancel would be counted.
        v.run(20);
        EXPECT_EQ(v.prompts().size(), c.prompts);
        EXPECT_EQ(v.http.count_to("saveRegistration.php"), 0);
        EXPECT_EQ(gs().Email, "NA");
        EXPECT_EQ(start_label_shown(v), "(As Guest)");
        EXPECT_EQ(gs().question_exist, 0);
    }
}

TEST(Registration, ARegisteredDeviceShowsOnlyTheLogInButton) {
    AccountWorld w;
    w.settings.set("Email", "anna.lee@mail.example");
    w.ready();
    EXPECT_FALSE(w.game().exists<obj_register>());
    EXPECT_TRUE(w.game().exists<obj_login>());
    // The label keeps the first four letters of this address and hides the rest. The ending ".com"
    // is part of the mask, as the address itself ends in ".example".
    EXPECT_EQ(start_label_shown(w), "(anna***@---.com)");
}

// Unlike registration, a badly formed address is not asked for again: it gives one message and
// ends the attempt. An empty answer ends it silently, and capital letters are sent as typed.
TEST(LogIn, AnswerTableBeforeAnyRequest) {
    const struct {
        const char* answer;
        const char* message;  // nullptr: none
        bool posted;
    } cases[] = {
        {"", nullptr, false},
        {"abcd", "Wrong Format!", false},
        {"anna@localhost", "Wrong Format!", false},
        {"ANNA.LEE@MAIL.EXAMPLE", nullptr, true},
    };
    for (const auto& c : cases) {
        AccountWorld w;
        w.ready();
        w.dialogs.answer(c.answer);
        w.world.tap(kLoginX, kLoginY);
        w.run(2);
        EXPECT_EQ(w.prompts(), std::vector<std::string>{obj_login::kAskEmail});
        EXPECT_EQ(w.messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        ASSERT_EQ(w.http.count_to("overridePlayer.php"), c.posted ? 1 : 0) << c.answer;
        if (!c.posted) continue;
        const eng::FakeRequest* r = w.http.last_to("overridePlayer.php");
        EXPECT_EQ(r->url, "http://127.0.0.1:8642/Korvandel/Player/overridePlayer.php");
        // The body carries no player id, because the server is asked which id belongs to the
        // address.
        EXPECT_EQ(r->body, "email=ANNA.LEE%40MAIL.EXAMPLE&hash=kvgat3watch");
        EXPECT_EQ(gs().question_exist, 1);
    }
}

TEST(LogIn, WaitsForTheLookupLikeEveryStartButton) {
    AccountWorld w;
    w.settings.set("PlayerId", kGuest);
    w.start();
    w.run(1);
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(kLoginX, kLoginY);
    w.run(3);
    EXPECT_TRUE(w.prompts().empty());
    EXPECT_EQ(w.http.count_to("overridePlayer.php"), 0);
}

TEST(LogIn, RegisteredIdIsStoredAndTheGameRestartsAsThatPlayer) {
    AccountWorld w;
    w.ready();
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(kLoginX, kLoginY);
    w.run(2);
    const eng::FakeRequest* r = w.http.last_to("overridePlayer.php");
    ASSERT_NE(r, nullptr);
    w.http.answer(r->handle,
                  R"({"resp":"OK","pid":"42KV20230101101010","msg":"","email":"anna.lee@mail.example"})");
    // After one frame the id and address are stored but the game has not restarted, so the count
    // is still 1. The order matters: the restart reads the player back from the settings, and
    // restarting first would bring back the guest.
    w.run(1);
    EXPECT_EQ(w.settings.get("PlayerId"), "42KV20230101101010");
    EXPECT_EQ(w.settings.get("Email"), "anna.lee@mail.example");
    EXPECT_TRUE(w.messages().empty());
    ASSERT_EQ(w.game_starts(), 1);
    w.run(2);
    // Restarted: the state came back from the settings, as that player, on the start screen.
    EXPECT_EQ(w.game_starts(), 2);
    EXPECT_EQ(gs().PlayerId, "42KV20230101101010");
    EXPECT_EQ(gs().Email, "anna.lee@mail.example");
    EXPECT_EQ(gs().lvl, -2);
    EXPECT_FALSE(w.game().exists<obj_overridePlayer>());
    EXPECT_EQ(start_label_shown(w), "(anna***@---.com)");
    EXPECT_FALSE(w.game().exists<obj_register>());
}

// An empty id means the address is not tied to a player yet. The reply repeats the address, but it
// must not be stored, or the next start would show the guest as registered.
TEST(LogIn, EmptyIdShowsTheMessageAndRestartsAsTheSamePlayer) {
    AccountWorld w;
    w.ready();
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(kLoginX, kLoginY);
    w.run(2);
    w.http.answer(
        w.http.last_to("overridePlayer.php")->handle,
        R"({"resp":"OK","pid":"","msg":"Open the link we mailed you.","email":"anna.lee@mail.example"})");
    w.run(3);
    EXPECT_EQ(w.messages(), std::vector<std::string>{"Open the link we mailed you."});
    EXPECT_EQ(w.game_starts(), 2);
    EXPECT_EQ(gs().PlayerId, kGuest);
    EXPECT_EQ(w.settings.get("PlayerId"), kGuest);
    EXPECT_EQ(w.settings.get("Email"), "");
    EXPECT_EQ(gs().Email, "NA");
    EXPECT_TRUE(w.game().exists<obj_register>());
}

// The kind of answer decides the message. A failed request, an empty text, "IOException" and JSON
// that breaks off count as no connection, while a complete reply without an OK, such as an HTML
// error page, counts as not valid.
TEST(LogIn, UnusableAnswersUnlockTheStartScreenWithoutARestart) {
    enum How { Fail, Answer };
    const struct {
        How how;
        const char* text;
        const char* message;
    } cases[] = {
        {Fail, "", obj_overridePlayer::kNoConnection},
        {Answer, "", obj_overridePlayer::kNoConnection},
        {Answer, "IOException", obj_overridePlayer::kNoConnection},
        {Answer, R"({"resp":"OK","pid":)", obj_overridePlayer::kNoConnection},
        {Answer, R"({"resp":"NOK"})", obj_overridePlayer::kNotValid},
        {Answer, "<html>Bad Gateway</html>", obj_overridePlayer::kNotValid},
    };
    for (const auto& c : cases) {
        AccountWorld w;
        w.ready();
        w.dialogs.answer("anna.lee@mail.example");
        w.world.tap(kLoginX, kLoginY);
        w.run(2);
        const eng::FakeRequest* r = w.http.last_to("overridePlayer.php");
        ASSERT_NE(r, nullptr);
        if (c.how == Fail)
            w.http.fail(r->handle);
        else
            w.http.answer(r->handle, c.text);
        w.run(3);
        EXPECT_EQ(w.messages(), std::vector<std::string>{c.message}) << c.text;
        EXPECT_FALSE(w.game().exists<obj_waiting>()) << c.text;
        EXPECT_EQ(gs().question_exist, 0);
        EXPECT_EQ(w.game_starts(), 1) << c.text;
        EXPECT_EQ(w.settings.get("PlayerId"), kGuest);

        // The button can be used again.
        w.dialogs.answer("anna.lee@mail.example");
        w.world.tap(kLoginX, kLoginY);
        w.run(2);
        // Two requests in total show that the second tap got through the lock, even though the
        // first attempt ended badly.
        EXPECT_EQ(w.http.count_to("overridePlayer.php"), 2) << c.text;
    }
}

TEST(LogIn, WithoutATransportTheStartScreenIsNotLocked) {
    AccountWorld w;
    w.ready();
    // Taken away after ready(), because the start-up needs the transport for its address lookup.
    // With no request there is no reply to release the lock, so the object has to report the
    // failure and unlock by itself.
    w.game().services().http = nullptr;
    w.dialogs.answer("anna.lee@mail.example");
    w.world.tap(kLoginX, kLoginY);
    w.run(2);
    EXPECT_EQ(w.messages(), std::vector<std::string>{obj_overridePlayer::kNoConnection});
    EXPECT_EQ(gs().question_exist, 0);
}

// The prompt opens on the fifth frame after the object is made, and the object outlives that
// frame. The name is taken over on the sixth, and then the object goes away.
TEST(NamePrompt, OpensAfterFiveFramesAndTakesTheTypedName) {
    AccountWorld w(false);
    w.start();
    w.dialogs.answer("Ragnar");
    w.game().create<obj_input>(0, 0);
    w.run(4);
    EXPECT_TRUE(w.prompts().empty());
    w.run(1);
    ASSERT_EQ(w.prompts(), std::vector<std::string>{obj_input::kAskName});
    EXPECT_EQ(w.dialogs.shown().back().def, "");
    EXPECT_TRUE(w.game().exists<obj_input>());
    w.run(1);
    EXPECT_EQ(gs().name, "Ragnar");
    EXPECT_FALSE(w.game().exists<obj_input>());
}

}  // namespace

namespace {

TEST(AccountRequests, AReplyLostUnderTheUpdatePromptIsAskedForAgain) {
    const struct {
        double x, y;
        const char* path;
        const char* reply;
    } cases[] = {
        {kRegisterX, kRegisterY, "saveRegistration.php", R"({"resp":"OK"})"},
        {kLoginX, kLoginY, "overridePlayer.php",
         R"({"resp":"OK","pid":"","msg":"","email":"anna.lee@mail.example"})"},
    };
    for (const auto& c : cases) {
        AccountWorld w;
        w.ready();
        // ready() answers the address lookup but not the version check, so this request is still
        // open. Answering it later lets the test choose the moment at which the update prompt
        // pauses the game.
        const eng::FakeRequest* version = w.http.last_to("getupdateid.php");
        ASSERT_NE(version, nullptr);
        w.dialogs.answer("anna.lee@mail.example");
        w.world.tap(c.x, c.y);
        w.run(3);
        ASSERT_EQ(w.http.count_to(c.path), 1);
        // The update prompt pauses the game while the request is out; its reply is lost to the pause.
        w.http.answer(version->handle, "1");
        w.run(2);
        // The reply arrives while the game is paused, so the waiting object does not see it and
        // has to ask again by itself.
        w.http.answer(w.http.last_to(c.path)->handle, c.reply);
        w.run(2);
        // Backspace dismisses the update prompt. The check that sys_pause is gone makes sure the
        // frames counted below run in an unpaused game.
        w.world.key(eng::Key::Backspace);
        w.run(3);
        ASSERT_FALSE(w.game().exists<sys_pause>());
        // Coming back from the pause does not send a repeat at once; the object first waits in
        // case the reply is merely slow.
        EXPECT_EQ(w.http.count_to(c.path), 1);
        // Exactly two requests after 600 frames show that the object asked again within that time,
        // and that it did so once.
        w.run(600);
        ASSERT_EQ(w.http.count_to(c.path), 2) << c.path;
        w.http.answer(w.http.last_to(c.path)->handle, c.reply);
        w.run(3);
        // Settled: the registration went on into the game, the log-in restarted it.
        if (std::string(c.path) == "saveRegistration.php") {
            EXPECT_EQ(w.settings.get("Email"), "anna.lee@mail.example");
            EXPECT_TRUE(w.game().exists<obj_GoToBattle>());
        } else {
            // The second lookup post stands for the restart, which happens here although both the
            // id and the message in the reply are empty.
            EXPECT_EQ(w.game_starts(), 2);
        }
        EXPECT_FALSE(w.game().exists<obj_save_register>());
        EXPECT_FALSE(w.game().exists<obj_overridePlayer>());
    }
}

}  // namespace
