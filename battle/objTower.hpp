// The village tower beside the fortress: every few frames it throws a rock at the first walker of the kind
// it likes best that has come within its reach. Its strength is the village's TowerLevel.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

// TowerLevel as the tower takes it: a value outside 1 to 4 counts as the nearest of them.
int tower_level();

class objTower : public eng::Instance {
  public:
    static constexpr int kFirstCheck = 60;
    // Rocks leave the tower this far above its foot.
    static constexpr double kThrowHeight = 120;

    int TowerRange = 250;  // an enemy is in reach while its x is less than this
    int TowerSpeed = 30;   // frames between two checks

    void on_create() override;
    void on_timer(int k) override;

    // The first instance of the first kind, in the tower's order of liking, whose first instance is in
    // reach; null when none is. Sets *skeleton when it is a Skeleton.
    eng::Instance* target(bool* skeleton = nullptr) const;
};

}  // namespace kv
