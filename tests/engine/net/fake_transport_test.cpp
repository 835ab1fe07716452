#include "engine/net/fake_transport.hpp"

#include <gtest/gtest.h>

#include "engine/net/device_key.hpp"

namespace {

using eng::FakeTransport;

TEST(FakeTransport, RecordsRequestsAndAnswersOnTheNextPoll) {
    FakeTransport t;
    std::vector<eng::HttpRequest> hooked;
    t.set_request_hook([&](const eng::HttpRequest& r) { hooked.push_back(r); });

    int a = t.post("http://s/Korvandel/Player/getPlayerVillage.php", "pid=7KV&pvn=&collect=0&hash=x");
    int b = t.get("http://ip.example/");
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    ASSERT_EQ(t.requests().size(), 2u);
    EXPECT_EQ(t.requests()[0].method, "POST");
    EXPECT_EQ(t.requests()[0].field("pid"), "7KV");
    EXPECT_EQ(t.requests()[0].field("missing"), "");
    EXPECT_EQ(t.requests()[1].method, "GET");
    EXPECT_EQ(t.requests()[1].body, "");
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_EQ(hooked[0].url, "http://s/Korvandel/Player/getPlayerVillage.php");
    EXPECT_EQ(hooked[1].handle, b);

    EXPECT_TRUE(t.poll().empty());  // nothing answered yet
    EXPECT_EQ(t.pending(), (std::vector<int>{a, b}));
    EXPECT_TRUE(t.answer(b, "1.2.3.4"));
    EXPECT_TRUE(t.fail(a));
    auto replies = t.poll();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].handle, b);  // in answer order
    EXPECT_EQ(replies[0].status, 0);
    EXPECT_EQ(replies[0].text, "1.2.3.4");
    EXPECT_EQ(replies[1].handle, a);
    EXPECT_NE(replies[1].status, 0);
    EXPECT_EQ(replies[1].text, "");
    EXPECT_TRUE(t.poll().empty());
}

TEST(FakeTransport, ExactlyOneReplyPerRequest) {
    FakeTransport t;
    int h = t.post("http://s/x", "");
    EXPECT_TRUE(t.answer(h, "first"));
    EXPECT_FALSE(t.answer(h, "second"));
    EXPECT_FALSE(t.fail(h));
    EXPECT_FALSE(t.answer(999, "nobody asked"));
    auto r = t.poll();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text, "first");
    EXPECT_FALSE(t.answer(h, "late"));
    EXPECT_TRUE(t.poll().empty());
}

TEST(FakeTransport, ErrorStatusesFailLikeTheWire) {
    FakeTransport t;
    int h = t.post("http://s/x", "");
    t.answer(h, "Internal error", 500);
    auto r = t.poll();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].status, 0);
    EXPECT_EQ(r[0].http_code, 500);
    EXPECT_EQ(r[0].text, "");
}

TEST(FakeTransport, HeldRepliesWaitUntilReleased) {
    FakeTransport t;
    int slow = t.post("http://s/slow", "");
    int fast = t.post("http://s/fast", "");
    t.hold(slow);
    t.answer(slow, "late");
    t.answer(fast, "soon");
    auto r = t.poll();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].handle, fast);
    for (int frame = 0; frame < 10; ++frame) EXPECT_TRUE(t.poll().empty());
    t.release(slow);
    r = t.poll();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].handle, slow);
    EXPECT_EQ(r[0].text, "late");
    EXPECT_TRUE(t.find(slow)->delivered);
}

TEST(FakeTransport, ScriptedRules) {
    FakeTransport t;
    t.answer_all("getPlayerVillage", "standing");
    t.answer_next("getPlayerVillage", "once-1");
    t.fail_next("getPlayerVillage");
    t.answer_next("getPlayerVillage", "once-2");
    std::vector<std::string> got;
    for (int i = 0; i < 5; ++i) {
        t.post("http://s/Korvandel/Player/getPlayerVillage.php", "");
        auto r = t.poll();
        ASSERT_EQ(r.size(), 1u);
        got.push_back(r[0].status == 0 ? r[0].text : "FAILED");
    }
    EXPECT_EQ(got, (std::vector<std::string>{"once-1", "FAILED", "once-2", "standing", "standing"}));

    t.answer_all("getPlayerVillage", "newer");  // the latest standing rule wins
    t.post("http://s/Korvandel/Player/getPlayerVillage.php", "");
    EXPECT_EQ(t.poll().at(0).text, "newer");

    int other = t.post("http://s/Korvandel/Info/getPage.php", "");  // no rule: stays pending
    EXPECT_TRUE(t.poll().empty());
    EXPECT_EQ(t.pending(), std::vector<int>{other});
    EXPECT_EQ(t.count_to("getPlayerVillage"), 6);
    EXPECT_EQ(t.last_to("getPage")->handle, other);
    EXPECT_EQ(t.last_to("nothing"), nullptr);
}

TEST(FakeTransport, KeyGoesOnlyToTheServer) {
    FakeTransport t;
    t.post("http://s/Korvandel/a.php", "");
    t.set_device_key("k", "http://s/Korvandel/");
    t.post("http://s/Korvandel/a.php", "");
    t.get("http://ip.example/");
    t.set_device_key("", "http://s/Korvandel/");
    t.post("http://s/Korvandel/a.php", "");
    ASSERT_EQ(t.requests().size(), 4u);
    EXPECT_FALSE(t.requests()[0].with_key);
    EXPECT_TRUE(t.requests()[1].with_key);
    EXPECT_FALSE(t.requests()[2].with_key);
    EXPECT_FALSE(t.requests()[3].with_key);
}

TEST(DeviceKey, OnlyUrlsUnderThePrefix) {
    struct Case {
        const char* url;
        const char* prefix;
        bool sends;
    } cases[] = {
        {"http://127.0.0.1:8080/Korvandel/x.php", "http://127.0.0.1:8080", true},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080", true},
        {"http://127.0.0.1:8080?a=1", "http://127.0.0.1:8080", true},
        {"http://127.0.0.1:8080/Korvandel/x.php", "http://127.0.0.1:8080/Korvandel/", true},
        {"http://127.0.0.1:8080/Korvandel//Player/x.php", "http://127.0.0.1:8080/Korvandel/", true},
        {"http://127.0.0.1:80801/x", "http://127.0.0.1:8080", false},
        {"http://127.0.0.1:8080.evil.example/x", "http://127.0.0.1:8080", false},
        {"http://127.0.0.1:8080@evil.example/x", "http://127.0.0.1:8080", false},
        {"https://127.0.0.1:8080/x", "http://127.0.0.1:8080", false},
        {"http://ip.example/", "http://127.0.0.1:8080", false},
        {"http://127.0.0.1:8080/other", "http://127.0.0.1:8080/Korvandel/", false},
        {"http://127.0.0.1:8080/x", "", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(eng::goes_to_server(c.url, c.prefix), c.sends) << c.url << " / " << c.prefix;
}

}  // namespace
