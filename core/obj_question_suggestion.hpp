// The help screen's suggestion button: asks for a question or suggestion, sends it to the server and
// thanks the player once the server has it.
#pragma once

#include <cstddef>
#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_question_suggestion : public eng::Instance {
  public:
    static constexpr int kSendTimer = 0, kLookAgainFrames = 10;
    static constexpr std::size_t kMostCharacters = 200;
    static constexpr double kScale = 0.8;

    int prompt = 0;      // the open input dialog's id, 0 when none
    std::string kept;    // the text waiting to be sent
    RequestHandle sent;  // the latest post

    void on_create() override;
    void on_release() override;
    void on_dialog(const eng::DialogReply& r) override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
};

// Posts a question or suggestion for the player.
RequestHandle send_suggestion(const std::string& player_id, const std::string& name, const std::string& text);
// The first n characters of a UTF-8 text, never cutting one in two.
std::string first_characters(const std::string& text, std::size_t n);

}  // namespace kv
