// The player's own alliance screen: loads the alliance's treasury, army, places, members and rally
// points, reloads them every 120 frames while nothing holds the lock, and makes the treasury and
// place buttons once the first answer has come.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_getMyAllianceInfo : public eng::Instance {
  public:
    static constexpr int kReloadTimer = 1;
    static constexpr int kFirstReloadFrames = 60, kReloadFrames = 120;
    static constexpr long long kPlaceCostUnit = 500000;
    static constexpr long long kMaxCostedPlaces = 1000000;  // its square times the unit still fits

    // As the last good answer gave them; empty before the first (the upkeep "0").
    std::string allianceName, availablePlaces, allianceGold, allianceArmy, armyUpkeep = "0";
    std::string memberNames, memberGoldDonation, memberArmyDonation, rallyPointsList;
    RequestHandle getMyAllianceInfo;

    // cur_avail_places squared times 500000: what the next member place costs; the largest whole number
    // for a count too large to square.
    long long next_place_cost() const;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;

  private:
    void make_buttons();
    void draw_members() const;
    void draw_panels() const;
};

// A held value read as a whole number; an empty or unreadable one counts as 0.
long long held_whole(const std::string& value);

}  // namespace kv
