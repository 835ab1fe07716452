// Message boxes and prompts for tests and headless runs: answers are scripted, every shown text is kept.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

enum class DialogKind { Message, Question, Prompt };
const char* dialog_kind_name(DialogKind k);  // "message", "question", "prompt"

struct ShownDialog {
    DialogKind kind = DialogKind::Message;
    std::string text;
    std::string def;  // a prompt's default
    int id = 0;       // an asynchronous prompt's id, else 0
};

class FakeDialogs : public Dialogs {
  public:
    // Answers are used in the order given, each by the next question or prompt. A question takes
    // "yes" (any case) as yes and anything else as no; a prompt takes the text as typed.
    void answer(const std::string& text) { answers_.push_back({text, false}); }
    void answer_yes() { answer("yes"); }
    void answer_no() { answer("no"); }
    // The next question is answered no, the next prompt is cancelled: the modal one then gives the
    // empty text, as the window's CANCEL does.
    void cancel_next() { answers_.push_back({{}, true}); }
    // With no answer queued: a question gets this (no, unless changed), a prompt its default.
    void set_default_question_answer(bool yes) { default_yes_ = yes; }

    void show_message(const std::string& text) override;  // confirmed at once
    bool show_question(const std::string& text) override;
    std::string get_string(const std::string& text, const std::string& def) override;
    int get_string_async(const std::string& text,
                         const std::string& def) override;  // answered on next poll()
    std::vector<DialogReply> poll() override;

    const std::vector<ShownDialog>& shown() const { return shown_; }
    std::vector<std::string> texts(DialogKind k) const;
    std::size_t answers_left() const { return answers_.size(); }
    // Called for every dialog as it is shown (the headless runner prints them).
    std::function<void(const ShownDialog&)> on_show;

  private:
    struct Answer {
        std::string text;
        bool cancel = false;
    };
    bool take(Answer* a);
    void record(const ShownDialog& d);

    std::deque<Answer> answers_;
    std::vector<ShownDialog> shown_;
    std::vector<DialogReply> replies_;
    bool default_yes_ = false;
    int next_id_ = 1;
};

}  // namespace eng
