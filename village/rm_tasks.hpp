// The tasks screen's room: the quest line's controller and the way back.
#pragma once

#include "engine/core/game.hpp"

namespace kv {

inline constexpr const char* kTasksRoom = "rm_tasks";

struct TasksPlaces {
    static constexpr double kBackX = 605, kBackY = 110;
};

void add_tasks_room(eng::Game& g);

}  // namespace kv
