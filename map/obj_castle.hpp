// The monster castles of the world map, one in each region: each polls the server for the armies
// marching out of it, slower as the visit goes on, and draws them on their way. A press brings the
// castle into close-up with a short text. obj_castle1 to obj_castle4 differ only in their number.
#pragma once

#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"
#include "map/map_marches.hpp"

namespace kv {

inline constexpr const char* kCastleText = "Castle Is Under Construction...";

class obj_castle : public eng::Instance {
  public:
    static constexpr int kCount = 4;
    // The first castle asks again sooner than the other three.
    static constexpr int kFirstSecondPoll = 120, kOtherSecondPoll = 150;
    static constexpr int kIntervalStep = 60, kLongestInterval = 600;
    static constexpr int kFadeEvery = 5;
    static constexpr double kFadeStep = 0.06;

    const int N;  // 1 to 4, also its region
    int timer = 0;
    // One handle a castle number; a castle keeps its poll in its own.
    RequestHandle getCastle1Attacks, getCastle2Attacks, getCastle3Attacks, getCastle4Attacks;
    std::string marches;  // the last good reply, "" before it and after a lost one
    double opacity = 0;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_press() override;
    void on_draw() override;

    // The handle this castle's polls go to.
    RequestHandle& own_handle();

  protected:
    explicit obj_castle(int n) : N(n) {}

  private:
    void poll();
    std::vector<CastleMarchRecord> records_;  // marches read once at its reply
};

// The castle of one number; obj_castle1 to obj_castle4 are the four.
template <int n>
class numbered_castle : public obj_castle {
  public:
    numbered_castle() : obj_castle(n) {}
};
using obj_castle1 = numbered_castle<1>;
using obj_castle2 = numbered_castle<2>;
using obj_castle3 = numbered_castle<3>;
using obj_castle4 = numbered_castle<4>;

// Where castle n (1 to 4) stands, in region n.
struct CastlePlace {
    double x, y;
};
CastlePlace castle_place(int n);

// Asks for castle n's marches (1 to 4) into the caller's handle of that number; any other n asks
// nothing.
void draw_castle_attacks(obj_castle& caller, long long n);

// Makes the four castles at their places.
void make_castles();

}  // namespace kv
