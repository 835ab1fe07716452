#include "engine/core/game.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/core/seeded_random.hpp"

namespace eng {

namespace {

Game* g_current = nullptr;

bool has(const std::vector<Key>& v, Key k) {
    return std::find(v.begin(), v.end(), k) != v.end();
}

}  // namespace

bool Input::key_down(Key k) const {
    return has(raw.keys_down, k);
}
bool Input::key_pressed(Key k) const {
    return has(raw.keys_pressed, k);
}
bool Input::key_released(Key k) const {
    return has(raw.keys_released, k);
}

Game& game() {
    return *Game::current();
}

Game* Game::current() {
    return g_current;
}

Game::Game(Backend& backend, Services services, Assets assets)
    : backend_(backend), services_(services), assets_(std::move(assets)), drawer_(backend_, assets_) {
    g_current = this;
    backend_.set_assets(&assets_);
}

Game::~Game() {
    // Leaving without events: the game is gone, nothing may run any more.
    store_.clear();
    backend_.set_assets(nullptr);
    if (g_current == this) g_current = nullptr;
}

Random& Game::random() {
    if (services_.random) return *services_.random;
    // Stands in when the caller gave no random source (engine tests); seeded so runs repeat.
    if (!own_random_) own_random_ = std::make_unique<SeededRandom>();
    return *own_random_;
}

// ---- rooms

int Game::add_room(RoomDef def) {
    rooms_.push_back(std::move(def));
    return int(rooms_.size()) - 1;
}

int Game::room_id(const std::string& name) const {
    for (size_t i = 0; i < rooms_.size(); ++i)
        if (rooms_[i].name == name) return int(i);
    return -1;
}

const RoomDef& Game::room_def(int id) const {
    return rooms_.at(size_t(id));
}
RoomDef& Game::room_def(int id) {
    return rooms_.at(size_t(id));
}

void Game::room_set_view(int room, int i, const View& v) {
    if (i < 0 || i >= kViewCount) return;
    rooms_.at(size_t(room)).views[size_t(i)] = v;
}

bool Game::room_goto(int id) {
    if (id < 0 || id >= int(rooms_.size())) {
        std::fprintf(stderr, "engine: room_goto(%d): there is no such room (%zu rooms); the room stays\n", id,
                     rooms_.size());
        return false;
    }
    pending_ = Pending::Goto;
    pending_room_ = id;
    return true;
}

void Game::room_restart() {
    pending_ = Pending::RoomRestart;
}
void Game::game_restart() {
    pending_ = Pending::GameRestart;
}
void Game::game_end() {
    pending_ = Pending::End;
}

Background& Game::background(int i) {
    return backgrounds_.at(size_t(i));
}
View& Game::view(int i) {
    return look_.views.at(size_t(i));
}

void Game::enter_room(int id, bool game_start) {
    const RoomDef& def = rooms_.at(size_t(id));
    room_ = id;
    look_.room_width = def.width;
    look_.room_height = def.height;
    look_.clear_colour = def.colour;
    backgrounds_ = def.backgrounds;
    // Views first: the creates below may read them (the waiting indicator centres on view 0).
    look_.views = def.views;
    look_.views_enabled = def.views_enabled;
    // Placed instances are made in order; a handler may change the room list, so copy what we walk.
    std::vector<RoomDef::Placed> placed = def.instances;
    std::function<void(Game&)> code = def.creation_code;
    for (const auto& p : placed)
        if (p.make) p.make(*this, p.x, p.y);
    if (code) code(*this);
    if (game_start) {
        size_t n = store_.size();
        for (size_t i = 0; i < n; ++i)
            if (store_.at(i)->active()) store_.at(i)->on_game_start();
    }
    size_t n = store_.size();
    for (size_t i = 0; i < n; ++i)
        if (store_.at(i)->active()) store_.at(i)->on_room_start();
}

void Game::leave_room() {
    size_t n = store_.size();
    for (size_t i = 0; i < n; ++i)
        if (store_.at(i)->active()) store_.at(i)->on_room_end();
    // Everything goes, frozen ones included, without destroy events.
    store_.clear();
    particles_.clear();
}

void Game::start() {
    if (started_) return;
    started_ = true;
    g_current = this;
    if (rooms_.empty()) return;
    enter_room(0, true);
}

// ---- instances

Instance* Game::adopt(std::unique_ptr<Instance> inst, double x, double y) {
    Instance* p = store_.add(std::move(inst));
    p->game_ = this;
    p->x = p->xstart = p->xprevious = x;
    p->y = p->ystart = p->yprevious = y;
    p->created_frame_ = frame_;
    p->on_create();
    return p;
}

void Game::destroy_all() {
    size_t n = store_.size();
    for (size_t i = 0; i < n; ++i)
        if (store_.at(i)->active()) store_.at(i)->destroy();
}

void Game::activate(const std::vector<int>& ids) {
    for (int id : ids) store_.activate(id);
}

// ---- input

void Game::io_clear() {
    RawInput& r = input_.raw;
    held_suppressed_ = r.left_down || held_suppressed_;
    for (Key k : r.keys_down)
        if (!has(keys_suppressed_, k)) keys_suppressed_.push_back(k);
    r.left_pressed = r.left_released = r.left_down = false;
    r.keys_pressed.clear();
    r.keys_released.clear();
    r.keys_down.clear();
    r.wheel = 0;
}

void Game::read_input() {
    RawInput r;
    backend_.poll_input(r);
    // What io_clear forgot stays forgotten until it is let go: no held, and no release for it either.
    if (held_suppressed_) {
        if (r.left_pressed) {
            held_suppressed_ = false;
        } else {
            held_suppressed_ = r.left_down;
            r.left_down = r.left_released = false;
        }
    }
    std::erase_if(keys_suppressed_, [&](Key k) {
        if (has(r.keys_pressed, k)) return true;
        bool still = has(r.keys_down, k);
        std::erase(r.keys_down, k);
        std::erase(r.keys_released, k);
        return !still;
    });
    input_.raw = std::move(r);

    // The pointer in room coordinates, through the topmost visible view whose port holds it.
    double sx = input_.raw.mouse_x, sy = input_.raw.mouse_y;
    input_.mouse_x = sx;
    input_.mouse_y = sy;
    input_.mouse_view = -1;
    if (look_.views_enabled) {
        for (int i = kViewCount - 1; i >= 0; --i) {
            const View& v = look_.views[size_t(i)];
            if (!v.visible || v.port.w <= 0 || v.port.h <= 0 || !v.port.contains(sx, sy)) continue;
            input_.mouse_x = v.view.x + (sx - v.port.x) * v.view.w / v.port.w;
            input_.mouse_y = v.view.y + (sy - v.port.y) * v.view.h / v.port.h;
            input_.mouse_view = i;
            break;
        }
    }
}

void Game::phase_input() {
    if (services_.platform && services_.platform->take_input(input_.raw)) return;
    size_t n = store_.size();
    const RawInput& r = input_.raw;
    // Each loop re-reads the input, so an io_clear inside a handler stops the rest of this frame's events.
    for (size_t k = 0; k < r.keys_pressed.size(); ++k) {
        Key key = r.keys_pressed[k];
        for (size_t i = 0; i < n && k < r.keys_pressed.size(); ++i)
            if (store_.at(i)->active()) store_.at(i)->on_key_press(key);
    }
    for (size_t k = 0; k < r.keys_released.size(); ++k) {
        Key key = r.keys_released[k];
        for (size_t i = 0; i < n && k < r.keys_released.size(); ++i)
            if (store_.at(i)->active()) store_.at(i)->on_key_release(key);
    }
    auto under = [&](size_t i) {
        Instance* p = store_.at(i);
        return p->active() && p->bbox().contains(input_.mouse_x, input_.mouse_y);
    };
    for (size_t i = 0; i < n && r.left_pressed; ++i)
        if (under(i)) store_.at(i)->on_press();
    for (size_t i = 0; i < n && r.left_released; ++i)
        if (under(i)) store_.at(i)->on_release();
    for (size_t i = 0; i < n && r.left_down; ++i)
        if (under(i)) store_.at(i)->on_held();
    for (size_t i = 0; i < n && r.left_pressed; ++i)
        if (store_.at(i)->active()) store_.at(i)->on_global_press();
    for (size_t i = 0; i < n && r.left_released; ++i)
        if (store_.at(i)->active()) store_.at(i)->on_global_release();
    for (size_t i = 0; i < n && r.left_down; ++i)
        if (store_.at(i)->active()) store_.at(i)->on_global_held();
}

// ---- the frame

void Game::phase_events() {
    if (services_.platform) services_.platform->step();
    std::vector<HttpReply> replies;
    std::vector<DialogReply> dialogs;
    std::vector<PlatformEvent> events;
    if (services_.http) replies = services_.http->poll();
    if (services_.dialogs) dialogs = services_.dialogs->poll();
    if (services_.platform) events = services_.platform->poll();
    if (replies.empty() && dialogs.empty() && events.empty()) return;
    // A frozen instance is skipped: its reply is simply lost, as the pause wants.
    size_t n = store_.size();
    for (const auto& r : replies)
        for (size_t i = 0; i < n; ++i)
            if (store_.at(i)->active()) store_.at(i)->on_http(r);
    for (const auto& d : dialogs)
        for (size_t i = 0; i < n; ++i)
            if (store_.at(i)->active()) store_.at(i)->on_dialog(d);
    for (const auto& e : events)
        for (size_t i = 0; i < n; ++i)
            if (store_.at(i)->active()) store_.at(i)->on_platform(e);
}

// Instances in creation order, their handlers in registration order, the others in creation order. The
// grids only narrow down whom to test: the pairs and their order are those of testing every box against
// the whole type list. A handler may move, resize or change either of its pair, or make new instances;
// those are followed at once.
void Game::phase_collisions() {
    const size_t n = store_.size();
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i) any = !store_.at(i)->collisions_.empty() && store_.at(i)->active();
    if (!any) return;
    for (const auto& [slot, matches] : grid_slots_) grid_built_[size_t(slot)] = false;
    grid_slots_.clear();
    std::vector<size_t>& others = grid_others_;
    auto recheck = [&](const Instance& inst) {
        for (const auto& [slot, matches] : grid_slots_)
            grids_[size_t(slot)].recheck(store_.type_list(slot, matches), inst);
    };
    for (size_t i = 0; i < n; ++i) {
        Instance* p = store_.at(i);
        if (p->collisions_.empty() || !p->active()) continue;
        for (size_t h = 0; h < p->collisions_.size() && p->active(); ++h) {
            const int slot = p->collisions_[h].slot;
            auto matches = p->collisions_[h].matches;
            auto handler = p->collisions_[h].handler;  // shared: the handler may register more
            Rect box = p->bbox();
            if (box.empty()) continue;
            // Only a handler can change the lists, so the list is looked up again after each call.
            const std::vector<Instance*>* list = &store_.type_list(slot, matches);
            if (size_t(slot) >= grids_.size()) {
                grids_.resize(size_t(slot) + 1);
                grid_built_.resize(size_t(slot) + 1, false);
            }
            CollisionGrid& grid = grids_[size_t(slot)];
            if (!grid_built_[size_t(slot)]) {
                grid.build(*list);
                grid_built_[size_t(slot)] = true;
                grid_slots_.push_back({slot, matches});
            }
            // Those this handler makes are left out: the list only grows at its end.
            const size_t standing = list->size();
            grid.candidates(box, 0, standing, others);
            for (size_t k = 0; k < others.size() && !box.empty(); ++k) {
                const size_t j = others[k];
                Instance* o = (*list)[j];
                const Rect o_box = grid.box(*list, j);
                if (o == p || !o->active() || !box.overlaps(o_box)) continue;
                (*handler)(*o);
                list = &store_.type_list(slot, matches);
                // Most handlers move neither: the grids are only looked through when one did.
                if (!(o->bbox() == o_box)) recheck(*o);
                Rect moved = p->bbox();
                if (!(moved == box)) recheck(*p);
                if (!p->active()) break;
                if (moved == box) continue;
                box = moved;
                grid.candidates(box, j + 1, standing, others);
                k = size_t(-1);  // from the first of the new list on
            }
        }
    }
}

void Game::phase_timers() {
    size_t n = store_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = store_.at(i);
        for (int k = 0; k < kTimerCount && p->active(); ++k) {
            // A timer set during this frame starts counting next frame, whichever phase set it.
            if (p->timers_[k] <= 0 || p->timer_set_frame_[k] == frame_) continue;
            if (--p->timers_[k] > 0) continue;
            p->timers_[k] = -1;
            p->on_timer(k);
        }
    }
}

void Game::run_frame() {
    if (ended_) return;
    g_current = this;
    if (!started_) start();
    if (ended_) return;
    ++frame_;
    in_frame_ = true;

    read_input();
    // 1. replies, dialog answers and platform events
    phase_events();
    // 2. begin step
    size_t n = store_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = store_.at(i);
        if (!p->active()) continue;
        p->xprevious = p->x;
        p->yprevious = p->y;
        p->on_begin_step();
    }
    // 3. timers
    phase_timers();
    // 4. input
    phase_input();
    // 5. step, each instance's timeline just before its step
    n = store_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = store_.at(i);
        if (!p->active()) continue;
        p->step_timeline();
        if (p->active()) p->on_step();
    }
    // 6. motion and paths
    n = store_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = store_.at(i);
        if (!p->active()) continue;
        p->step_motion();
        p->step_path();
    }
    // 7. collisions
    phase_collisions();
    // 8. end step
    n = store_.size();
    for (size_t i = 0; i < n; ++i)
        if (store_.at(i)->active()) store_.at(i)->on_end_step();
    // 9. animation
    n = store_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = store_.at(i);
        if (!p->active() || p->sprite_index < 0) continue;
        int frames = p->image_number();
        if (frames <= 0 || p->image_speed == 0) continue;
        p->image_index += p->image_speed;
        bool ended = false;
        if (p->image_index >= frames) {
            p->image_index = std::fmod(p->image_index, double(frames));
            ended = true;
        } else if (p->image_index < 0) {
            p->image_index = std::fmod(p->image_index, double(frames)) + frames;
            if (p->image_index >= frames) p->image_index = 0;
            ended = true;
        }
        if (ended) p->on_animation_end();
    }
    // 10. draw, then present
    phase_draw(true);
    // 11. end of frame
    finish_frame();
    in_frame_ = false;
    backend_.pace();
}

void Game::run_frames(int n) {
    for (int i = 0; i < n && !ended_; ++i) run_frame();
}

void Game::run() {
    while (!ended_ && !backend_.quit_requested()) run_frame();
}

void Game::finish_frame() {
    store_.free_destroyed();
    // A create or room-start handler of the room just entered may ask for the next change: it is carried
    // out at this same frame end. The bound keeps two rooms that send each other back from hanging the
    // frame; what is left over goes at the next frame end.
    for (int i = 0; i < kRoomChangesPerFrame && pending_ != Pending::None && !ended_; ++i) change_room();
}

void Game::change_room() {
    Pending what = pending_;
    int target = pending_room_;
    pending_ = Pending::None;
    pending_room_ = -1;
    switch (what) {
        case Pending::None:
            break;
        case Pending::Goto:
            leave_room();
            enter_room(target, false);
            break;
        case Pending::RoomRestart: {
            int r = room_;
            leave_room();
            if (r >= 0) enter_room(r, false);
            break;
        }
        case Pending::GameRestart:
            leave_room();
            if (!rooms_.empty()) enter_room(0, true);
            break;
        case Pending::End:
            leave_room();
            ended_ = true;
            break;
    }
}

// ---- drawing

void Game::effect_create(EffectKind kind, EffectSize size, double x, double y, Colour c, bool above) {
    particles_.create(kind, size, x, y, c, above, random(), look_.room_width, look_.room_height);
}

void Game::phase_draw(bool present) {
    for (Background& b : backgrounds_) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
    particles_.step();
    look_.number = frame_;
    drawer_.draw(look_, backgrounds_, store_, particles_, services_.platform, present);
}

void Game::draw_gui_now() {
    if (drawer_.last().number > 0 || in_frame_) return;
    // Nothing drawn yet: draw the scene once into the last frame, without presenting it.
    phase_draw(false);
}

}  // namespace eng
