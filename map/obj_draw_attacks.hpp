// The world map's layer of marches: asks the server for every march between two points at an interval
// that grows over the visit, and draws each as an arrow from its start toward its goal with the army at
// its present place.
#pragma once

#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"
#include "map/map_marches.hpp"

namespace kv {

// Posts Map/getAllAttacks.php; the caller keeps the handle in its getAllAttacks.
RequestHandle get_all_attacks();

class obj_draw_attacks : public eng::Instance {
  public:
    // The second poll comes this long after the first; every later interval is 60 longer, up to 600.
    static constexpr int kFirstInterval = 60, kIntervalStep = 60, kLongestInterval = 600;
    // After an accepted order the next intervals start again from here.
    static constexpr int kAfterOrder = 30;

    int askTime = 0;
    std::string text2;
    int draw = 0;
    RequestHandle getAllAttacks;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;

  private:
    void poll();
    std::vector<MapMarchRecord> marches_;  // text2 read once at its reply
};

// The interval that follows one of interval frames: 60 longer, at most 600.
int next_poll_interval(int interval);

}  // namespace kv
