// An alliance rally point on the world map; the map names it rp1 to rp16 in placement order and the
// rally-point loader fills it from the server. Its flags show the owning alliance, a ring of eight more
// stands round an owned one, and a tap opens the dialog to send soldiers to it.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_rp : public eng::Instance {
  public:
    static constexpr int kCount = 16;
    static constexpr int kRingUnit = 50;  // the ring's radius is five of these

    std::string RPID;
    int allianceID = 0;
    std::string name = "RP";
    long long sp = 0;
    long long lvl = 0;
    int r = kRingUnit;
    double d = 0;

    void on_create() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_draw() override;
};

// The dialog a tap on a point of point_alliance raises for a player of player_alliance: the own
// alliance's point takes soldiers, any other is attacked. Only a player in an alliance owns a point.
const char* rally_dialog_kind(int player_alliance, int point_alliance);

}  // namespace kv
