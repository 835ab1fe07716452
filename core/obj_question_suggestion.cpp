#include "core/obj_question_suggestion.hpp"

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_info.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace {

constexpr const char* kAsk = "Please type your question or suggestion here";
constexpr const char* kThanks = "Message Sent Successfully, thank you!";

}  // namespace

RequestHandle send_suggestion(const std::string& player_id, const std::string& name,
                              const std::string& text) {
    return post_request(proto::Ep::sendQuestion, {{"pid", player_id}, {"name", name}, {"text", text}});
}

std::string first_characters(const std::string& text, std::size_t n) {
    std::size_t i = 0, seen = 0;
    while (i < text.size()) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == n) break;
            ++seen;
        }
        ++i;
    }
    return text.substr(0, i);
}

void obj_question_suggestion::on_create() {
    sprite_index = spr("spr_question_suggestion");
    image_speed = 0;
    image_xscale = image_yscale = kScale;
}

void obj_question_suggestion::on_release() {
    if (eng::Dialogs* d = game().services().dialogs) prompt = d->get_string_async(kAsk, "");
}

void obj_question_suggestion::on_dialog(const eng::DialogReply& r) {
    if (prompt == 0 || r.id != prompt || !r.ok || r.text.empty()) return;
    kept = r.text;
    set_timer(kSendTimer, 1);
}

void obj_question_suggestion::on_timer(int k) {
    if (k != kSendTimer) return;
    // A single letter is taken for a slip of the finger; the next text typed replaces it.
    if (first_characters(kept, 1).size() == kept.size()) {
        set_timer(kSendTimer, kLookAgainFrames);
        return;
    }
    const GameState& s = gs();
    sent = send_suggestion(s.PlayerId, s.name, first_characters(kept, kMostCharacters));
    kept.clear();
}

void obj_question_suggestion::on_http(const eng::HttpReply& r) {
    if (!sent.is(r)) return;
    sent.clear();
    // Thanks only once the server has it; a refusal or a lost post would otherwise be thanked for too.
    bool stored = r.status == 0 && read_json_reply(r.text).kind == JsonReply::Ok;
    show_message(stored ? kThanks : kCheckConnection);
}

}  // namespace kv
