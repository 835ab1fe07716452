// The gold-mine notifications and the push listener.
#include <gtest/gtest.h>

#include "account_world.hpp"
#include "core/game_state.hpp"
#include "core/notifications.hpp"
#include "core/obj_notification.hpp"
#include "core/send_push_notification.hpp"

namespace {

using namespace kv;
using kvtest::AccountWorld;

// Clock and due times are in seconds; the plan below is written in hours and multiplied by this.
constexpr std::int64_t kHour = 3600;

// Plans twice, two hours apart. The second call has to replace the first plan: entries left over
// would push the count past eleven, and entries not moved would be due two hours early, the first
// at now + 13 hours instead of now + 15.
TEST(GoldMineNotifications, ReplanningLeavesElevenFromNowAndKeepsOtherTags) {
    AccountWorld w(false);
    w.start();
    eng::Notification other;
    other.tag = "chest";
    w.notifications.schedule(other);

    reset_resend_local_notification();
    w.clock.advance(2 * kHour);
    const std::int64_t now = w.clock.now();
    reset_resend_local_notification();

    std::vector<eng::Notification> gold = w.notifications.list(kGoldMineTag);
    // This must stop the test on a wrong count, because the loop runs to gold.size() while hours
    // has just eleven entries. Pairing by index also needs the list to come back with the earliest
    // due time first.
    ASSERT_EQ(gold.size(), 11u);
    const int hours[] = {15, 30, 45, 60, 90, 120, 150, 180, 210, 240, 300};
    for (size_t i = 0; i < gold.size(); ++i) {
        EXPECT_EQ(gold[i].due, now + hours[i] * kHour) << i;
        EXPECT_EQ(gold[i].title, "Korvandel");
        EXPECT_EQ(gold[i].text,
                  "Greeting Warrior! Your Gold Mine is full, collect the Gold to reactivate it");
    }
    EXPECT_EQ(w.notifications.list("chest").size(), 1u);
}

// With village at "2", "3" or "4" the call must neither cancel nor move what is planned. The hour
// that passes in between matters: a plan rebuilt from the new time would have other due times, and
// the kept ids show that the entries are the same ones.
TEST(GoldMineNotifications, AColonisedVillageLeavesThePlanAlone) {
    for (const char* village : {"2", "3", "4"}) {
        AccountWorld w(false);
        w.start();
        reset_resend_local_notification();
        const std::vector<eng::Notification> before = w.notifications.list("");
        gs().village = village;
        w.clock.advance(kHour);
        reset_resend_local_notification();
        const std::vector<eng::Notification> after = w.notifications.list("");
        ASSERT_EQ(after.size(), before.size()) << village;
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].id, before[i].id);
            EXPECT_EQ(after[i].due, before[i].due);
        }
    }
}

// Nothing here calls reset_resend_local_notification; the eleven entries must come out of the
// start itself and one frame.
TEST(GoldMineNotifications, ANewGuestGetsThePlanAtFirstStart) {
    AccountWorld w;
    w.start();
    w.run(1);
    EXPECT_EQ(w.notifications.list(kGoldMineTag).size(), 11u);
}

// A phone with the listener standing; the settings may hold a push id and the player.
struct Phone : AccountWorld {
    // The order matters. The device kind and the settings are in place before start, and the
    // listener is created last, when both can be read. PlayerId is spoiled after start, so a test
    // can tell whether the listener fetched the player again from the settings. An empty reg
    // leaves the key unset.
    explicit Phone(const std::string& reg) : AccountWorld(false) {
        os.set_kind(eng::OsKind::Phone);
        if (!reg.empty()) settings.set("Reg", reg);
        settings.set("PlayerId", "7KV20240101000000");
        start();
        gs().name = "Ragnar";
        gs().PlayerId = "stale";
        game().create<obj_notification>(0, 0);
    }
};

TEST(PushListener, AsksThePlatformAndReadsTheKeptId) {
    Phone w("abc");
    EXPECT_TRUE(w.game().exists<obj_notification>());
    EXPECT_EQ(gs().reg_id, "abc");
    EXPECT_EQ(w.platform.count("push_register"), 1);
}

// A registered id that differs from the kept one is stored and posted to addpush; the same id
// again goes to updatepush instead. A failed registration, an empty id and the other events post
// nothing and leave the kept id alone.
TEST(PushListener, EventTable) {
    enum Event { Register, RegisterFails, Notification, Ad };
    const struct {
        const char* kept;  // settings key Reg before
        Event event;
        const char* id;
        const char* reg_after;
        bool addpush, updatepush;
    } cases[] = {
        {"", Register, "abc", "abc", true, false},    {"old", Register, "abc", "abc", true, false},
        {"abc", Register, "abc", "abc", false, true}, {"abc", RegisterFails, "xyz", "abc", false, false},
        {"", Register, "", "", false, false},         {"abc", Notification, "", "abc", false, false},
        {"abc", Ad, "", "abc", false, false},
    };
    for (const auto& c : cases) {
        Phone w(c.kept);
        switch (c.event) {
            case Register:
                w.platform.emit_register(c.id);
                break;
            case RegisterFails:
                // The failure carries an id of its own, "xyz", to show that it is not taken over
                // from a failed registration.
                w.platform.emit_register(c.id, false, "SERVICE_NOT_AVAILABLE");
                break;
            case Notification:
                w.platform.emit_notification(kGoldMineTag);
                break;
            case Ad:
                w.platform.emit_ad(eng::platform_event::reward, true);
                break;
        }
        w.run(1);
        EXPECT_EQ(gs().reg_id, c.reg_after) << c.kept << " " << c.id;
        EXPECT_EQ(w.settings.get("Reg"), c.reg_after);
        EXPECT_EQ(w.http.count_to("/Korvandel/addpush.php"), c.addpush ? 1 : 0) << c.kept << " " << c.id;
        if (c.addpush) {
            EXPECT_EQ(w.http.last_to("addpush.php")->body,
                      std::string("reg_id=") + c.id + "&hash=kvgat3watch");
        }
        // The known id is tied to the player 5 frames later, with the id the settings hold.
        w.run(4);
        // Counted from the event, frames 1 to 5 pass without the post; it goes out in frame 6,
        // five after the frame that handled the event.
        EXPECT_EQ(w.http.count_to("updatepush.php"), 0);
        w.run(1);
        ASSERT_EQ(w.http.count_to("/Korvandel/updatepush.php"), c.updatepush ? 1 : 0)
            << c.kept << " " << c.id;
        if (c.updatepush) {
            EXPECT_EQ(w.http.last_to("updatepush.php")->body,
                      "reg_id=abc&name=Ragnar&playerid=7KV20240101000000&hash=kvgat3watch");
            EXPECT_EQ(gs().PlayerId, "7KV20240101000000");
        }
        w.run(20);
        // Twenty more frames must bring no repeat, so a row ends with one request at most.
        EXPECT_EQ(w.http.requests().size(), size_t(c.addpush) + size_t(c.updatepush));
    }
}

// The kept id is still read into the game state, but no registration is asked for and the object
// is gone as soon as create returns. An id that arrives later, "xyz", therefore finds nobody to
// store or post it.
TEST(PushListener, OnTheDesktopNoListenerStaysAndNothingIsPosted) {
    AccountWorld w(false);
    w.settings.set("Reg", "abc");
    w.start();
    w.game().create<obj_notification>(0, 0);
    EXPECT_FALSE(w.game().exists<obj_notification>());
    EXPECT_EQ(gs().reg_id, "abc");
    EXPECT_EQ(w.platform.count("push_register"), 0);
    w.platform.emit_register("xyz");
    w.run(10);
    EXPECT_TRUE(w.http.requests().empty());
    EXPECT_EQ(w.settings.get("Reg"), "abc");
}

// The id comes from the game state, set here by hand, so no listener is needed. The request is
// counted without running a frame: it must go out during the call.
TEST(PushListener, SendPushNamesTheDevice) {
    AccountWorld w(false);
    w.start();
    gs().reg_id = "abc";
    send_push_notification();
    ASSERT_EQ(w.http.count_to("/Korvandel/sendpush.php"), 1);
    EXPECT_EQ(w.http.last()->url, "http://127.0.0.1:8642/Korvandel/sendpush.php");
    EXPECT_EQ(w.http.last()->body, "reg_id=abc&hash=kvgat3watch");
}

}  // namespace
