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
    : backend_(backend), services_(services), assets_(std::move(assets)) {
    g_current = this;
    backend_.set_assets(&assets_);
}

Game::~Game() {
    // Leaving without events: the game is gone, nothing may run any more.
    insts_.clear();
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
    return views_.at(size_t(i));
}

void Game::enter_room(int id, bool game_start) {
    const RoomDef& def = rooms_.at(size_t(id));
    room_ = id;
    room_w_ = def.width;
    room_h_ = def.height;
    room_colour_ = def.colour;
    backgrounds_ = def.backgrounds;
    // Views first: the creates below may read them (the waiting indicator centres on view 0).
    views_ = def.views;
    views_enabled_ = def.views_enabled;
    // Placed instances are made in order; a handler may change the room list, so copy what we walk.
    std::vector<RoomDef::Placed> placed = def.instances;
    std::function<void(Game&)> code = def.creation_code;
    for (const auto& p : placed)
        if (p.make) p.make(*this, p.x, p.y);
    if (code) code(*this);
    if (game_start) {
        size_t n = insts_.size();
        for (size_t i = 0; i < n; ++i)
            if (insts_[i]->active()) insts_[i]->on_game_start();
    }
    size_t n = insts_.size();
    for (size_t i = 0; i < n; ++i)
        if (insts_[i]->active()) insts_[i]->on_room_start();
}

void Game::leave_room() {
    size_t n = insts_.size();
    for (size_t i = 0; i < n; ++i)
        if (insts_[i]->active()) insts_[i]->on_room_end();
    // Everything goes, frozen ones included, without destroy events.
    insts_.clear();
    for (auto& c : caches_) c.list.clear();
    destroyed_pending_ = 0;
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
    Instance* p = inst.get();
    p->game_ = this;
    p->id_ = next_id_++;
    p->x = p->xstart = p->xprevious = x;
    p->y = p->ystart = p->yprevious = y;
    p->created_frame_ = frame_;
    insts_.push_back(std::move(inst));
    for (auto& c : caches_)
        if (c.built && c.matches(p)) c.list.push_back(p);
    p->on_create();
    return p;
}

const std::vector<Instance*>& Game::type_list(int slot, bool (*matches)(const Instance*)) const {
    if (slot >= int(caches_.size())) caches_.resize(size_t(slot) + 1);
    TypeCache& c = caches_[size_t(slot)];
    if (!c.built) {
        c.built = true;
        c.matches = matches;
        for (const auto& p : insts_)
            if (matches(p.get())) c.list.push_back(p.get());
    }
    return c.list;
}

std::vector<Instance*> Game::instances() const {
    std::vector<Instance*> out;
    for (const auto& p : insts_)
        if (p->active()) out.push_back(p.get());
    return out;
}

Instance* Game::find_any(int id) const {
    // Ids grow with creation order, so the list is sorted by id.
    auto it = std::lower_bound(insts_.begin(), insts_.end(), id,
                               [](const std::unique_ptr<Instance>& p, int v) { return p->id_ < v; });
    return it != insts_.end() && (*it)->id_ == id ? it->get() : nullptr;
}

Instance* Game::find(int id) const {
    Instance* p = find_any(id);
    return p && p->active() ? p : nullptr;
}

void Game::destroy_all() {
    size_t n = insts_.size();
    for (size_t i = 0; i < n; ++i)
        if (insts_[i]->active()) insts_[i]->destroy();
}

void Game::free_destroyed() {
    if (destroyed_pending_ == 0) return;
    for (auto& c : caches_) std::erase_if(c.list, [](Instance* p) { return p->destroyed_; });
    std::erase_if(insts_, [](const std::unique_ptr<Instance>& p) { return p->destroyed_; });
    destroyed_pending_ = 0;
}

// ---- deactivation

std::vector<int> Game::deactivate_all() {
    std::vector<int> ids;
    for (const auto& p : insts_) {
        if (!p->active()) continue;
        p->deactivated_ = true;
        ids.push_back(p->id_);
    }
    return ids;
}

void Game::deactivate(Instance* inst) {
    if (inst && inst->active()) inst->deactivated_ = true;
}

void Game::activate(int id) {
    Instance* p = find_any(id);
    if (p && !p->destroyed_) p->deactivated_ = false;
}

void Game::activate(const std::vector<int>& ids) {
    for (int id : ids) activate(id);
}

void Game::activate_all() {
    for (const auto& p : insts_)
        if (!p->destroyed_) p->deactivated_ = false;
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
    if (views_enabled_) {
        for (int i = kViewCount - 1; i >= 0; --i) {
            const View& v = views_[size_t(i)];
            if (!v.visible || v.port.w <= 0 || v.port.h <= 0 || !v.port.contains(sx, sy)) continue;
            input_.mouse_x = v.view.x + (sx - v.port.x) * v.view.w / v.port.w;
            input_.mouse_y = v.view.y + (sy - v.port.y) * v.view.h / v.port.h;
            input_.mouse_view = i;
            break;
        }
    }
}

void Game::phase_input() {
    size_t n = insts_.size();
    const RawInput& r = input_.raw;
    // Each loop re-reads the input, so an io_clear inside a handler stops the rest of this frame's events.
    for (size_t k = 0; k < r.keys_pressed.size(); ++k) {
        Key key = r.keys_pressed[k];
        for (size_t i = 0; i < n && k < r.keys_pressed.size(); ++i)
            if (insts_[i]->active()) insts_[i]->on_key_press(key);
    }
    for (size_t k = 0; k < r.keys_released.size(); ++k) {
        Key key = r.keys_released[k];
        for (size_t i = 0; i < n && k < r.keys_released.size(); ++i)
            if (insts_[i]->active()) insts_[i]->on_key_release(key);
    }
    auto under = [&](size_t i) {
        Instance* p = insts_[i].get();
        return p->active() && p->bbox().contains(input_.mouse_x, input_.mouse_y);
    };
    for (size_t i = 0; i < n && r.left_pressed; ++i)
        if (under(i)) insts_[i]->on_press();
    for (size_t i = 0; i < n && r.left_released; ++i)
        if (under(i)) insts_[i]->on_release();
    for (size_t i = 0; i < n && r.left_down; ++i)
        if (under(i)) insts_[i]->on_held();
    for (size_t i = 0; i < n && r.left_pressed; ++i)
        if (insts_[i]->active()) insts_[i]->on_global_press();
    for (size_t i = 0; i < n && r.left_released; ++i)
        if (insts_[i]->active()) insts_[i]->on_global_release();
    for (size_t i = 0; i < n && r.left_down; ++i)
        if (insts_[i]->active()) insts_[i]->on_global_held();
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
    size_t n = insts_.size();
    for (const auto& r : replies)
        for (size_t i = 0; i < n; ++i)
            if (insts_[i]->active()) insts_[i]->on_http(r);
    for (const auto& d : dialogs)
        for (size_t i = 0; i < n; ++i)
            if (insts_[i]->active()) insts_[i]->on_dialog(d);
    for (const auto& e : events)
        for (size_t i = 0; i < n; ++i)
            if (insts_[i]->active()) insts_[i]->on_platform(e);
}

void Game::phase_timers() {
    size_t n = insts_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = insts_[i].get();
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
    size_t n = insts_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = insts_[i].get();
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
    n = insts_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = insts_[i].get();
        if (!p->active()) continue;
        p->step_timeline();
        if (p->active()) p->on_step();
    }
    // 6. motion and paths
    n = insts_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = insts_[i].get();
        if (!p->active()) continue;
        p->step_motion();
        p->step_path();
    }
    // 7. collisions: instances in creation order, their handlers in registration order, others in
    // creation order
    n = insts_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = insts_[i].get();
        if (p->collisions_.empty() || !p->active()) continue;
        for (size_t h = 0; h < p->collisions_.size() && p->active(); ++h) {
            const int slot = p->collisions_[h].slot;
            auto matches = p->collisions_[h].matches;
            auto handler = p->collisions_[h].handler;  // shared: the handler may register more
            Rect box = p->bbox();
            // Those made during this phase are left out: the list only grows at its end. Only a
            // handler can change the lists, so the list is looked up again after each call.
            const std::vector<Instance*>* others = &type_list(slot, matches);
            size_t m = others->size();
            for (size_t j = 0; j < m && !box.empty(); ++j) {
                Instance* o = (*others)[j];
                if (o == p || !o->active() || !box.overlaps(o->bbox())) continue;
                (*handler)(*o);
                if (!p->active()) break;
                others = &type_list(slot, matches);
                box = p->bbox();
            }
        }
    }
    // 8. end step
    n = insts_.size();
    for (size_t i = 0; i < n; ++i)
        if (insts_[i]->active()) insts_[i]->on_end_step();
    // 9. animation
    n = insts_.size();
    for (size_t i = 0; i < n; ++i) {
        Instance* p = insts_[i].get();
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
    free_destroyed();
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

void Game::display_set_gui_size(int w, int h) {
    if (w > 0 && h > 0) gui_w_ = w, gui_h_ = h;
}

void Game::draw_backgrounds(bool foreground, int view) {
    double vx = 0, vy = 0, vw = room_w_, vh = room_h_;
    if (view >= 0) {
        const View& v = views_[size_t(view)];
        vx = v.view.x, vy = v.view.y, vw = v.view.w, vh = v.view.h;
    }
    for (const Background& b : backgrounds_) {
        if (!b.visible || b.foreground != foreground || b.image < 0) continue;
        const SpriteInfo* s = assets_.sprite_info(b.image);
        if (!s) continue;
        if ((b.tile_h || b.tile_v) && s->width > 0 && s->height > 0) {
            double x0 = b.x, y0 = b.y;
            if (b.tile_h) x0 = b.x - std::ceil((b.x - vx) / s->width) * s->width;
            if (b.tile_v) y0 = b.y - std::ceil((b.y - vy) / s->height) * s->height;
            for (double ty = y0; ty < vy + vh; ty += s->height) {
                for (double tx = x0; tx < vx + vw; tx += s->width) {
                    draw_sprite(b.image, 0, tx + s->origin_x, ty + s->origin_y);
                    if (!b.tile_h) break;
                }
                if (!b.tile_v) break;
            }
        } else if (b.stretch) {
            draw_sprite_stretched(b.image, 0, b.x, b.y, room_w_, room_h_);
        } else {
            draw_sprite(b.image, 0, b.x + s->origin_x, b.y + s->origin_y);
        }
    }
}

void Game::draw_scene(int view) {
    draw_state_.view = view;
    draw_state_.gui = false;
    draw_backgrounds(false, view);
    draw_particles(false);
    for (Instance* p : order_)
        if (p->active() && p->visible) p->on_draw();
    draw_particles(true);
    draw_backgrounds(true, view);
}

void Game::phase_draw(bool present) {
    for (Background& b : backgrounds_) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
    step_particles();
    draw_list_.clear();

    // Deepest first; ties in creation order (the list is in creation order, the sort keeps it).
    order_.clear();
    for (const auto& p : insts_)
        if (p->active() && p->visible) order_.push_back(p.get());
    std::stable_sort(order_.begin(), order_.end(),
                     [](const Instance* a, const Instance* b) { return a->depth > b->depth; });

    if (views_enabled_) {
        for (int v = 0; v < kViewCount; ++v)
            if (views_[size_t(v)].visible) draw_scene(v);
    } else {
        draw_scene(-1);
    }
    draw_state_.view = -1;
    draw_state_.gui = true;
    for (Instance* p : order_)
        if (p->active() && p->visible) p->on_draw_gui();
    if (services_.platform) services_.platform->draw();
    draw_state_.gui = false;

    Frame f;
    f.number = frame_;
    f.room_width = room_w_;
    f.room_height = room_h_;
    f.clear_colour = room_colour_;
    f.views_enabled = views_enabled_;
    f.views = views_;
    f.gui_width = gui_w_;
    f.gui_height = gui_h_;
    // Swapping keeps both lists' storage, so a steady scene allocates nothing per frame.
    std::swap(f.list.cmds, draw_list_.cmds);
    if (present) backend_.present(f);
    std::swap(last_frame_.list.cmds, f.list.cmds);
    f.list.cmds.swap(draw_list_.cmds);
    last_frame_.number = f.number;
    last_frame_.room_width = f.room_width;
    last_frame_.room_height = f.room_height;
    last_frame_.clear_colour = f.clear_colour;
    last_frame_.views_enabled = f.views_enabled;
    last_frame_.views = f.views;
    last_frame_.gui_width = f.gui_width;
    last_frame_.gui_height = f.gui_height;
}

void Game::draw_gui_now() {
    if (last_frame_.number > 0 || in_frame_) return;
    // Nothing drawn yet: draw the scene once into the last frame, without presenting it.
    phase_draw(false);
}

int Game::capture_last_frame() {
    int slot = backend_.capture_last_frame();
    if (slot < 0) return -1;
    SpriteInfo s;
    s.name = "captured_" + std::to_string(slot);
    s.frames = 1;
    s.width = last_frame_.picture_width();
    s.height = last_frame_.picture_height();
    s.box = Rect{0, 0, double(s.width), double(s.height)};
    s.captured = true;
    s.capture_slot = slot;
    if (!free_capture_sprites_.empty()) {
        int id = free_capture_sprites_.back();
        free_capture_sprites_.pop_back();
        *assets_.sprite_info_mut(id) = std::move(s);
        return id;
    }
    return assets_.add_sprite(std::move(s));
}

void Game::free_captured(int sprite) {
    SpriteInfo* s = assets_.sprite_info_mut(sprite);
    if (!s || !s->captured || s->capture_slot < 0) return;
    backend_.free_capture(s->capture_slot);
    s->capture_slot = -1;
    free_capture_sprites_.push_back(sprite);
}

}  // namespace eng
