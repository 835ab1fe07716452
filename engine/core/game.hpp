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
    int mouse_view = -1;              // the view under the pointer, -1 without views
    bool key_down(Key k) const;
    bool key_pressed(Key k) const;
    bool key_released(Key k) const;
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
    RoomDef& room_def(int id);  // changes apply from the next entry into that room
    void room_set_view(int room, int i, const View& v);
    int room() const { return room_; }
    int room_width() const { return room_w_; }
    int room_height() const { return room_h_; }
    // At the end of this frame; the last request wins. An unknown room changes nothing: false, and a log
    // line says so.
    bool room_goto(int id);
    void room_restart();
    void game_restart();
    void game_end();
    bool ended() const { return ended_; }
    Background& background(int i);
    View& view(int i);
    bool views_enabled() const { return views_enabled_; }
    void set_views_enabled(bool on) { views_enabled_ = on; }
    Colour& room_colour() { return room_colour_; }

    // Enters the first room (the first added) and runs the game-start event. run_frame starts the game
    // itself when start was not called.
    void start();
    bool started() const { return started_; }
    void run_frame();
    void run_frames(int n);
    void run();                                 // frames until the game ends or the window is closed
    long long frame() const { return frame_; }  // the running frame; 1 is the first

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
    bool exists() const {
        return first<T>() != nullptr;
    }
    template <class T>
    T* at_point(double px, double py) const;  // first whose box holds the point
    template <class T>
    T* exactly_at(double px, double py) const;  // first standing exactly on the point
    template <class T>
    T* nearest(double px, double py) const;  // by distance of positions
    // First T other than self whose box meets self's box moved to (px, py).
    template <class T>
    T* place_meeting(const Instance& self, double px, double py) const;
    // Replaces old by a new T at the same point (its create handler runs); old's destroy handler runs
    // only when run_events. The caller hands over whatever else should carry over.
    template <class T>
    T* change(Instance* old, bool run_events = false);
    template <class T>
    void with_all(const std::function<void(T&)>& fn) const;
    std::vector<Instance*> instances() const;  // active ones, creation order
    Instance* find(int id) const;              // active one by id
    void destroy_all();

    // Deactivation: frozen instances get no events and are invisible to queries.
    std::vector<int> deactivate_all();  // ids of those deactivated, in creation order
    void deactivate(Instance* inst);
    void activate(int id);
    void activate(const std::vector<int>& ids);
    void activate_all();  // every frozen instance not destroyed

    // Services
    Services& services() { return services_; }
    Assets& assets() { return assets_; }
    const Assets& assets() const { return assets_; }
    Backend& backend() { return backend_; }
    Audio& audio() { return backend_.audio(); }
    Random& random();  // the seeded source of the services, or the engine's own
    const Input& input() const { return input_; }
    // Forgets this frame's presses, releases and keys; a button or key still held counts again only
    // once it was let go.
    void io_clear();

    // Screen layer size (defaults to the window picture, 640x480)
    void display_set_gui_size(int w, int h);
    int gui_width() const { return gui_w_; }
    int gui_height() const { return gui_h_; }

    // The last frame drawn as a one-frame sprite (origin top-left), or -1.
    int capture_last_frame();
    void free_captured(int sprite);

    // Particle effects by preset.
    void effect_create(EffectKind kind, EffectSize size, double x, double y, Colour c, bool above);
    int particle_count() const { return int(particles_.size()); }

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

    // For a pause picture: our frames always carry the screen layer, so the last frame already shows
    // it; before the first frame this draws one (without presenting it) so there is something to capture.
    void draw_gui_now();

    // Every instance of a type ever made and not yet freed, frozen and destroyed ones included, in
    // creation order (the queries filter it).
    template <class T>
    const std::vector<Instance*>& type_list() const {
        return type_list(detail::type_slot<T>(), &detail::is_a<T>);
    }
    const std::vector<Instance*>& type_list(int slot, bool (*matches)(const Instance*)) const;

  private:
    Instance* adopt(std::unique_ptr<Instance> inst, double x, double y);
    void enter_room(int id, bool game_start);
    void leave_room();
    void finish_frame();
    void change_room();  // carries out the pending request
    void free_destroyed();
    void phase_events();
    void phase_timers();
    void phase_input();
    void phase_draw(bool present);
    void draw_scene(int view);
    void draw_backgrounds(bool foreground, int view);
    void step_particles();
    void draw_particles(bool above);
    void read_input();
    Instance* find_any(int id) const;

    struct Particle {
        double x = 0, y = 0, vx = 0, vy = 0, gravity = 0;
        double size = 1, grow = 0, alpha = 1, fade = 0;
        Colour colour = c_white;
        int shape = 0, life = 0;
        bool above = true;
    };
    struct TypeCache {
        bool built = false;
        bool (*matches)(const Instance*) = nullptr;
        std::vector<Instance*> list;
    };
    enum class Pending { None, Goto, RoomRestart, GameRestart, End };
    static constexpr int kRoomChangesPerFrame = 8;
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
    Pending pending_ = Pending::None;
    bool ended_ = false;
    long long frame_ = 0;
    int next_id_ = 100000;
    std::vector<std::unique_ptr<Instance>> insts_;  // creation order; freed at frame end
    Input input_;
    bool held_suppressed_ = false;
    std::vector<Key> keys_suppressed_;
    int gui_w_ = 640, gui_h_ = 480;
    DrawList draw_list_;
    Frame last_frame_;
    DrawState draw_state_;
    std::vector<Particle> particles_;
    bool started_ = false;
    bool in_frame_ = false;
    int destroyed_pending_ = 0;
    mutable std::vector<TypeCache> caches_;
    std::vector<Instance*> order_;  // scratch: draw order
    std::vector<int> free_capture_sprites_;
    std::unique_ptr<Random> own_random_;
    friend class Instance;
};

// ---- templates

template <class T>
T* Game::create(double x, double y) {
    return static_cast<T*>(adopt(std::make_unique<T>(), x, y));
}

template <class T>
T* Game::first() const {
    for (Instance* p : type_list<T>())
        if (p->active()) return static_cast<T*>(p);
    return nullptr;
}

template <class T>
std::vector<T*> Game::all() const {
    std::vector<T*> out;
    for (Instance* p : type_list<T>())
        if (p->active()) out.push_back(static_cast<T*>(p));
    return out;
}

template <class T>
int Game::count() const {
    int n = 0;
    for (Instance* p : type_list<T>())
        if (p->active()) ++n;
    return n;
}

template <class T>
T* Game::at_point(double px, double py) const {
    for (Instance* p : type_list<T>())
        if (p->active() && p->bbox().contains(px, py)) return static_cast<T*>(p);
    return nullptr;
}

template <class T>
T* Game::exactly_at(double px, double py) const {
    for (Instance* p : type_list<T>())
        if (p->active() && p->x == px && p->y == py) return static_cast<T*>(p);
    return nullptr;
}

template <class T>
T* Game::nearest(double px, double py) const {
    T* best = nullptr;
    double bd = 0;
    for (Instance* p : type_list<T>()) {
        if (!p->active()) continue;
        double dx = p->x - px, dy = p->y - py, d = dx * dx + dy * dy;
        if (!best || d < bd) best = static_cast<T*>(p), bd = d;
    }
    return best;
}

template <class T>
T* Game::place_meeting(const Instance& self, double px, double py) const {
    Rect box = self.bbox_at(px, py);
    if (box.empty()) return nullptr;
    for (Instance* p : type_list<T>())
        if (p != &self && p->active() && box.overlaps(p->bbox())) return static_cast<T*>(p);
    return nullptr;
}

template <class T>
T* Game::change(Instance* old, bool run_events) {
    double ox = old->x, oy = old->y;
    if (run_events) {
        old->destroy();
    } else if (!old->destroyed_) {
        old->destroyed_ = true;
        ++destroyed_pending_;
    }
    return create<T>(ox, oy);
}

template <class T>
void Game::with_all(const std::function<void(T&)>& fn) const {
    for (T* t : all<T>())
        if (t->active()) fn(*t);
}

template <class T>
void RoomDef::place(double px, double py) {
    instances.push_back({[](Game& g, double x, double y) -> Instance* { return g.create<T>(x, y); }, px, py});
}

// Free helpers on the current game, for the game's own free functions.
Game& game();

}  // namespace eng
