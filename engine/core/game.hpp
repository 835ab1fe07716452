// Game: owns the instances and rooms, runs the frame loop, and hands the game its services.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.hpp"
#include "engine/core/backend.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/instance.hpp"
#include "engine/core/room.hpp"
#include "engine/services/services.hpp"

namespace eng {

enum class EffectKind { Cloud, Flare, Star, Rain, Smoke, Spark, Explosion };
enum class EffectSize { Small, Medium, Large };

// Input of the current frame with the pointer in room coordinates (through the view under it).
struct Input {
    RawInput raw;
    double mouse_x = 0, mouse_y = 0;  // room coordinates
    bool key_down(Key k) const;
    bool key_pressed(Key k) const;
};

class Game {
public:
    Game(Backend& backend, Services services, Assets assets);
    ~Game();
    static Game* current();  // the game whose frame runs (or the last one made)

    // Rooms
    int add_room(RoomDef def);
    int room_id(const std::string& name) const;  // -1 when unknown
    const RoomDef& room_def(int id) const;
    int room() const { return room_; }
    int room_width() const { return room_w_; }
    int room_height() const { return room_h_; }
    void room_goto(int id);  // at the end of this frame; the last request wins
    void room_restart();
    void game_restart();
    void game_end();
    bool ended() const { return ended_; }
    Background& background(int i);
    View& view(int i);
    bool views_enabled() const { return views_enabled_; }
    void set_views_enabled(bool on) { views_enabled_ = on; }
    Colour& room_colour() { return room_colour_; }

    // Enters the first room (the first added) and runs the game-start event.
    void start();
    void run_frame();
    void run_frames(int n);
    long long frame() const { return frame_; }

    // Instances
    template <class T>
    T* create(double x, double y);
    template <class T>
    T* first() const;
    template <class T>
    std::vector<T*> all() const;
    template <class T>
    int count() const;
    template <class T>
    bool exists() const { return first<T>() != nullptr; }
    template <class T>
    T* at_point(double px, double py) const;  // first whose box holds the point
    template <class T>
    T* nearest(double px, double py) const;
    // Replaces old by a new T at the same point; old's destroy handler runs only when run_events.
    template <class T>
    T* change(Instance* old, bool run_events = false);
    template <class T>
    void with_all(const std::function<void(T&)>& fn) const;
    std::vector<Instance*> instances() const;  // active ones, creation order
    Instance* find(int id) const;              // active one by id
    void destroy_all();

    // Deactivation: frozen instances get no events and are invisible to queries.
    std::vector<int> deactivate_all();  // ids of those deactivated, in creation order
    void activate(int id);
    void activate(const std::vector<int>& ids);

    // Built-in health and score
    double health = 100;
    long long score = 0;

    // Services
    Services& services() { return services_; }
    Assets& assets() { return assets_; }
    Backend& backend() { return backend_; }
    Audio& audio() { return backend_.audio(); }
    const Input& input() const { return input_; }
    void io_clear();  // forget this frame's presses, releases and keys

    // Screen layer size (defaults to the window picture, 640x480)
    void display_set_gui_size(int w, int h);
    int gui_width() const { return gui_w_; }
    int gui_height() const { return gui_h_; }

    // The last frame drawn as a one-frame sprite (origin top-left), or -1.
    int capture_last_frame();
    void free_captured(int sprite);

    // Particle effects by preset.
    void effect_create(EffectKind kind, EffectSize size, double x, double y, Colour c, bool above);

    // The draw list of the frame being drawn, and the last finished one.
    DrawList& draw_list() { return draw_list_; }
    const Frame& last_frame() const { return last_frame_; }

    // Draw state used by the draw functions.
    struct DrawState {
        Colour colour = c_white;
        double alpha = 1;
        int font = -1;
        HAlign halign = HAlign::Left;
        VAlign valign = VAlign::Top;
        bool gui = false;
        int view = -1;
    };
    DrawState& draw_state() { return draw_state_; }

    // Runs every instance's screen-layer drawing now (for a pause picture), then captures.
    void draw_gui_now();

private:
    Instance* adopt(std::unique_ptr<Instance> inst, double x, double y);
    void enter_room(int id);
    void leave_room();
    void finish_frame();
    template <class T>
    static bool is(const Instance* i) {
        return dynamic_cast<const T*>(i) != nullptr;
    }

    struct Particle;
    Backend& backend_;
    Services services_;
    Assets assets_;
    std::vector<RoomDef> rooms_;
    int room_ = -1, room_w_ = 640, room_h_ = 480;
    Colour room_colour_ = c_black;
    std::array<Background, kLayerCount> backgrounds_{};
    std::array<View, kViewCount> views_{};
    bool views_enabled_ = false;
    int pending_room_ = -1;
    bool pending_restart_ = false, pending_room_restart_ = false, ended_ = false;
    long long frame_ = 0;
    int next_id_ = 100000;
    std::vector<std::unique_ptr<Instance>> insts_;  // creation order; freed at frame end
    Input input_;
    bool input_cleared_ = false;
    int gui_w_ = 640, gui_h_ = 480;
    DrawList draw_list_;
    Frame last_frame_;
    DrawState draw_state_;
    std::vector<Particle> particles_;
    bool started_ = false;
};

// ---- templates

template <class T>
T* Game::create(double x, double y) {
    return static_cast<T*>(adopt(std::make_unique<T>(), x, y));
}

template <class T>
T* Game::first() const {
    for (auto& p : insts_)
        if (p->active() && is<T>(p.get())) return static_cast<T*>(p.get());
    return nullptr;
}

template <class T>
std::vector<T*> Game::all() const {
    std::vector<T*> out;
    for (auto& p : insts_)
        if (p->active() && is<T>(p.get())) out.push_back(static_cast<T*>(p.get()));
    return out;
}

template <class T>
int Game::count() const {
    int n = 0;
    for (auto& p : insts_)
        if (p->active() && is<T>(p.get())) ++n;
    return n;
}

template <class T>
T* Game::at_point(double px, double py) const {
    for (auto& p : insts_)
        if (p->active() && is<T>(p.get()) && p->bbox().contains(px, py)) return static_cast<T*>(p.get());
    return nullptr;
}

template <class T>
T* Game::nearest(double px, double py) const {
    T* best = nullptr;
    double bd = 0;
    for (auto& p : insts_) {
        if (!p->active() || !is<T>(p.get())) continue;
        double dx = p->x - px, dy = p->y - py, d = dx * dx + dy * dy;
        if (!best || d < bd) best = static_cast<T*>(p.get()), bd = d;
    }
    return best;
}

template <class T>
T* Game::change(Instance* old, bool run_events) {
    double ox = old->x, oy = old->y;
    if (run_events)
        old->destroy();
    else
        old->destroyed_ = true;
    return create<T>(ox, oy);
}

template <class T>
void Game::with_all(const std::function<void(T&)>& fn) const {
    for (T* t : all<T>()) fn(*t);
}

template <class T>
void RoomDef::place(double px, double py) {
    instances.push_back({[](Game& g, double x, double y) -> Instance* { return g.create<T>(x, y); }, px, py});
}

// Free helpers on the current game, for the game's own free functions.
Game& game();

}  // namespace eng
