// The alliances by net worth, the upper left of the alliance rankings.
#pragma once

#include "rivals/alliance_ranking_view.hpp"

namespace kv {

class obj_strongest_alliance : public AllianceRankingView {
  public:
    static constexpr const char* kTitle = "Net Worth Points";
    static constexpr const char* kNoConnectionText = "Please check your internet connection...";

    RequestHandle getAllianceWorthPoints;

    obj_strongest_alliance();

  protected:
    RequestHandle& handle() override { return getAllianceWorthPoints; }
};

}  // namespace kv
