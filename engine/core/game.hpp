// Game: owns the rooms, the instances, the input and the drawing, runs the frame loop, and hands the game
// its services.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.hpp"
#include "engine/core/backend.hpp"
#include "engine/core/collision_grid.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/frame_drawer.hpp"
#include "engine/core/instance.hpp"
#include "engine/core/instance_store.hpp"
#include "engine/core/particles.hpp"
#include "engine/core/room.hpp"
#include "engine/services/services.hpp"

namespace eng {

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
    int room_width() const { return look_.room_width; }
    int room_height() const { return look_.room_height; }
    // At the end of this frame; the last request wins. An unknown room changes nothing: false, and a log
    // line says so.
    bool room_goto(int id);
    void room_restart();
    void game_restart();
    void game_end();
    bool ended() const { return ended_; }
    Background& background(int i);
    View& view(int i);
    bool views_enabled() const { return look_.views_enabled; }
    void set_views_enabled(bool on) { look_.views_enabled = on; }
    Colour& room_colour() { return look_.clear_colour; }

    // Enters the first room (the first added) and runs the game-start event. run_frame starts the game
    // itself when start was not called.
    void start();
    bool started() const { return started_; }
    void run_frame();
    void run_frames(int n);
    void run();                                 // frames until the game ends or the window is closed
    long long frame() const { return frame_; }  // the running frame; 1 is the first

    // Instances (queries: see InstanceStore)
    template <class T>
    T* create(double x, double y);
    template <class T>
    T* first() const {
        return store_.first<T>();
    }
    template <class T>
    std::vector<T*> all() const {
        return store_.all<T>();
    }
    template <class T>
    int count() const {
        return store_.count<T>();
    }
    template <class T>
    bool exists() const {
        return store_.first<T>() != nullptr;
    }
    template <class T>
    T* at_point(double px, double py) const {
        return store_.at_point<T>(px, py);
    }
    template <class T>
    T* exactly_at(double px, double py) const {
        return store_.exactly_at<T>(px, py);
    }
    template <class T>
    T* nearest(double px, double py) const {
        return store_.nearest<T>(px, py);
    }
    template <class T>
    T* place_meeting(const Instance& self, double px, double py) const {
        return store_.place_meeting<T>(self, px, py);
    }
    // Replaces old by a new T at the same point (its create handler runs); old's destroy handler runs
    // only when run_events. The caller hands over whatever else should carry over.
    template <class T>
    T* change(Instance* old, bool run_events = false);
    template <class T>
    void with_all(const std::function<void(T&)>& fn) const;
    std::vector<Instance*> instances() const { return store_.active(); }  // creation order
    Instance* find(int id) const { return store_.find(id); }              // active one by id
    void destroy_all();

    // Deactivation: frozen instances get no events and are invisible to queries.
    std::vector<int> deactivate_all() { return store_.deactivate_all(); }  // ids, in creation order
    void deactivate(Instance* inst) { store_.deactivate(inst); }
    void activate(int id) { store_.activate(id); }
    void activate(const std::vector<int>& ids);
    void activate_all() { store_.activate_all(); }  // every frozen instance not destroyed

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
    void display_set_gui_size(int w, int h) { drawer_.set_gui_size(w, h); }
    int gui_width() const { return drawer_.gui_width(); }
    int gui_height() const { return drawer_.gui_height(); }

    // The last frame drawn as a one-frame sprite (origin top-left), or -1.
    int capture_last_frame() { return drawer_.capture_last_frame(); }
    void free_captured(int sprite) { drawer_.free_captured(sprite); }

    // Particle effects by preset.
    void effect_create(EffectKind kind, EffectSize size, double x, double y, Colour c, bool above);
    int particle_count() const { return particles_.count(); }

    // The draw list of the frame being drawn, and the last finished one.
    DrawList& draw_list() { return drawer_.list(); }
    const Frame& last_frame() const { return drawer_.last(); }

    // Draw state used by the draw functions.
    using DrawState = FrameDrawer::State;
    DrawState& draw_state() { return drawer_.state(); }

    // For a pause picture: our frames always carry the screen layer, so the last frame already shows
    // it; before the first frame this draws one (without presenting it) so there is something to capture.
    void draw_gui_now();

  private:
    Instance* adopt(std::unique_ptr<Instance> inst, double x, double y);
    void enter_room(int id, bool game_start);
    void leave_room();
    void finish_frame();
    void change_room();  // carries out the pending request
    void phase_events();
    void phase_timers();
    void phase_input();
    void phase_collisions();
    void phase_draw(bool present);
    void read_input();

    enum class Pending { None, Goto, RoomRestart, GameRestart, End };
    static constexpr int kRoomChangesPerFrame = 8;
    Backend& backend_;
    Services services_;
    Assets assets_;
    std::vector<RoomDef> rooms_;
    int room_ = -1;
    // The room as the screen shows it: size, clear colour, views; each frame's header is made from it.
    FrameHeader look_;
    std::array<Background, kLayerCount> backgrounds_{};
    int pending_room_ = -1;
    Pending pending_ = Pending::None;
    bool ended_ = false;
    long long frame_ = 0;
    InstanceStore store_;
    // The collision phase's grids by type slot, those built in this phase, and its list of candidates;
    // kept between frames so that the phase allocates little.
    std::vector<CollisionGrid> grids_;
    std::vector<bool> grid_built_;
    std::vector<std::pair<int, bool (*)(const Instance*)>> grid_slots_;
    std::vector<size_t> grid_others_;
    Input input_;
    bool held_suppressed_ = false;
    std::vector<Key> keys_suppressed_;
    FrameDrawer drawer_;
    Particles particles_;
    bool started_ = false;
    bool in_frame_ = false;
    std::unique_ptr<Random> own_random_;
    friend class Instance;
};

// ---- templates

template <class T>
T* Game::create(double x, double y) {
    return static_cast<T*>(adopt(std::make_unique<T>(), x, y));
}

template <class T>
T* Game::change(Instance* old, bool run_events) {
    double ox = old->x, oy = old->y;
    if (run_events)
        old->destroy();
    else
        store_.discard(old);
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
