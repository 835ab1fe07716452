// The alliances by military points, the upper right of the alliance rankings.
#pragma once

#include "rivals/alliance_ranking_view.hpp"

namespace kv {

class obj_military_alliance : public AllianceRankingView {
  public:
    static constexpr const char* kTitle = "Military Points";

    RequestHandle getAllianceMilitaryPoints;

    obj_military_alliance();

  protected:
    RequestHandle& handle() override { return getAllianceMilitaryPoints; }
};

}  // namespace kv
