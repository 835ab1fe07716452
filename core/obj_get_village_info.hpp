// Downloads the current village under the waiting indicator, repeating until answered, and applies it.
#pragma once

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"
#include "protocol/json.hpp"

namespace kv {

class obj_get_village_info : public eng::Instance {
  public:
    int vil = 1;  // the VillageNumber asked for, fixed at creation
    long long upkeep = 0;
    double opacity = 0;  // of the upkeep notice
    RequestHandle getPlayerVillage;

    static constexpr int kRepeatFrames = 210;
    static constexpr int kRetryFrames = 30;
    static constexpr int kLingerFrames = 60;
    // A server that refuses every download would be asked once a frame for ever: after this many
    // refusals in a row the player is told, and only the 210-frame repeat asks again.
    static constexpr int kMostRefusalsInARow = 30;
    static constexpr const char* kNoConnection = kNoConnectionText;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;

  private:
    void ask();
    void accept();
    bool accepted_ = false;
    int refusals_ = 0;  // replies in a row that were not the download
};

// Writes an accepted download into the game state (village 1 also takes name, arrows, shield and
// bow). Returns false, changing nothing, when a present key does not hold a number.
bool apply_village_reply(const proto::JsonMap& m, long long* upkeep);

}  // namespace kv
