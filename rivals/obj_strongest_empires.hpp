// Strongest Empires, the left-hand ranking of the rankings screen; it shows no picture of its own.
#pragma once

#include "rivals/player_ranking.hpp"

namespace kv {

class obj_strongest_empires : public PlayerRanking {
  public:
    static constexpr const char* kTitle = "Strongest Empires";
    static constexpr double kTableX = 60;

    RequestHandle StrongestEmpires;

    obj_strongest_empires();

  protected:
    RequestHandle& handle() override { return StrongestEmpires; }
};

}  // namespace kv
