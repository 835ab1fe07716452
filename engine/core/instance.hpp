// Instance: one live object of the game, with its position, sprite, motion, timers and event handlers.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/types.hpp"

namespace eng {

class Game;
struct Path;
struct Timeline;

constexpr int kTimerCount = 12;

class Instance {
public:
    Instance();
    virtual ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Identity
    int id() const { return id_; }
    Game& game() const { return *game_; }
    bool alive() const { return !destroyed_; }  // false once destroy() ran
    bool active() const { return !destroyed_ && !deactivated_; }
    void destroy();  // runs on_destroy at once; freed at the end of the frame

    // Position and drawing
    double x = 0, y = 0, xstart = 0, ystart = 0, xprevious = 0, yprevious = 0;
    int depth = 0;
    bool visible = true;
    int sprite_index = -1;  // -1: no sprite
    int mask_index = -1;    // -1: the sprite's own hit box
    double image_index = 0, image_speed = 1;
    double image_xscale = 1, image_yscale = 1, image_angle = 0, image_alpha = 1;
    Colour image_blend = c_white;
    int image_number() const;  // frames of the current sprite (0 without one)

    // Motion. speed/direction and hspeed/vspeed are two views of one vector; directions in degrees,
    // 0 = right, 90 = up (so y decreases).
    double speed() const { return speed_; }
    double direction() const { return direction_; }
    double hspeed() const { return hspeed_; }
    double vspeed() const { return vspeed_; }
    void set_speed(double s);
    void set_direction(double d);
    void set_hspeed(double h);
    void set_vspeed(double v);
    void motion_set(double dir, double spd);
    void motion_add(double dir, double spd);
    void move_towards_point(double px, double py, double spd);
    double gravity = 0, gravity_direction = 270, friction = 0;

    // Paths: follow a polyline at path_speed (pixels a frame); stop at the end and get on_path_end.
    void path_start(const Path& path, double spd, bool absolute = true);
    void path_end();
    bool on_path() const { return path_ != nullptr; }
    double path_position = 0;  // 0..1 along the path
    double path_speed = 0;

    // Timelines: moments in frames from the start; each runs once; no loop.
    void timeline_start(const Timeline& tl);
    void timeline_stop();
    int timeline_position() const { return timeline_pos_; }
    bool timeline_running() const { return timeline_ != nullptr; }

    // Countdown timers. set_timer(k, n): fires n frames after the frame it was set in; n <= 0 switches off.
    void set_timer(int k, int frames);
    int timer(int k) const;  // remaining count, -1 when off

    // Hit box in room coordinates (from the sprite's box, origin and scale); empty without a sprite.
    Rect bbox() const;

    // Collisions: handler runs every frame while this box overlaps one of T's.
    template <class T>
    void on_collision_with(std::function<void(T&)> fn) {
        collisions_.push_back(Collision{[](Instance* i) { return dynamic_cast<T*>(i) != nullptr; },
                                        [fn](Instance& o) { fn(static_cast<T&>(o)); }});
    }

    // Event handlers; every one defaults to nothing but draw, which draws the sprite.
    virtual void on_create() {}
    virtual void on_destroy() {}
    virtual void on_begin_step() {}
    virtual void on_step() {}
    virtual void on_end_step() {}
    virtual void on_timer(int /*k*/) {}
    virtual void on_draw() { draw_self(); }
    virtual void on_draw_gui() {}
    virtual void on_press() {}    // left button went down over this instance
    virtual void on_release() {}  // left button went up over this instance
    virtual void on_held() {}     // left button is down over this instance
    virtual void on_global_press() {}
    virtual void on_global_release() {}
    virtual void on_global_held() {}
    virtual void on_key_press(Key) {}
    virtual void on_key_release(Key) {}
    virtual void on_animation_end() {}
    virtual void on_path_end() {}
    virtual void on_http(const HttpReply&) {}
    virtual void on_dialog(const DialogReply&) {}
    virtual void on_platform(const PlatformEvent&) {}
    virtual void on_room_start() {}
    virtual void on_room_end() {}
    virtual void on_game_start() {}
    virtual void on_no_more_health() {}

    void draw_self() const;

private:
    friend class Game;
    struct Collision {
        bool (*matches)(Instance*);
        std::function<void(Instance&)> handler;
    };
    void update_from_components();
    void update_from_vector();

    Game* game_ = nullptr;
    int id_ = 0;
    bool destroyed_ = false;
    bool deactivated_ = false;
    long long created_frame_ = 0;
    double speed_ = 0, direction_ = 0, hspeed_ = 0, vspeed_ = 0;
    std::array<int, kTimerCount> timers_{};
    std::array<long long, kTimerCount> timer_set_frame_{};
    const Path* path_ = nullptr;
    bool path_absolute_ = true;
    double path_ox_ = 0, path_oy_ = 0;
    const Timeline* timeline_ = nullptr;
    int timeline_pos_ = 0;
    std::vector<Collision> collisions_;
};

struct Path {
    std::vector<std::pair<double, double>> points;
    double length() const;
    std::pair<double, double> at(double t) const;  // t in 0..1
};

struct Timeline {
    struct Moment {
        int frame;
        std::function<void(Instance&)> action;
    };
    std::vector<Moment> moments;  // kept sorted by frame
    void add(int frame, std::function<void(Instance&)> action);
};

}  // namespace eng
