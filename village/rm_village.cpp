#include "village/rm_village.hpp"

#include "village/obj_back.hpp"
#include "village/obj_barrack.hpp"
#include "village/obj_campfire.hpp"
#include "village/obj_goldmine.hpp"
#include "village/obj_shop.hpp"

namespace kv {

void add_village_room(eng::Game& g) {
    eng::RoomDef r;
    r.name = kVillageRoom;
    r.width = 640;
    r.height = 480;
    using P = VillagePlaces;
    // The back button first: it is the screen's controller and sets the lock the others test.
    r.place<obj_back>(P::kBackX, P::kBackY);
    r.place<obj_shop>(P::kShopX, P::kShopY);
    r.place<obj_barrack>(P::kBarrackX, P::kBarrackY);
    r.place<obj_goldmine>(P::kMineX, P::kMineY);
    r.place<obj_campfire>(P::kCampfireX, P::kCampfireY);
    g.add_room(std::move(r));
}

}  // namespace kv
