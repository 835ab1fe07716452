// A skeleton house on the world map (MapSlotId 1001 to 1004): a monster village that holds gold and
// skeletons, filled from the region lists; a tap opens its details, whose one action is Attack.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_house_of_skeleton : public eng::Instance {
  public:
    static constexpr int kCount = 4;
    static constexpr int kStillFrame = 2;
    static constexpr int kZoomTimer = 1, kDialogTimer = 2, kDialogFrames = 2;
    // The gold a house shows for each of its people.
    static constexpr long long kGoldPerPop = 200;

    int vid = 0;
    std::string pid, pname, pvillagenbr;
    long long attacked = 0;
    std::string pop = "0", sp = "0";
    std::string X = "0", Y = "0";
    long long isProtected = 0;
    double d = 0;

    void on_create() override;
    void on_step() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_draw() override;

  private:
    void open_dialog();
};

}  // namespace kv
