/*
 * Stands in for real dialogs by logging each one and answering at once from a queue of scripted
 * answers. A question or prompt is recorded first and then takes the front answer, falling back to
 * a default when the queue is empty; a plain message takes none. Modal calls return the result
 * directly, while the asynchronous prompt puts it in a reply list that the next poll hands over
 * and empties.
 */
#include "engine/services/fake_dialogs.hpp"

#include <cctype>

namespace eng {

const char* dialog_kind_name(DialogKind k) {
    switch (k) {
        case DialogKind::Message:
            return "message";
        case DialogKind::Question:
            return "question";
        case DialogKind::Prompt:
            return "prompt";
    }
    return "message";
}

bool FakeDialogs::take(Answer* a) {
    if (answers_.empty()) return false;
    *a = answers_.front();
    answers_.pop_front();
    return true;
}

void FakeDialogs::record(const ShownDialog& d) {
    shown_.push_back(d);
    if (on_show) on_show(d);
}

void FakeDialogs::show_message(const std::string& text) {
    record({DialogKind::Message, text, {}, 0});
}

bool FakeDialogs::show_question(const std::string& text) {
    // Recording comes before take(), so an answer queued from inside on_show still serves this
    // very dialog.
    record({DialogKind::Question, text, {}, 0});
    Answer a;
    if (!take(&a)) return default_yes_;
    if (a.cancel) return false;
    std::string lower;
    // The cast is needed because std::tolower is undefined for negative values other than EOF,
    // which a plain char above 0x7F can give.
    for (char c : a.text) lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "yes";
}

std::string FakeDialogs::get_string(const std::string& text, const std::string& def) {
    record({DialogKind::Prompt, text, def, 0});
    Answer a;
    if (!take(&a)) return def;
    return a.cancel ? std::string() : a.text;
}

int FakeDialogs::get_string_async(const std::string& text, const std::string& def) {
    int id = next_id_++;
    record({DialogKind::Prompt, text, def, id});
    // The answer is fixed now, in script order, but arrives like a real one: on the next poll.
    Answer a;
    if (!take(&a))
        replies_.push_back({id, true, def});
    else if (a.cancel)
        replies_.push_back({id, false, {}});
    else
        replies_.push_back({id, true, a.text});
    return id;
}

std::vector<DialogReply> FakeDialogs::poll() {
    std::vector<DialogReply> out;
    out.swap(replies_);
    return out;
}

std::vector<std::string> FakeDialogs::texts(DialogKind k) const {
    std::vector<std::string> out;
    for (auto& d : shown_)
        if (d.kind == k) out.push_back(d.text);
    return out;
}

}  // namespace eng
