#include "map/rmtest.hpp"

#include "map/camera_obj.hpp"
#include "map/obj_house_of_skeleton.hpp"
#include "map/obj_plr.hpp"
#include "map/obj_rp.hpp"

namespace kv {

namespace {

constexpr eng::Colour kGround = eng::make_colour(46, 74, 46);
constexpr const char* kGroundSprite = "spr_map_ground";

// The rally points and houses stand where the server puts them once it has answered; placed here in
// region order, four rally points to a region, the houses last region first.
constexpr double kRegionDx = 4000, kRegionDy = 3000;
constexpr double kRallyLocal[4][2] = {{900, 800}, {3100, 800}, {900, 2300}, {3100, 2300}};
constexpr double kHouseLocal[2] = {2000, 450};

double origin_x(int region) {
    return ((region - 1) % 2) * kRegionDx;
}
double origin_y(int region) {
    return ((region - 1) / 2) * kRegionDy;
}

}  // namespace

eng::View entry_view(double x, double y) {
    eng::View v;
    v.visible = true;
    v.view = eng::Rect{x - kEntryViewW / 2, y - kEntryViewH / 2, kEntryViewW, kEntryViewH};
    // Over the whole picture, so the map keeps its shape in the window.
    v.port = eng::Rect{0, 0, double(kPictureW), double(kPictureH)};
    return v;
}

void add_map_room(eng::Game& g) {
    eng::RoomDef r;
    r.name = kMapRoom;
    r.width = kMapRoomW;
    r.height = kMapRoomH;
    r.colour = kGround;
    // Grass tiled over the room; the ground colour shows where the art was not made.
    eng::Background& grass = r.backgrounds[0];
    grass.image = g.assets().sprite(kGroundSprite);
    grass.visible = grass.image >= 0;
    grass.tile_h = grass.tile_v = true;
    grass.stretch = false;
    r.views_enabled = true;
    r.views[0] = entry_view(kEntryViewW / 2, kEntryViewH / 2);
    // The controller first: the Back key reaches it before an open dialog's CANCEL lets go of the lock.
    r.place<obj_plr>(kMapRoomW - kMapRoomW / 15.0, kMapRoomH - kMapRoomH / 10.0);
    for (int region = 1; region <= 4; ++region)
        for (const auto& p : kRallyLocal) r.place<obj_rp>(origin_x(region) + p[0], origin_y(region) + p[1]);
    for (int region = 4; region >= 1; --region)
        r.place<obj_house_of_skeleton>(origin_x(region) + kHouseLocal[0], origin_y(region) + kHouseLocal[1]);
    r.place<camera_obj>(0, 0);
    g.add_room(std::move(r));
}

void restore_screen_layer(eng::Game& g) {
    g.display_set_gui_size(kPictureW, kPictureH);
}

}  // namespace kv
