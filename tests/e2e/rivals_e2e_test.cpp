// End to end: two players against a real server on loopback. Each wins a battle that leads into the
// rankings, where both stand with their points; one writes to the other from a village's details, the other
// sees the badge on the main page, opens the conversation and answers.
#include <gtest/gtest.h>

#include <string>

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_q.hpp"
#include "rivals/obj_get_messages.hpp"
#include "rivals/obj_message.hpp"
#include "rivals/obj_message_history.hpp"
#include "rivals/obj_pl_conv.hpp"
#include "rivals_session.hpp"

namespace {

using namespace kv;

using kve2e::Player;
using kve2e::Rivals;
using kve2e::Session;

TEST_F(Rivals, TwoPlayersRankAfterABattleEachAndWriteToEachOther) {
    Player a{{}, "Aldren", "", 1}, b{{}, "Brynja", "", 2};

    {
        Session s(b, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        b.id = gs().PlayerId;
        ASSERT_TRUE(s.named(b.name, 10));
        // Winning level 10 leads into the rankings.
        ASSERT_TRUE(s.win_battle(120));
        ASSERT_TRUE(s.rankings_ready());
        s.world.run_frames(1);
        EXPECT_TRUE(s.shows_in_half(b.name, true));
        EXPECT_TRUE(s.shows_in_half("120", true));
        EXPECT_TRUE(s.shows_in_half(b.name, false));
    }

    {
        Session s(a, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        a.id = gs().PlayerId;
        ASSERT_NE(a.id, b.id);
        ASSERT_TRUE(s.named(a.name, 10));
        // Past the minute the server keeps its rankings.
        clock.lead_by(61);
        ASSERT_TRUE(s.win_battle(340));
        ASSERT_TRUE(s.rankings_ready());
        s.world.run_frames(1);
        // Both players with their Military Points, the own row in the ranking's green.
        for (const char* text : {"Aldren", "340", "Brynja", "120"})
            EXPECT_TRUE(s.shows_in_half(text, true)) << text;
        for (const char* text : {"Aldren", "Brynja"}) EXPECT_TRUE(s.shows_in_half(text, false)) << text;
        for (const eng::DrawCmd* t : s.world.texts()) {
            if (t->text != "Aldren" || t->x <= 320) continue;
            EXPECT_EQ(t->colour, eng::make_colour(0, 128, 0));
        }
        ASSERT_TRUE(s.back_to_main_page());

        // Brynja's village details on the map: its Message button asks for the text and sends it.
        gs().q = kind::showPlayerInfo;
        gs().click = b.id + "|1|250";
        obj_q* details = s.g.create<obj_q>(320, 210);
        details->arg1 = b.id;
        details->arg2 = b.name;
        details->arg3 = "1";
        ASSERT_TRUE(s.until([&] { return s.g.exists<obj_message>(); }));
        s.dialogs.answer("Greetings & well met, Brynja!");
        s.tap(s.g.first<obj_message>());
        ASSERT_TRUE(
            s.until([&] { return s.in(kMessagesRoom) && s.http.reply_from("getRecentConversations.php"); }));
        // The list is asked for as the message goes out; should it have overtaken the message, the
        // screen opened again shows it, as it would for the player.
        ASSERT_TRUE(s.until([&] { return s.http.reply_from("sendMessage.php") != nullptr; }));
        if (s.http.reply_from("getRecentConversations.php")->reply.text == "0") {
            s.g.room_goto(s.g.room_id(kMessagesRoom));
            s.world.run_frames(2);
        }
        ASSERT_TRUE(s.until([&] { return s.g.exists<obj_pl_conv>(); }));
        EXPECT_EQ(s.http.reply_from("sendMessage.php")->reply.text, R"({"resp":"OK"})");
        EXPECT_EQ(s.dialogs.texts(eng::DialogKind::Message).back(), obj_message::kSentText);
        EXPECT_EQ(s.g.first<obj_pl_conv>()->pname, b.name);
        EXPECT_EQ(gs().question_exist, 0);
    }

    {
        Session s(b, server.base(), clock);
        ASSERT_TRUE(s.main_page());
        ASSERT_EQ(gs().PlayerId, b.id);
        ASSERT_TRUE(s.until([&] { return s.g.exists<obj_message_history>(); }));
        obj_message_history* inbox = s.g.first<obj_message_history>();
        ASSERT_TRUE(s.until([&] { return inbox->count == "1"; }));
        s.world.run_frames(1);
        const eng::DrawCmd* badge = s.world.text("1");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->colour, eng::c_white);

        s.tap(inbox);
        ASSERT_TRUE(s.until([&] { return s.in(kMessagesRoom) && s.g.exists<obj_pl_conv>(); }));
        obj_pl_conv* row = s.g.first<obj_pl_conv>();
        EXPECT_EQ(row->pid, a.id);
        EXPECT_EQ(row->pname, a.name);
        s.tap(row);
        ASSERT_TRUE(s.until([&] { return s.world.shows_text("Greetings & well met, Brynja!"); }));
        EXPECT_EQ(s.world.text("Greetings & well met, Brynja!")->colour, eng::c_green);

        s.dialogs.answer("Well met, Aldren.");
        s.tap(s.g.first<obj_message>());
        ASSERT_TRUE(s.until([&] { return s.world.shows_text("Well met, Aldren."); }));
        EXPECT_EQ(s.world.text("Well met, Aldren.")->colour, eng::c_blue);
        EXPECT_TRUE(s.world.shows_text("Greetings & well met, Brynja!"));
    }
}

}  // namespace
