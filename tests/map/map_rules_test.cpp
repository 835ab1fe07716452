// The world map's pure rules: regions and their load order, the list reader, both cameras' arithmetic,
// the drag rule and which village offers a new colony.
#include <gtest/gtest.h>

#include <cmath>

#include "map/camera_obj.hpp"
#include "map/map_region.hpp"
#include "map/obj_go_to_map.hpp"
#include "map/obj_plr.hpp"
#include "map/pinch.hpp"
#include "map/village_list.hpp"

namespace {

using namespace kv;

TEST(MapRegion, ByWorldPointAndTheLoadOrderThatFollows) {
    struct Case {
        long long x, y;
        int region;
        std::vector<int> order;
    };
    for (const Case& c : {Case{0, 0, 1, {1, 2, 3, 4}}, Case{3999, 2999, 1, {1, 2, 3, 4}},
                          Case{4000, 0, 2, {2, 1, 3, 4}}, Case{4000, 2999, 2, {2, 1, 3, 4}},
                          Case{3999, 3000, 3, {3, 1, 2, 4}}, Case{0, 5999, 3, {3, 1, 2, 4}},
                          Case{4000, 3000, 4, {4, 1, 2, 3}}, Case{7999, 5999, 4, {4, 1, 2, 3}}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        int r = map_region(c.x, c.y);
        EXPECT_EQ(r, c.region);
        RegionFlags asked{};
        std::vector<int> order;
        for (; r != 0; r = next_region(asked)) {
            asked[size_t(r - 1)] = 1;
            order.push_back(r);
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(MapRegion, SlotRangesMeetWithoutGaps) {
    EXPECT_EQ(first_slot(1), 1);
    EXPECT_EQ(last_slot(4), kVillageSlots);
    for (int r = 1; r < kRegions; ++r) EXPECT_EQ(last_slot(r) + 1, first_slot(r + 1));
    EXPECT_TRUE(slot_in_region(200, 1));
    EXPECT_FALSE(slot_in_region(201, 1));
    EXPECT_FALSE(slot_in_region(1001, 4));
    EXPECT_TRUE(is_house_vid(1001) && is_house_vid(1004));
    EXPECT_FALSE(is_house_vid(1000) || is_house_vid(1005));
}

TEST(MapRegion, CloseUpCentresFiftyAboveThePoint) {
    eng::Rect v = close_up_on(1000, 800);
    EXPECT_DOUBLE_EQ(v.x, 1000 - 352.8);
    EXPECT_DOUBLE_EQ(v.y, 800 - 304.7);
    EXPECT_DOUBLE_EQ(v.w, 705.6);
    EXPECT_DOUBLE_EQ(v.h, 509.4);
}

TEST(VillageListReader, SortsRecordsAndSkipsWhatItCannotRead) {
    const std::string text =
        "5,Bob,1,-1,3,550,176|"                          // a village
        "1002,SKH2,Skeleton House,2,0,7,30,6000,450,0|"  // a house in any region's reply
        "6,,0,0,0,726|"                                  // six fields: skipped
        "1003,SKH3,House,3,0,7|"                         // a house of seven fields: skipped
        "7,Ann,x,0,0,1,2|"                               // a bad whole number: skipped
        "|"                                              // an empty record
        "250,,0,0,0,4567,126";  // another region's: the reader keeps it, the map ignores it
    VillageList list = read_village_list(text);
    ASSERT_TRUE(list.usable);
    ASSERT_EQ(list.villages.size(), 2u);
    EXPECT_EQ(list.villages[0].vid, 5);
    EXPECT_EQ(list.villages[0].pname, "Bob");
    EXPECT_EQ(list.villages[0].attacked, 1);
    EXPECT_EQ(list.villages[0].isProtected, -1);
    EXPECT_EQ(list.villages[0].allianceId, 3);
    EXPECT_EQ(list.villages[0].x, 550);
    EXPECT_EQ(list.villages[0].y, 176);
    EXPECT_EQ(list.villages[1].vid, 250);
    ASSERT_EQ(list.houses.size(), 1u);
    EXPECT_EQ(list.houses[0].vid, 1002);
    EXPECT_EQ(list.houses[0].pid, "SKH2");
    EXPECT_EQ(list.houses[0].pop, "7");
    EXPECT_EQ(list.houses[0].X, "6000");

    for (const char* failure : {"", "IOException", "error", "NOK", "5,Bob,1,0,0,1,2"})
        EXPECT_FALSE(read_village_list(failure).usable) << failure;
}

TEST(PinchCamera, ScaleFollowsTheFingersWithinItsBounds) {
    PinchCamera c;
    pinch_init(c, -1, 0, eng::Rect{1000, 1000, 2000, 1500}, 4000, 3000, 640, 480);
    EXPECT_EQ(c.constraintxmax, 8000);
    EXPECT_EQ(c.constraintymax, 6000);
    struct Step {
        double start, now, scale_before, scale;
    };
    // Twice apart halves the view; a third of the distance asks for 3 and stays at 1; from 0.5 twice
    // apart asks for 0.25 and stays at 0.3; two touches on one point count as a distance of 1.
    for (const Step& s :
         {Step{100, 200, 1, 0.5}, Step{300, 100, 1, 1}, Step{100, 200, 0.5, 0.3}, Step{0.5, 0, 0.3, 0.3}}) {
        c.v_scale = s.scale_before;
        c.v_dist = s.start * s.scale_before;
        EXPECT_DOUBLE_EQ(pinch_scale(c, s.now), s.scale) << s.start << " -> " << s.now;
    }
}

eng::RawInput::Touch finger(double x, double y, bool pressed) {
    eng::RawInput::Touch t;
    t.x = x, t.y = y, t.down = true, t.pressed = pressed;
    return t;
}

TEST(PinchCamera, ZoomsAboutTheCentreAndDriftsWhileTheFingersStayAway) {
    PinchCamera c;
    eng::Rect v{1000, 1000, 2000, 1500};
    pinch_init(c, -1, 0, v, 4000, 3000, 640, 480);
    pinch_step(c, v, finger(200, 200, true), finger(300, 200, true));
    EXPECT_DOUBLE_EQ(v.w, 2000);
    // Spread to twice the distance: 1000 x 750 about the same centre.
    pinch_step(c, v, finger(150, 200, false), finger(350, 200, false));
    EXPECT_DOUBLE_EQ(v.w, 1000);
    EXPECT_DOUBLE_EQ(v.h, 750);
    EXPECT_DOUBLE_EQ(v.x + v.w / 2, 2000);
    EXPECT_DOUBLE_EQ(v.y + v.h / 2, 1750);
    // The midpoint held 100 px to the right: 10 px a frame, every frame.
    for (int i = 1; i <= 3; ++i) {
        pinch_step(c, v, finger(250, 200, false), finger(450, 200, false));
        EXPECT_DOUBLE_EQ(v.x + v.w / 2, 2000 + 10 * i);
    }
    // Sideways only: no marker.
    EXPECT_FALSE(pinch_marker(c, 1280, 960).shown);
    pinch_step(c, v, finger(250, 230, false), finger(450, 230, false));
    PanMarker m = pinch_marker(c, 1280, 960);
    ASSERT_TRUE(m.shown);
    EXPECT_DOUBLE_EQ(m.x, 250 * 2);
    EXPECT_DOUBLE_EQ(m.y, 200 * 2);
    EXPECT_NEAR(m.angle, 360 - std::atan2(30, 100) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(m.alpha, std::hypot(100, 30) / 300, 1e-9);
}

TEST(PinchCamera, BoundsHoldTheViewEveryFrame) {
    PinchCamera c;
    eng::Rect v{-200, 40, 705.6, 509.4};
    pinch_init(c, -1, 0, eng::Rect{0, 0, 2000, 1500}, 4000, 3000, 640, 480);
    eng::RawInput::Touch none;
    pinch_step(c, v, none, none);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 40);
    v.x = 7900;
    v.y = 6000;
    pinch_step(c, v, none, none);
    EXPECT_DOUBLE_EQ(v.x, 8000 - 705.6);
    EXPECT_DOUBLE_EQ(v.y, 6000 - 509.4);
}

TEST(DesktopCamera, ZoomStepsAndTheirBounds) {
    const ZoomStep step{3 * 2000 / kZoomSpeed, 3 * 1500 / kZoomSpeed};
    EXPECT_DOUBLE_EQ(step.w, 120);
    EXPECT_DOUBLE_EQ(step.h, 90);
    // Thirteen steps in from the entry view reach 440 x 330; a fourteenth is refused; the centre stays.
    eng::Rect v{1000, 750, 2000, 1500};
    int steps = 0;
    while (may_zoom_in(v) && steps < 20) {
        v = zoom_view(v, step, true);
        ++steps;
    }
    EXPECT_EQ(steps, 13);
    EXPECT_DOUBLE_EQ(v.w, 440);
    EXPECT_DOUBLE_EQ(v.h, 330);
    EXPECT_DOUBLE_EQ(v.x + v.w / 2, 2000);
    EXPECT_DOUBLE_EQ(v.y + v.h / 2, 1500);
    // After a close-up: 585.6 x 419.4, then 465.6 x 329.4, then no more.
    eng::Rect close{0, 0, 705.6, 509.4};
    close = zoom_view(close, step, true);
    EXPECT_NEAR(close.w, 585.6, 1e-9);
    EXPECT_NEAR(close.h, 419.4, 1e-9);
    close = zoom_view(close, step, true);
    EXPECT_NEAR(close.w, 465.6, 1e-9);
    EXPECT_FALSE(may_zoom_in(close));
    // Out: the wheel up to W - 2, the keypad only up to W / 2 - 2.
    eng::Rect wide{0, 0, 1998, 1500};
    EXPECT_TRUE(wheel_may_zoom_out(wide, 4000));
    EXPECT_FALSE(keypad_may_zoom_out(wide, 4000));
    EXPECT_TRUE(keypad_may_zoom_out(eng::Rect{0, 0, 1997, 1500}, 4000));
    EXPECT_FALSE(wheel_may_zoom_out(eng::Rect{0, 0, 3998, 3000}, 4000));
}

TEST(DesktopCamera, DragMovesAnEdgeOnlyWithinTheWorld) {
    struct Case {
        double edge, size, d, after;
    };
    for (const Case& c : {Case{100, 2000, 50, 150}, Case{100, 2000, -50, 50}, Case{100, 2000, -100, 100},
                          Case{100, 2000, -150, 100}, Case{100, 2000, 0, 100}, Case{5900, 2000, 97, 5997},
                          Case{5900, 2000, 98, 5900}})
        EXPECT_DOUBLE_EQ(drag_edge(c.edge, c.size, c.d, 7998), c.after) << c.edge << " by " << c.d;
}

TEST(DragWatch, APressLeftByMoreThanEightPixelsIsADrag) {
    struct Case {
        double dx, dy;
        bool drag;
    };
    for (const Case& c : {Case{0, 0, false}, Case{8, 0, false}, Case{0, -8, false}, Case{6, 6, true},
                          Case{9, 0, true}, Case{0, 30, true}}) {
        DragWatch w;
        eng::RawInput in;
        in.mouse_x = 100, in.mouse_y = 100, in.left_pressed = in.left_down = true;
        w.observe(in);
        in.left_pressed = false;
        in.mouse_x += c.dx, in.mouse_y += c.dy;
        w.observe(in);
        in.mouse_x = 100, in.mouse_y = 100;  // back where it began: still a drag once it was one
        in.left_down = false, in.left_released = true;
        w.observe(in);
        EXPECT_EQ(w.dragged(), c.drag) << c.dx << "," << c.dy;
    }
}

TEST(NewColonyOffer, OnlyInThePlayersNewestVillage) {
    struct Case {
        const char* village;
        int villages;
        bool newest;
    };
    for (const Case& c :
         {Case{"", 0, true}, Case{"", 1, true}, Case{"", 2, false}, Case{"2", 2, true}, Case{"2", 3, false},
          Case{"3", 3, true}, Case{"3", 4, false}, Case{"4", 0, false}, Case{"4", 4, false}})
        EXPECT_EQ(is_newest_village(c.village, c.villages), c.newest) << c.village << " " << c.villages;
}

}  // namespace
