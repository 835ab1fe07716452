/*
 * Builds the tasks room's definition; both objects must be placed before add_room, which takes the
 * definition by move.
 */
#include "village/rm_tasks.hpp"

#include "rivals/objBackFromHighScore.hpp"
#include "village/obj_mission.hpp"

namespace kv {

void add_tasks_room(eng::Game& g) {
    eng::RoomDef r;
    r.name = kTasksRoom;
    r.width = 640;
    r.height = 480;
    r.place<obj_mission>(0, 0);
    r.place<objBackFromHighScore>(TasksPlaces::kBackX, TasksPlaces::kBackY);
    g.add_room(std::move(r));
}

}  // namespace kv
