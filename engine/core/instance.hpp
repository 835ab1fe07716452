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
class Instance;
struct Path;
struct Timeline;

constexpr int kTimerCount = 12;

namespace detail {
// Each queried type gets a small number once, so the game can keep a list of its instances.
int next_type_slot();
template <class T>
int type_slot() {
    static const int slot = next_type_slot();
    return slot;
}
template <class T>
bool is_a(const Instance* i) {
    return dynamic_cast<const T*>(i) != nullptr;
}
}  // namespace detail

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
    void destroy();  // runs on_destroy at once (not when frozen); freed at the end of the frame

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
    // The path is copied. Absolute: the polyline is in room coordinates and the instance jumps to its
    // start; relative: the polyline is moved so that its first point lies at the instance.
    void path_start(const Path& path, double spd, bool absolute = true);
    void path_end();
    bool on_path() const { return path_ != nullptr; }
    double path_position = 0;  // 0..1 along the path
    double path_speed = 0;

    // Timelines: moments in frames from the start; each runs once; no loop. Moment 0 runs just before
    // the instance's next step, moment k k frames later. The timeline is copied.
    void timeline_start(const Timeline& tl);
    void timeline_stop();
    int timeline_position() const { return timeline_pos_; }
    bool timeline_running() const { return timeline_ != nullptr; }

    // Countdown timers. set_timer(k, n): fires n frames after the frame it was set in; n <= 0 switches off.
    void set_timer(int k, int frames);
    int timer(int k) const;  // remaining count, -1 when off; frozen instances keep theirs

    // Hit box in room coordinates (from the sprite's box, origin and scale); empty without a sprite.
    Rect bbox() const;
    Rect bbox_at(double px, double py) const;  // the box if the instance stood at (px, py)
    double distance_to_object(const Instance& o) const { return bbox().distance(o.bbox()); }
    double distance_to_point(double px, double py) const { return bbox().distance(px, py); }

    // Collisions: handler runs every frame while this box overlaps one of T's (registration order).
    template <class T>
    void on_collision_with(std::function<void(T&)> fn) {
        collisions_.push_back(Collision{detail::type_slot<T>(), &detail::is_a<T>,
                                        std::make_shared<std::function<void(Instance&)>>(
                                            [fn = std::move(fn)](Instance& o) { fn(static_cast<T&>(o)); })});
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

    void draw_self() const;

  private:
    friend class Game;
    friend class InstanceStore;
    struct Collision {
        int slot;
        bool (*matches)(const Instance*);
        std::shared_ptr<std::function<void(Instance&)>> handler;
    };
    void update_from_components();
    void update_from_vector();
    void step_motion();
    void step_path();
    void step_timeline();

    Game* game_ = nullptr;
    int id_ = 0;
    bool destroyed_ = false;
    bool deactivated_ = false;
    long long created_frame_ = 0;
    double speed_ = 0, direction_ = 0, hspeed_ = 0, vspeed_ = 0;
    std::array<int, kTimerCount> timers_{};
    std::array<long long, kTimerCount> timer_set_frame_{};
    std::shared_ptr<const Path> path_;
    bool path_absolute_ = true;
    double path_ox_ = 0, path_oy_ = 0;
    std::shared_ptr<const Timeline> timeline_;
    int timeline_pos_ = 0;
    std::vector<Collision> collisions_;
    // The last box worked out and what it was worked out from; collisions ask for it often.
    mutable Rect box_cache_;
    mutable double box_x_ = 0, box_y_ = 0, box_xs_ = 0, box_ys_ = 0;
    mutable int box_sprite_ = -2;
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
