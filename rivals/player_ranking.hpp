// What both player rankings of the rankings screen share: asking until a usable reply, the split into
// two pages and the drawing of the page the toggle shows.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"
#include "engine/core/types.hpp"

namespace kv {

class PlayerRanking : public eng::Instance {
  public:
    static constexpr const char* kWaitingText = "Please wait for the highscores to load...";
    static constexpr const char* kNoConnectionText = "Please check your internet connection...";
    static constexpr int kLines = 20;
    static constexpr int kRetryFrames = 150;
    static constexpr int kRetryTimer = 0;
    // Where the waiting text stands, for both rankings; the tables start at kTableY.
    static constexpr double kTextX = 320, kTextY = 200, kTableY = 40;
    static constexpr double kTextScale = 1.2;

    std::string text;   // the state text while not ready
    std::string text2;  // the accepted reply; empty until one came
    std::string page1, page2;

    bool ready() const { return !text2.empty(); }

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;

  protected:
    struct Kind {
        const char* title;
        eng::Colour highlight;
        int first_retry;           // frames before the first retry
        bool shows_no_connection;  // a failed reply shows the connection text until the next retry
        double table_x;
        RequestHandle (*ask)(const std::string& player_id, int lines);
    };
    explicit PlayerRanking(Kind kind) : kind_(kind) {}
    // The handle of the latest request, kept under the ranking's own name.
    virtual RequestHandle& handle() = 0;

  private:
    void ask();

    Kind kind_;
};

// True while the page toggle shows page 1 (also when no toggle stands).
bool ranking_shows_page1();

}  // namespace kv
