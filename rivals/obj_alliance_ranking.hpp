// The alliance screen's position object: learns once a visit the player's alliance, rank and one
// pending join request, gives a Leader or First Officer the throw-out buttons and the question on the
// request, and is the button to the alliance rankings.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_alliance_ranking : public eng::Instance {
  public:
    static constexpr int kHandleTimer = 0, kWaitFrames = 5;
    // The throw-out button stands this far right of the column's centre, 10 below the member's row.
    static constexpr double kRemoveDx = 50, kRemoveDy = 10;

    int myAllianceId = 0;
    int myPosition = 0;
    int alliancePlayerNbr = 0;
    std::string newPlayerName;
    std::string newPlayerId;
    RequestHandle getPositionAndNewPlayer;

    // The Leader and the First Officer run the alliance.
    bool leads() const { return myPosition == 1 || myPosition == 2; }

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_press() override;
    void on_release() override;
    void on_draw() override;

  private:
    void handle_position();
    void make_throw_out_buttons();
    void ask_about_request();
};

// The question on a pending join request, as the platform asks it.
std::string join_request_question(const std::string& name);

}  // namespace kv
