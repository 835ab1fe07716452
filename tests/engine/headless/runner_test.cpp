#include "engine/headless/runner.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/game.hpp"
#include "engine/headless/headless_backend.hpp"
#include "engine/net/fake_transport.hpp"
#include "engine/services/fake_dialogs.hpp"

namespace eng {
namespace {

// A tiny room that does a bit of everything the runner prints: one thing a frame, from frame 2.
struct obj_talker : Instance {
    std::string name = "nobody";
    bool sure = false;
    int async_id = 0;
    void on_create() override {
        sprite_index = game().assets().sprite("spr_knight");
        image_index = 2;
        image_speed = 0;
        set_timer(0, 1);
    }
    void on_timer(int) override {
        long long f = game().frame();
        Dialogs& d = *game().services().dialogs;
        if (f == 2)
            game().services().http->post("http://127.0.0.1:8642/Korvandel/Player/login.php",
                                         "e=a%40b&hash=x");
        if (f == 3) d.show_message("Army sent successfully!#Well done");
        if (f == 4) sure = d.show_question("Are you sure you want to leave?");
        if (f == 5) name = d.get_string("Please enter your name:", "Korvandel");
        if (f == 6) async_id = d.get_string_async("Send Message to your alliance", "");
        if (f == 7) game().services().http->get("http://127.0.0.1:8642/ip");
        set_timer(0, 1);
    }
    void on_http(const HttpReply& r) override {
        if (r.status == 0) name += "+" + r.text;
    }
    void on_dialog(const DialogReply& r) override {
        if (r.id == async_id) name += "/" + r.text;
    }
    void on_draw() override {
        draw_self();
        draw_text(10, 20.5, name + (sure ? " sure" : " unsure"));
    }
};

struct RunnerRoom : ::testing::Test {
    void SetUp() override {
        SpriteInfo knight;
        knight.name = "spr_knight";
        knight.frames = 4;
        knight.width = knight.height = 32;
        assets.add_sprite(knight);
        http.set_request_hook([this](const HttpRequest& r) { runner.request(r); });
        dialogs.on_show = [this](const ShownDialog& d) {
            if (d.kind == DialogKind::Message) runner.message(d.text);
            if (d.kind == DialogKind::Question) runner.question(d.text);
            if (d.kind == DialogKind::Prompt) runner.prompt(d.text);
        };
        services.http = &http;
        services.dialogs = &dialogs;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(printed.str());
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    long long run(const std::string& script_text, long long frames, std::set<long long> dump) {
        std::vector<ScriptCommand> script;
        std::string err;
        EXPECT_TRUE(parse_script(script_text, &script, &err)) << err;
        schedule_input(script, backend);
        Game game(backend, services, assets);
        RoomDef room;
        room.name = "rm_tiny";
        room.place<obj_talker>(100, 200);
        game.add_room(room);
        return runner.run(game, frames, script, dump, [this](const std::string& a) { dialogs.answer(a); });
    }

    Assets assets;
    HeadlessBackend backend;
    FakeTransport http;
    FakeDialogs dialogs;
    Services services;
    std::ostringstream printed;
    HeadlessRunner runner{printed};
};

TEST_F(RunnerRoom, PrintsEveryEventAsItHappens) {
    http.answer_all("login.php", "pid42");
    long long ran =
        run("# answers come from the script\n"
            "4 answer yes\n"
            "5 answer Sir Lancelot\n"
            "6 answer to arms\n",
            9, {1, 9});
    EXPECT_EQ(ran, 9);
    const std::vector<std::string> want = {
        "draw 1 sprite spr_knight 2 100 200",
        "draw 1 text \"nobody unsure\" 10 20.5",
        "request POST http://127.0.0.1:8642/Korvandel/Player/login.php e=a%40b&hash=x",
        "message \"Army sent successfully!#Well done\"",
        "question \"Are you sure you want to leave?\"",
        "prompt \"Please enter your name:\"",
        "prompt \"Send Message to your alliance\"",
        "request GET http://127.0.0.1:8642/ip",
        "draw 9 sprite spr_knight 2 100 200",
        "draw 9 text \"Sir Lancelot/to arms sure\" 10 20.5",
    };
    EXPECT_EQ(lines(), want);
}

TEST_F(RunnerRoom, AnswersWaitForTheirFrameAndPromptsFallBackToTheirDefault) {
    // The yes is queued only in frame 5: the question of frame 4 finds nothing and says no, and the
    // prompt of frame 5 takes the yes as its text.
    run("5 answer yes\n", 5, {5});
    auto out = lines();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "draw 5 text \"yes unsure\" 10 20.5");
}

TEST_F(RunnerRoom, AnUnansweredPromptTakesItsDefault) {
    run("", 5, {5});
    auto out = lines();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "draw 5 text \"Korvandel unsure\" 10 20.5");
}

struct obj_clicker : Instance {
    int presses = 0, keys = 0;
    void on_create() override { sprite_index = game().assets().sprite("spr_knight"); }
    void on_press() override { ++presses; }
    void on_key_press(Key k) override {
        if (k == Key::KP_Add) ++keys;
    }
    void on_draw() override {
        draw_text(0, 0, std::to_string(presses) + " " + std::to_string(keys));
        if (presses > 0) game().game_end();
    }
};

TEST_F(RunnerRoom, ScriptInputReachesTheGameAndTheRunStopsWhenTheGameEnds) {
    std::vector<ScriptCommand> script;
    std::string err;
    ASSERT_TRUE(parse_script("2 key KP_Add\n3 tap 110 210\n", &script, &err)) << err;
    schedule_input(script, backend);
    Game game(backend, services, assets);
    RoomDef room;
    room.name = "rm_clicks";
    room.place<obj_clicker>(100, 200);
    game.add_room(room);
    long long ran = runner.run(game, 50, script, {2, 3}, nullptr);
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(lines(), (std::vector<std::string>{"draw 2 text \"0 1\" 0 0", "draw 3 text \"1 1\" 0 0"}));
}

}  // namespace
}  // namespace eng
