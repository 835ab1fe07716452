/*
 * Carries out the life, movement and hit boxes of one game object. Speed with direction and hspeed
 * with vspeed describe the same motion, so each setter changes one pair and then rebuilds the
 * other. The step functions advance motion, path and timeline by one frame per call, and the last
 * two drop their shared copy once finished. Handlers run in the middle of this work and may end or
 * replace what is running, so state is settled or checked again around those calls.
 */
#include "engine/core/instance.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace eng {

namespace detail {
// Slots count up from 0 in the order types first ask, so a type's number depends on the course of
// the run and must not be stored.
int next_type_slot() {
    static int next = 0;
    return next++;
}
}  // namespace detail

Instance::Instance() : game_(Game::current()) {
    // Zero-filled timers would not read as off; -1 is the value timer() reports for that.
    timers_.fill(-1);
}

Instance::~Instance() = default;

void Instance::destroy() {
    // Makes a second call harmless, also one from inside on_destroy.
    if (destroyed_) return;
    // Marked first, so the destroy handler and everything after it no longer finds this one.
    destroyed_ = true;
    if (game_) game_->store_.note_destroyed();
    // A frozen instance gets no events at all, its last one included (as a room change ends it).
    if (!deactivated_) on_destroy();
}

int Instance::image_number() const {
    if (!game_ || sprite_index < 0) return 0;
    const SpriteInfo* s = game_->assets().sprite_info(sprite_index);
    return s ? s->frames : 0;
}

// ---- motion

void Instance::update_from_vector() {
    // y grows downwards, hence the minus on the sine: speed 2 at direction 90 gives vspeed -2.
    hspeed_ = speed_ * dcos(direction_);
    vspeed_ = -speed_ * dsin(direction_);
}

void Instance::update_from_components() {
    // The length is never negative, so a speed of -3 at direction 0 becomes 3 at 180 once a
    // component is set.
    speed_ = std::hypot(hspeed_, vspeed_);
    // A standing instance keeps its heading, as the game reads direction for facing.
    if (speed_ > 0) direction_ = point_direction(0, 0, hspeed_, vspeed_);
}

static double wrap_degrees(double d) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    return d;
}

void Instance::set_speed(double s) {
    speed_ = s;
    update_from_vector();
}

void Instance::set_direction(double d) {
    direction_ = wrap_degrees(d);
    update_from_vector();
}

void Instance::set_hspeed(double h) {
    hspeed_ = h;
    update_from_components();
}

void Instance::set_vspeed(double v) {
    vspeed_ = v;
    update_from_components();
}

void Instance::motion_set(double dir, double spd) {
    direction_ = wrap_degrees(dir);
    speed_ = spd;
    update_from_vector();
}

void Instance::motion_add(double dir, double spd) {
    hspeed_ += spd * dcos(dir);
    vspeed_ -= spd * dsin(dir);
    update_from_components();
}

void Instance::move_towards_point(double px, double py, double spd) {
    motion_set(point_direction(x, y, px, py), spd);
}

void Instance::step_motion() {
    if (friction != 0 && speed_ != 0) {
        // Friction works towards zero from either side and stops there: 0.3 with friction 0.5
        // gives 0, not -0.2.
        if (speed_ > 0)
            speed_ = std::max(0.0, speed_ - friction);
        else
            speed_ = std::min(0.0, speed_ + friction);
        update_from_vector();
    }
    if (gravity != 0) motion_add(gravity_direction, gravity);
    x += hspeed_;
    y += vspeed_;
}

// ---- paths

double Path::length() const {
    double len = 0;
    for (size_t i = 1; i < points.size(); ++i)
        len += std::hypot(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    return len;
}

std::pair<double, double> Path::at(double t) const {
    if (points.empty()) return {0, 0};
    if (points.size() == 1 || t <= 0) return points.front();
    if (t >= 1) return points.back();
    // For points (0,0), (3,0), (3,4) and t 0.5, want is 3.5 of 7: the second segment is entered at
    // 3, f is 0.125 and the result is (3, 0.5).
    double want = t * length(), run = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        auto [ax, ay] = points[i - 1];
        auto [bx, by] = points[i];
        double seg = std::hypot(bx - ax, by - ay);
        // Repeated points make segments of length 0, which are skipped to avoid dividing by zero.
        if (run + seg >= want && seg > 0) {
            double f = (want - run) / seg;
            return {ax + (bx - ax) * f, ay + (by - ay) * f};
        }
        run += seg;
    }
    return points.back();
}

void Instance::path_start(const Path& path, double spd, bool absolute) {
    path_ = std::make_shared<const Path>(path);
    path_speed = spd;
    path_position = 0;
    path_absolute_ = absolute;
    path_ox_ = path_oy_ = 0;
    if (path.points.empty()) return;
    if (absolute) {
        x = path.points.front().first;
        y = path.points.front().second;
    } else {
        // With the first point at (10,10) and the instance at (50,30) the offset is (40,20), added
        // to each later path point.
        path_ox_ = x - path.points.front().first;
        path_oy_ = y - path.points.front().second;
    }
}

// Stops without calling on_path_end and leaves path_position where it was.
void Instance::path_end() {
    path_.reset();
    path_speed = 0;
}

void Instance::step_path() {
    if (!path_) return;
    std::shared_ptr<const Path> p = path_;
    double len = p->length();
    double ox = x, oy = y;
    // On a path 200 long, speed 4 adds 0.02 a step. A path without length finishes on its first
    // step.
    path_position = len > 0 ? path_position + path_speed / len : 1;
    // Decided before clamping, which would hide that a negative speed ran past the start.
    bool done = path_position >= 1 || path_position < 0;
    path_position = std::clamp(path_position, 0.0, 1.0);
    auto [px, py] = p->at(path_position);
    x = px + path_ox_;
    y = py + path_oy_;
    if (x != ox || y != oy) direction_ = point_direction(ox, oy, x, y), update_from_vector();
    if (done) {
        // Released before the handler, so that on_path_end can start a new path without losing it.
        path_.reset();
        on_path_end();
    }
}

// ---- timelines

void Timeline::add(int frame, std::function<void(Instance&)> action) {
    // upper_bound puts a moment after those of equal frame, so they run in the order added.
    auto it = std::upper_bound(moments.begin(), moments.end(), frame,
                               [](int f, const Moment& m) { return f < m.frame; });
    moments.insert(it, Moment{frame, std::move(action)});
}

void Instance::timeline_start(const Timeline& tl) {
    timeline_ = std::make_shared<const Timeline>(tl);
    timeline_pos_ = 0;
}

void Instance::timeline_stop() {
    timeline_.reset();
}

void Instance::step_timeline() {
    if (!timeline_) return;
    // Keeps the moments alive while an action stops or restarts the timeline, and lets the check
    // below tell a restarted copy from this one.
    std::shared_ptr<const Timeline> tl = timeline_;
    int pos = timeline_pos_;
    for (const auto& m : tl->moments) {
        if (m.frame != pos) continue;
        m.action(*this);
        // A moment may stop or restart the timeline, or end the instance: the rest is then not ours.
        if (timeline_ != tl || !active()) return;
    }
    timeline_pos_ = pos + 1;
    // With the last moment at 30, the step that runs it moves the position to 31 and ends the
    // timeline.
    if (tl->moments.empty() || timeline_pos_ > tl->moments.back().frame) timeline_.reset();
}

// ---- timers

void Instance::set_timer(int k, int frames) {
    if (k < 0 || k >= kTimerCount) return;
    timers_[k] = frames > 0 ? frames : -1;
    timer_set_frame_[k] = game_ ? game_->frame() : 0;
}

int Instance::timer(int k) const {
    if (k < 0 || k >= kTimerCount) return -1;
    return timers_[k];
}

// ---- boxes and drawing

Rect Instance::bbox_at(double px, double py) const {
    if (!game_) return {};
    int spr = mask_index >= 0 ? mask_index : sprite_index;
    const SpriteInfo* s = spr >= 0 ? game_->assets().sprite_info(spr) : nullptr;
    if (!s) return {};
    Rect box = s->box;
    // A sprite without its own hit box collides with its whole picture.
    if (box.empty()) box = Rect{0, 0, double(s->width), double(s->height)};
    // Scaling is about the origin, and image_angle plays no part. A box from 0 to 16 with origin
    // 4, scale -1 and px 100 gives 104 and 88, which the swap puts in order.
    double x1 = px + (box.x - s->origin_x) * image_xscale;
    double x2 = px + (box.x + box.w - s->origin_x) * image_xscale;
    double y1 = py + (box.y - s->origin_y) * image_yscale;
    double y2 = py + (box.y + box.h - s->origin_y) * image_yscale;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    return Rect{x1, y1, x2 - x1, y2 - y1};
}

Rect Instance::bbox() const {
    int spr = mask_index >= 0 ? mask_index : sprite_index;
    // The starting box_sprite_ of -2 differs from the usual -1 for no sprite, so the first call
    // works the box out.
    if (spr != box_sprite_ || x != box_x_ || y != box_y_ || image_xscale != box_xs_ ||
        image_yscale != box_ys_) {
        box_cache_ = bbox_at(x, y);
        box_sprite_ = spr, box_x_ = x, box_y_ = y, box_xs_ = image_xscale, box_ys_ = image_yscale;
    }
    return box_cache_;
}

void Instance::draw_self() const {
    if (sprite_index < 0) return;
    draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                    image_alpha);
}

}  // namespace eng
