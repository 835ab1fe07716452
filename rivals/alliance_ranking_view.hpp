// What both alliance rankings share: asking every 150 frames until a usable reply, then drawing it.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class AllianceRankingView : public eng::Instance {
  public:
    static constexpr const char* kWaitingText = "Please wait for the highscores to load...";
    static constexpr int kRetryTimer = 1, kRetryFrames = 150, kLines = 5;
    static constexpr double kTextY = 120, kTextScale = 1.2, kTableY = 20;

    std::string text;   // shown while no ranking is held
    std::string text2;  // the reply held; empty while none

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;

  protected:
    struct Kind {
        const char* title;
        const char* no_connection_text;
        double table_x;
        RequestHandle (*ask)(const std::string& player_id, int lines);
    };
    explicit AllianceRankingView(Kind kind) : kind_(kind) {}
    virtual RequestHandle& handle() = 0;

  private:
    void ask();
    Kind kind_;
};

}  // namespace kv
