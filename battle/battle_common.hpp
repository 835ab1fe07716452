// Small rules the whole battle field shares: hit-point units, the village factor, the shield tint, counting.
#pragma once

#include <string>

#include "engine/core/types.hpp"

namespace eng {
class Instance;
}

namespace kv {

// Hit points are kept in hundredths, so rocks, fire and arrows add up exactly and every kill count holds.
constexpr int kHp = 100;

// Arrows and dropped things lie on this line of the field.
constexpr double kGroundY = 320;

// The village factor of several hit points: 0 in the main village, 2 to 4 in the colonies.
int village_v();
bool in_main_village();

// The hero's look: dark red with the full shield, plain otherwise.
eng::Colour shield_tint();

// Without the built art a button is a plain box (README); its name then tells it apart.
void label_artless_button(const eng::Instance& button, const char* label);

// A number as the panels show it: whole numbers without decimals.
std::string number_text(double v);

}  // namespace kv
