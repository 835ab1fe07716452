// The fortress: anchor of the battle field. Sets up the preparation, pours pitch, throws spearmen out onto
// their slots, starts the fight and owns the Back key until the battle is over.
#pragma once

#include <array>
#include <utility>

#include "engine/core/instance.hpp"

namespace kv {

class obj_fortress : public eng::Instance {
  public:
    static constexpr int kFightTimer = 0, kPourTimer = 1;
    static constexpr int kFightDelay = 15, kPourFrames = 15;
    static constexpr int kSlots = 20;
    // Offsets of the spearman slots from the fortress, in the order they are filled.
    static constexpr std::array<std::pair<int, int>, kSlots> kSlotOffsets{{
        {-48, 45}, {-50, 18}, {-10, 45},  {-10, 18},  {20, 30},  {50, 30},   {90, -5},
        {90, 20},  {160, -5}, {160, 20},  {160, -30}, {200, -5}, {200, 20},  {200, -30},
        {240, 20}, {240, -5}, {240, -30}, {280, 20},  {280, -5}, {280, -30},
    }};
    // Pitch is poured only strictly inside this zone.
    static constexpr double kZoneLeft = 220, kZoneRight = 610, kZoneTop = 160, kZoneBottom = 320;
    static bool in_pitch_zone(double px, double py) {
        return px > kZoneLeft && px < kZoneRight && py > kZoneTop && py < kZoneBottom;
    }

    int candrop = 0;  // 1: a puddle may be poured now

    // The right edge of the standing spearmen's boxes this frame (worked out before the walkers look
    // for them at the end of their step), and the frame it was worked out in.
    double spearmen_right = 0;
    long long spearmen_frame = -1;

    void on_create() override;
    void on_timer(int k) override;
    void on_global_held() override;
    void on_end_step() override;
    void on_press() override;
    void on_draw() override;
    void on_key_press(eng::Key k) override;

    // The first slot no spearman stands on, or -1.
    int free_slot() const;

  private:
    void start_fight();
};

}  // namespace kv
