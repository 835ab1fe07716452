// One village slot of the world map (MapSlotId 1 to 800): off the world until its region's list puts
// it on the map with its owner, protection and alliance; a tap reads its details from the server and
// opens the box or dialog they call for.
#pragma once

#include <array>
#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"
#include "map/village_details.hpp"

namespace kv {

// Posts Map/getVillageInfo.php for one slot.
RequestHandle get_village_info(int vid);

class obj_village : public eng::Instance {
  public:
    static constexpr double kOffWorld = -1000;
    static constexpr int kDecisionTimer = 3, kRetryTimer = 4, kZoomTimer = 1, kDialogTimer = 2;
    // An unanswered request is given up on after this long; a failed one is tried again after the
    // back-off, and after the last back-off's try has failed too the player is told.
    static constexpr int kAnswerFrames = 150;
    static constexpr std::array<int, 3> kBackOff = {30, 60, 120};
    static constexpr int kDialogFrames = 5;
    static constexpr double kCursorStart = 200, kCursorFall = 0.2;

    int vid = 0;
    std::string pname, pid, pvillagenbr;
    long long attacked = 0, isProtected = 0, allianceId = 0;
    long long pop = 0, sp = 0, t = 0, w = 0;
    long long gold = 0;
    double d = 0;
    int getRequest = 0;
    RequestHandle getVillageInfo;
    double sprCursor = kCursorStart;

    void on_create() override;
    void on_step() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;

  private:
    void post();
    void failed();
    void decide();
    void open_dialog();
    bool shows_cursor() const;

    bool awaiting_ = false;  // a details request is in flight
    int failures_ = 0;
    SlotOutcome outcome_;
};

}  // namespace kv
