// The hero's two poses on the fortress, for the code that handles whichever of them stands.
#pragma once

#include "battle/obj_arch_shoot.hpp"
#include "battle/obj_archer.hpp"
