// The alliance screen's position object: throw-out buttons and the question on a join request for the
// Leader and the First Officer, the declare-war buttons kept for them alone, and the wars declared.
#include <gtest/gtest.h>

#include <string>

#include "alliance_world.hpp"
#include "core/dialog_kinds.hpp"
#include "core/obj_q.hpp"
#include "rivals/obj_alliance_ranking.hpp"
#include "rivals/obj_declareWar.hpp"
#include "rivals/obj_leave.hpp"
#include "rivals/obj_removePlayer.hpp"

namespace {

using namespace kv;
using rtest::AllianceScreen;
using rtest::table;

// Plays two server replies, the player's position and the alliance table, into a fake alliance
// screen and checks what the pair brings up. Positioned gives them in that order, after which the
// tests read the buttons, the dialogs and the requests sent. The buttons are built when a table
// arrives and need the position by then, so the order of the replies matters. The last test
// follows a declaration of war from the tap to the server's answer.
const std::string kBlue = "Ann|Bo|Cy|Dag|Eir|||||";

// The text is joined without escaping, so name and id must hold no quotes or backslashes. Left at
// their defaults they are empty, which stands for no pending request.
std::string position(int alliance, int pos, int members, const std::string& name = "",
                     const std::string& id = "") {
    return "{\"resp\":\"OK\",\"myAllianceId\":" + std::to_string(alliance) +
           ",\"myPosition\":" + std::to_string(pos) + ",\"alliancePlayerNbr\":" + std::to_string(members) +
           ",\"newPlayerName\":\"" + name + "\",\"newPlayerId\":\"" + id + "\"}";
}

struct Positioned : AllianceScreen {
    // The position reply first, then the table (the handling waits for the table).
    Positioned(const std::string& pos_reply, int own, const std::string& blue = kBlue) {
        const eng::FakeRequest* asked = http.last_to("getPositionAndNewPlayer.php");
        // A constructor cannot use ASSERT_NE, which returns from the function, so the pointer is
        // tested again before the field is read.
        EXPECT_NE(asked, nullptr);
        if (asked) {
            EXPECT_EQ(asked->field("pid"), gs().PlayerId);
        }
        answer("getPositionAndNewPlayer.php", pos_reply);
        run(12);
        reply(table(own, blue));
        run(6);
    }
    // The list keeps the order in which the game yields its objects, and the tests compare it
    // unsorted.
    std::vector<int> thrown_out_positions() {
        std::vector<int> v;
        for (obj_removePlayer* b : game().all<obj_removePlayer>()) v.push_back(b->position);
        return v;
    }
    std::vector<int> war_targets() {
        std::vector<int> v;
        for (obj_declareWar* b : game().all<obj_declareWar>()) v.push_back(b->allianceID);
        return v;
    }
};

TEST(AlliancePosition, ThrowOutButtonsGoToTheRanksBelowALeaderOrFirstOfficer) {
    struct Case {
        int pos, members;
        std::vector<int> buttons;
    };
    // Buttons run from the place after the player's own up to the member count: place 2 of 5 gives
    // 3, 4 and 5. A Leader in an alliance of two gets none, and neither does a count of 11, one
    // more than the ten places of a table record.
    const Case cases[] = {{1, 5, {2, 3, 4, 5}}, {2, 5, {3, 4, 5}}, {1, 2, {}}, {3, 5, {}}, {1, 11, {}}};
    for (const Case& c : cases) {
        Positioned w(position(1, c.pos, c.members), 1);
        EXPECT_EQ(w.thrown_out_positions(), c.buttons) << c.pos << " of " << c.members;
    }
    // The count of 4 limits the buttons although Blue lists five names: places 3 and 4 give Cy and
    // Dag, and Eir gets none.
    Positioned w(position(1, 2, 4), 1);
    std::vector<std::string> names;
    for (obj_removePlayer* b : w.game().all<obj_removePlayer>()) {
        names.push_back(b->name);
        EXPECT_EQ(b->allianceId, "1");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Cy", "Dag"}));
}

TEST(AlliancePosition, DeclareWarButtonsStandOnlyForTheLeadersOnTheOtherColumns) {
    {
        Positioned w(position(3, 1, 1), 3);
        EXPECT_EQ(w.war_targets(), (std::vector<int>{1, 2, 4, 5}));
        EXPECT_EQ(w.game().first<obj_declareWar>()->allianceName, "Blue");
        // By now the table has been asked for again, so the second reply rebuilds the screen with
        // the four buttons already standing.
        w.run(90);
        w.reply(table(3));
        EXPECT_EQ(w.war_targets().size(), 4u) << "a rebuild makes no second button";
    }
    {
        Positioned w(position(3, 3, 4), 3);
        EXPECT_TRUE(w.war_targets().empty());
    }
    {
        // The table first: the buttons come with the next rebuild after the position is known.
        AllianceScreen w;
        w.reply(table(3));
        w.answer("getPositionAndNewPlayer.php", position(3, 2, 2));
        w.run(3);
        EXPECT_TRUE(w.game().all<obj_declareWar>().empty());
        w.run(90);
        w.reply(table(3));
        EXPECT_EQ(w.game().count<obj_declareWar>(), 4);
    }
}

TEST(AlliancePosition, ALeaderIsAskedOnceAboutAPendingRequest) {
    struct Case {
        std::string reply;
        int own;
        bool asked;
    };
    // The question needs place 1 or 2 and a name and an id of more than one character. The rows
    // with H and with 1 fail on that length alone, as the rest of their values would do.
    const Case cases[] = {
        {position(1, 1, 2, "Hakon", "12KV2024"), 1, true},
        {position(1, 2, 3, "Hakon", "12KV2024"), 1, true},
        {position(1, 3, 3, "Hakon", "12KV2024"), 1, false},
        {position(1, 1, 2, "H", "12KV2024"), 1, false},
        {position(1, 1, 2, "Hakon", "1"), 1, false},
        {position(0, 0, 0, "Hakon", "12KV2024"), 0, false},
    };
    for (const Case& c : cases) {
        Positioned p(c.reply, c.own);
        const auto questions = p.dialogs.texts(eng::DialogKind::Question);
        const eng::FakeRequest* sent = p.http.last_to("acceptNewPlayer.php");
        if (!c.asked) {
            EXPECT_TRUE(questions.empty()) << c.reply;
            EXPECT_EQ(sent, nullptr) << c.reply;
            continue;
        }
        ASSERT_EQ(questions.size(), 1u) << c.reply;
        EXPECT_EQ(questions[0], join_request_question("Hakon"));
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->field("pid"), "12KV2024");
        EXPECT_EQ(sent->field("allianceId"), "1");
        EXPECT_EQ(sent->field("flag"), "reject") << "unanswered questions are no";
        // Sixty more frames must not send a second answer.
        p.run(60);
        EXPECT_EQ(p.http.count_to("acceptNewPlayer.php"), 1);
    }
}

TEST(AlliancePosition, YesToARequestAcceptsTheApplicant) {
    AllianceScreen w;
    // Set before the replies, because handling the table raises the question. Positioned would be
    // too late here, as its constructor has already run that step.
    w.dialogs.answer_yes();
    w.answer("getPositionAndNewPlayer.php", position(1, 1, 2, "Hakon", "12KV2024"));
    w.run(3);
    w.reply(table(1));
    w.run(6);
    const eng::FakeRequest* sent = w.http.last_to("acceptNewPlayer.php");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->field("flag"), "accept");
}

TEST(AlliancePosition, AnUnusableReplyLeavesNoButtonsAndNoQuestion) {
    // The table that follows is a good one for alliance 1, so the missing buttons and question
    // come from the position reply alone.
    for (const char* reply : {"", "IOException", "{\"resp\":\"NOK\"}", "garbage"}) {
        Positioned w(reply, 1);
        EXPECT_TRUE(w.game().all<obj_removePlayer>().empty()) << reply;
        EXPECT_TRUE(w.game().all<obj_declareWar>().empty()) << reply;
        EXPECT_TRUE(w.dialogs.texts(eng::DialogKind::Question).empty()) << reply;
        EXPECT_EQ(w.game().first<obj_alliance_ranking>()->myPosition, 0);
    }
}

TEST(DeclareWar, TheDialogThenTheDeclarationAndTheServersAnswer) {
    struct Case {
        const char* reply;  // nullptr: the transport fails
        const char* message;
    };
    // A line break at the end and quotes around the word are tolerated. RESULTNOK is a refusal,
    // while an unknown text such as 0 gives the same message as a failed transport.
    const Case cases[] = {{"RESULTOK", obj_declareWar::kDeclared},
                          {"RESULTOK\n", obj_declareWar::kDeclared},
                          {"\"RESULTNOK\"", obj_declareWar::kRefused},
                          {"0", obj_declareWar::kFailed},
                          {nullptr, obj_declareWar::kFailed}};
    for (const Case& c : cases) {
        Positioned w(position(3, 1, 1), 3);
        obj_declareWar* red = nullptr;
        for (obj_declareWar* b : w.game().all<obj_declareWar>())
            if (b->allianceID == 2) red = b;
        ASSERT_NE(red, nullptr);
        w.tap(red);
        w.run(2);
        obj_q* d = w.game().first<obj_q>();
        ASSERT_NE(d, nullptr);
        // The shared state holds the kind of dialog and the target's id as text, the same id the
        // request must name below; the dialog itself holds the alliance's name.
        EXPECT_EQ(gs().q, kind::declareWar);
        EXPECT_EQ(gs().click, "2");
        EXPECT_EQ(d->arg1, "Red");
        w.yes();
        const eng::FakeRequest* sent = w.http.last_to("declareWar.php");
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->field("pid"), gs().PlayerId);
        EXPECT_EQ(sent->field("id_alliance_def"), "2");
        // While send is 1 the declaration is on its way, and every outcome in the table must bring
        // it back to 0.
        EXPECT_EQ(red->send, 1);
        EXPECT_EQ(gs().question_exist, 0) << "a pending declaration holds no lock";

        // The table's reload answered in between does not end it; a dialog opened meanwhile is closed.
        w.run(90);
        w.reply(table(3));
        EXPECT_EQ(red->send, 1);
        // The player belongs to alliance 3, so the table gave a Leave button, and its dialog can
        // stand open when the answer comes.
        w.tap(w.game().first<obj_leave>());
        w.run(2);
        ASSERT_TRUE(w.game().exists<obj_q>());
        w.run(8);
        // The table has been asked for since, so the declaration is answered by its own handle and
        // not as the latest request.
        if (c.reply)
            w.http.answer(sent->handle, c.reply);
        else
            w.http.fail(sent->handle);
        w.run(3);
        ASSERT_FALSE(w.boxes().empty());
        EXPECT_EQ(w.boxes().back(), c.message) << (c.reply ? c.reply : "failed");
        EXPECT_EQ(red->send, 0);
        EXPECT_FALSE(w.game().exists<obj_q>());
    }
}

}  // namespace
