/*
 * Checks the scripted dialogs that other tests use in place of real windows. Answers wait in one
 * queue that questions and prompts share, and each of them takes the next entry when it is shown;
 * messages take none. Every dialog is also recorded and passed to on_show, so a test can check
 * what was asked and in which order.
 */
#include "engine/services/fake_dialogs.hpp"

#include <gtest/gtest.h>

namespace {

using eng::DialogKind;
using eng::FakeDialogs;

TEST(FakeDialogs, ScriptedAnswersInOrder) {
    FakeDialogs d;
    std::vector<std::string> printed;
    d.on_show = [&](const eng::ShownDialog& s) {
        printed.push_back(std::string(eng::dialog_kind_name(s.kind)) + " \"" + s.text + "\"");
    };

    // The order must match the dialogs below, whatever their type: "YES" goes to the question, not
    // to the message shown before it, and a cancel holds a place in the queue like an answer.
    d.answer("YES");
    d.answer("Sir Ann");
    d.answer("no");
    d.cancel_next();
    d.answer("typed");

    d.show_message("Hello#World");
    EXPECT_TRUE(d.show_question("Are you sure you want to leave?"));
    EXPECT_EQ(d.get_string("Your name?", "Warrior"), "Sir Ann");
    EXPECT_FALSE(d.show_question("Again?"));
    EXPECT_EQ(d.get_string("E-mail?", "NA"), "");  // cancelled: the empty text, as in the window
    EXPECT_EQ(d.get_string("More?", ""), "typed");
    EXPECT_EQ(d.answers_left(), 0u);

    // Nothing queued: a prompt answers its default, a question no (or what the test chose).
    EXPECT_EQ(d.get_string("Name?", "KV"), "KV");
    EXPECT_FALSE(d.show_question("Buy?"));
    d.set_default_question_answer(true);
    EXPECT_TRUE(d.show_question("Buy?"));

    EXPECT_EQ(printed,
              (std::vector<std::string>{
                  "message \"Hello#World\"", "question \"Are you sure you want to leave?\"",
                  "prompt \"Your name?\"", "question \"Again?\"", "prompt \"E-mail?\"", "prompt \"More?\"",
                  "prompt \"Name?\"", "question \"Buy?\"", "question \"Buy?\""}));
    EXPECT_EQ(d.texts(DialogKind::Message), std::vector<std::string>{"Hello#World"});
    // Index 2 is the first prompt, after the message and the first question; its default is
    // recorded although an answer replaced it.
    EXPECT_EQ(d.shown().at(2).def, "Warrior");
}

// Results keep the order of the requests and carry their ids. The third request finds the queue
// empty and gets its default with ok set, while the cancelled one is told apart by ok being false.
TEST(FakeDialogs, AsyncPromptAnswersOnTheNextPoll) {
    FakeDialogs d;
    d.answer("Ann");
    d.cancel_next();
    int a = d.get_string_async("Name?", "Warrior");
    int b = d.get_string_async("Again?", "x");
    int c = d.get_string_async("Default?", "def");
    EXPECT_NE(a, b);
    EXPECT_EQ(d.shown().at(0).id, a);
    auto r = d.poll();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].id, a);
    EXPECT_TRUE(r[0].ok);
    EXPECT_EQ(r[0].text, "Ann");
    EXPECT_EQ(r[1].id, b);
    EXPECT_FALSE(r[1].ok);
    EXPECT_EQ(r[2].id, c);
    EXPECT_TRUE(r[2].ok);
    EXPECT_EQ(r[2].text, "def");
    EXPECT_TRUE(d.poll().empty());
}

}  // namespace
