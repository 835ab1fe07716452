/*
 * Runs the game's window, its drawing and its input. Each frame is painted into canvas_, a texture
 * of the picture's size, and show scales that to fit the window. Overlays are painted on a copy in
 * scratch_, so the finished frame stays in canvas_ for captures, read-back and saving. Input from
 * SDL events and from the script is merged by poll_input into one RawInput, with pointer, button,
 * keys and fingers remembered between polls. A dialog that took over the keyboard must end in
 * dialog_closed, which brings that memory back in line with the devices.
 */
#include "engine/sdl/sdl_backend.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/sdl_dialogs.hpp"

namespace eng {

// When init fails, the half-built object is destroyed on return, and the destructor's null tests
// let it release just the window parts that were reached.
std::unique_ptr<SdlBackend> SdlBackend::create(const SdlOptions& options, std::string* error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    if (!b->init(options, error)) return nullptr;
    return b;
}

bool SdlBackend::init(const SdlOptions& options, std::string* error) {
    opt_ = options;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    // Set as soon as the subsystems are up, so the destructor quits them even if the window or
    // renderer fails.
    video_ = true;
    // SDL reads this hint when a texture is created, so it has to be set before the canvas is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int w = opt_.window_width, h = opt_.window_height;
    if (w <= 0 || h <= 0) {
        // The biggest of 2x, 1.5x and 1x of the picture that leaves room on the display.
        w = 640, h = 480;
        SDL_Rect usable;
        // If the bounds are unknown or neither size fits, 640x480 stands. With 1920x1040 usable
        // the limits are 1728 and 936: 2x needs 960 in height and fails, 1.5x gives 960x720.
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            for (double s : {2.0, 1.5})
                if (640 * s <= usable.w * 0.9 && 480 * s <= usable.h * 0.9) {
                    w = int(640 * s), h = int(480 * s);
                    break;
                }
    }
    window_ = SDL_CreateWindow(opt_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    // The hardware renderer is tried first, then software. Both are asked for render targets,
    // because frames are painted into textures.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        if (error) *error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    metrics_ = std::make_unique<TtfTextMetrics>();
    // Painter and audio get separate AssetFiles objects, so a missing picture does not use up the
    // one warning for sounds.
    painter_ = std::make_unique<SdlPainter>(renderer_, *metrics_,
                                            AssetFiles({opt_.built_assets_dir, opt_.assets_dir}));
    audio_ = std::make_unique<SdlAudio>(AssetFiles({opt_.built_assets_dir, opt_.assets_dir}));
    dialogs_ = std::make_unique<SdlDialogs>(*this);
    // Gives a black canvas before the first present, so a capture or read-back made that early has
    // a texture to work on.
    ensure_canvas(pic_w_, pic_h_);
    return true;
}

// Order matters here: the painter goes before the renderer and the metrics it was given, textures
// go before their renderer, and the renderer before its window.
SdlBackend::~SdlBackend() {
    dialogs_.reset();
    audio_.reset();
    painter_.reset();
    for (auto& [slot, tex] : captures_) SDL_DestroyTexture(tex);
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (scratch_) SDL_DestroyTexture(scratch_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    metrics_.reset();
    IMG_Quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last one out also closes what SDL opened on the side (the desktop bus connection).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlBackend::set_assets(const Assets* assets) {
    metrics_->set_assets(assets);
    painter_->set_assets(assets);
    audio_->set_assets(assets);
}

// ---- pictures

SDL_Texture* SdlBackend::make_target(int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    // Without blending, copying this texture replaces the pixels beneath, so alpha left over from
    // painting cannot let the background show through.
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    return t;
}

void SdlBackend::ensure_canvas(int w, int h) {
    // At least 1 each way, since letterbox divides by the picture's size.
    w = std::max(1, w), h = std::max(1, h);
    if (canvas_ && w == pic_w_ && h == pic_h_) return;
    if (canvas_) SDL_DestroyTexture(canvas_);
    // The scratch texture has the old size; show_overlay makes a new one when it next needs it.
    if (scratch_) SDL_DestroyTexture(scratch_), scratch_ = nullptr;
    pic_w_ = w, pic_h_ = h;
    canvas_ = make_target(w, h);
    // A new target texture has undefined contents, so it is cleared before anything can copy from
    // it.
    SDL_SetRenderTarget(renderer_, canvas_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, nullptr);
}

// The smaller of the two scales keeps the whole picture visible and centred. A 640x480 picture on
// 1920x1080 output has scales 3 and 2.25, so it becomes 1440x1080 at x 240, y 0.
SDL_Rect SdlBackend::letterbox() const {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // With no output size, the picture's own rectangle keeps the width and height above zero for
    // window_to_picture, which divides by them.
    if (ow <= 0 || oh <= 0) return SDL_Rect{0, 0, pic_w_, pic_h_};
    double s = std::min(double(ow) / pic_w_, double(oh) / pic_h_);
    int w = std::max(1, int(std::lround(pic_w_ * s))), h = std::max(1, int(std::lround(pic_h_ * s)));
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

// Undoes letterbox. With a 960x540 window on 1920x1080 output and a 640x480 picture, point (480,
// 270) becomes pixel (960, 540), then (960 - 240) * 640 / 1440 = 320 and 540 * 480 / 1080 = 240.
// Points over the bars give results outside the picture.
void SdlBackend::window_to_picture(double wx, double wy, double* px, double* py) const {
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // Window points and drawable pixels differ on high-density screens.
    double fx = ww > 0 ? double(ow) / ww : 1, fy = wh > 0 ? double(oh) / wh : 1;
    SDL_Rect d = letterbox();
    *px = (wx * fx - d.x) * pic_w_ / d.w;
    *py = (wy * fy - d.y) * pic_h_ / d.h;
}

// The whole window is cleared first so the bars are black; a clip rectangle still set there would
// cut the picture.
void SdlBackend::show(SDL_Texture* tex) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect d = letterbox();
    SDL_RenderCopy(renderer_, tex, nullptr, &d);
    SDL_RenderPresent(renderer_);
}

void SdlBackend::present(const Frame& f) {
    ensure_canvas(f.picture_width(), f.picture_height());
    SDL_SetRenderTarget(renderer_, canvas_);
    painter_->paint(f, pic_w_, pic_h_);
    painter_->end_frame();
    // The overlay belonged to the frame before; without this reset read_picture could return the
    // stale scratch texture.
    overlay_shown_ = false;
    show(canvas_);
}

void SdlBackend::show_overlay(const std::vector<DrawCmd>& cmds, int gui_w, int gui_h) {
    if (!scratch_) scratch_ = make_target(pic_w_, pic_h_);
    SDL_SetRenderTarget(renderer_, scratch_);
    // Starting from the canvas each time keeps repeated overlays from piling up on one another.
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    painter_->paint_overlay(cmds, gui_w, gui_h, pic_w_, pic_h_);
    overlay_shown_ = true;
    show(scratch_);
}

int SdlBackend::capture_last_frame() {
    SDL_Texture* t = make_target(pic_w_, pic_h_);
    if (!t) return -1;
    SDL_SetRenderTarget(renderer_, t);
    SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    // Switched on only after the copy: the capture holds the exact pixels and blends when it is
    // drawn later.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Slots count upward and are not reused, so an old handle cannot name a newer capture.
    int slot = next_capture_++;
    captures_[slot] = t;
    painter_->set_capture(slot, t);
    return slot;
}

void SdlBackend::free_capture(int handle) {
    auto it = captures_.find(handle);
    if (it == captures_.end()) return;
    // The painter lets go of the slot before the texture it points to is destroyed.
    painter_->forget_capture(handle);
    SDL_DestroyTexture(it->second);
    captures_.erase(it);
}

std::vector<Colour> SdlBackend::read_picture(bool composed) {
    std::vector<Uint32> px(size_t(pic_w_) * size_t(pic_h_));
    // The overlay is read only when asked for and still on show; otherwise the plain frame is.
    SDL_SetRenderTarget(renderer_, composed && overlay_shown_ && scratch_ ? scratch_ : canvas_);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), pic_w_ * 4);
    SDL_SetRenderTarget(renderer_, nullptr);
    std::vector<Colour> out(px.size());
    // Drops the alpha byte, so 0xFF102030 becomes 0x102030.
    for (size_t i = 0; i < px.size(); ++i) out[i] = px[i] & 0xFFFFFF;
    return out;
}

bool SdlBackend::save_png(const std::string& path, std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pic_w_, pic_h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // Reads the canvas, so an overlay on show is not saved.
    SDL_SetRenderTarget(renderer_, canvas_);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, nullptr);
    if (rc == 0) {
        // The picture is opaque; what blending left in the alpha channel is not part of it.
        for (int y = 0; y < pic_h_; ++y) {
            // Rows are stepped by the surface's pitch in bytes, which may be more than four times
            // the width.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < pic_w_; ++x) row[x] |= 0xFF000000u;
        }
        rc = IMG_SavePNG(s, path.c_str());
    }
    if (rc != 0 && error) *error = SDL_GetError();
    SDL_FreeSurface(s);
    return rc == 0;
}

// ---- input

void SdlBackend::press(long long frame, double x, double y) {
    // The frame is the number of the poll_input call that plays the entry, so one for a poll
    // already past has no effect. Coordinates are in the picture, not the window, and skip the
    // letterbox conversion.
    script_[frame].push_back({Scripted::Press, x, y, Key::None});
}
void SdlBackend::release(long long frame, double x, double y) {
    script_[frame].push_back({Scripted::Release, x, y, Key::None});
}
// The release comes one poll later, so one poll reports the button as held in between.
void SdlBackend::tap(long long frame, double x, double y) {
    press(frame, x, y);
    release(frame + 1, x, y);
}
void SdlBackend::move(long long frame, double x, double y) {
    script_[frame].push_back({Scripted::Move, x, y, Key::None});
}
void SdlBackend::wheel(long long frame, int steps) {
    script_[frame].push_back({Scripted::Wheel, 0, 0, Key::None, steps});
}
void SdlBackend::touch(long long frame, int finger, double x, double y, bool down) {
    // The field that carries the step count for a wheel entry carries the finger's index here.
    script_[frame].push_back({Scripted::Touch, x, y, Key::None, finger, down});
}
void SdlBackend::key(long long frame, Key k) {
    script_[frame].push_back({Scripted::KeyDown, 0, 0, k});
    script_[frame + 1].push_back({Scripted::KeyUp, 0, 0, k});
}

Key SdlBackend::map_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return Key::Enter;
        // Laptops have no keypad: the main row's plus and minus zoom as well.
        case SDLK_KP_PLUS:
        case SDLK_PLUS:
        case SDLK_EQUALS:
            return Key::KP_Add;
        case SDLK_KP_MINUS:
        case SDLK_MINUS:
            return Key::KP_Subtract;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        default:
            return Key::None;
    }
}

void SdlBackend::set_pointer(double wx, double wy) {
    window_to_picture(wx, wy, &mx_, &my_);
}

// Turns key changes into single press and release reports. A key is in down_ at most once, so a
// second press of a held key, or a release of one not held, reports nothing.
void SdlBackend::key_event(Key k, bool down, RawInput& in) {
    if (k == Key::None) return;
    auto it = std::find(down_.begin(), down_.end(), k);
    if (down) {
        if (it != down_.end()) return;
        down_.push_back(k);
        in.keys_pressed.push_back(k);
    } else {
        // A key the dialog saw has its next release taken silently, so the game does not act on a
        // key meant for the dialog.
        if (auto s = std::find(swallow_up_.begin(), swallow_up_.end(), k); s != swallow_up_.end()) {
            swallow_up_.erase(s);
            if (it != down_.end()) down_.erase(it);
            return;
        }
        if (it == down_.end()) return;
        down_.erase(it);
        in.keys_released.push_back(k);
    }
}

void SdlBackend::handle(const SDL_Event& e, RawInput& in) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // A window that lost the keyboard gets no key-up events: let go of every key.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Loops over a copy, because key_event erases from down_ as it goes.
                for (Key k : std::vector<Key>(down_)) key_event(k, false, in);
            }
            break;
        case SDL_MOUSEMOTION:
            set_pointer(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            set_pointer(e.button.x, e.button.y);
            // Only a change counts: a press while the button is already held, by script or mouse,
            // reports no second one.
            if (!left_) in.left_pressed = true;
            left_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            set_pointer(e.button.x, e.button.y);
            if (left_) in.left_released = true;
            left_ = false;
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports the opposite sign, so its -1 counts as 1.
            in.wheel += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) key_event(map_key(e.key.keysym.sym), true, in);
            break;
        case SDL_KEYUP:
            key_event(map_key(e.key.keysym.sym), false, in);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Two fingers are tracked by id; a third is ignored until one lifts.
            Finger* f = nullptr;
            for (auto& s : fingers_)
                if (s.t.down && s.id == e.tfinger.fingerId) f = &s;
            // Only a finger coming down may take a free slot, so later motion of an ignored third
            // finger does not start a touch.
            if (!f && e.type == SDL_FINGERDOWN)
                for (auto& s : fingers_)
                    if (!s.t.down) {
                        f = &s;
                        break;
                    }
            if (!f) break;
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            // SDL gives finger positions as fractions of the window: 0.5 across a 960-point window
            // is 480, which is then converted like a mouse position.
            window_to_picture(e.tfinger.x * ww, e.tfinger.y * wh, &f->t.x, &f->t.y);
            f->id = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN) {
                f->t.pressed = !f->t.down;
                f->t.down = true;
            } else if (e.type == SDL_FINGERUP) {
                f->t.down = false;
            }
            break;
        }
        default:
            break;
    }
}

// Builds one poll's input in a fixed order: real events first, then the script for this poll
// number, then the lasting state. Where both move the pointer in one poll, the script's position
// wins.
void SdlBackend::poll_input(RawInput& in) {
    long long frame = ++polled_;
    in = RawInput{};
    // A touch's pressed flag lasts one poll, while down stays set until the finger lifts.
    for (auto& f : fingers_) f.t.pressed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, in);
    if (auto it = script_.find(frame); it != script_.end()) {
        for (const Scripted& s : it->second) {
            switch (s.kind) {
                case Scripted::Press:
                    mx_ = s.x, my_ = s.y;
                    if (!left_) in.left_pressed = true;
                    left_ = true;
                    break;
                case Scripted::Release:
                    mx_ = s.x, my_ = s.y;
                    if (left_) in.left_released = true;
                    left_ = false;
                    break;
                case Scripted::Move:
                    mx_ = s.x, my_ = s.y;
                    break;
                case Scripted::Wheel:
                    in.wheel += s.n;
                    break;
                case Scripted::Touch:
                    // Only two fingers are kept, so other indexes are ignored and cannot reach
                    // past fingers_.
                    if (s.n == 0 || s.n == 1) {
                        RawInput::Touch& t = fingers_[size_t(s.n)].t;
                        t.pressed = s.down && !t.down;
                        t.down = s.down;
                        t.x = s.x, t.y = s.y;
                    }
                    break;
                case Scripted::KeyDown:
                    key_event(s.key, true, in);
                    break;
                case Scripted::KeyUp:
                    key_event(s.key, false, in);
                    break;
            }
        }
        script_.erase(it);
    }
    // Copied last, so it shows the state after all events. A press and release within one poll set
    // both left_pressed and left_released, with left_down false.
    in.mouse_x = mx_;
    in.mouse_y = my_;
    in.left_down = left_;
    in.keys_down = down_;
    for (size_t i = 0; i < 2; ++i) in.touches[i] = fingers_[i].t;
}

// Called with the keys a dialog handled. Each is listed once for key_event to swallow its release,
// then held keys and the left button are set from the devices' real state without reporting
// releases.
void SdlBackend::dialog_closed(const std::vector<Key>& keys_seen) {
    for (Key k : keys_seen)
        if (std::find(swallow_up_.begin(), swallow_up_.end(), k) == swallow_up_.end())
            swallow_up_.push_back(k);
    // Keys let go while the dialog was up are gone without a release the game would act on.
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    std::vector<Key> still;
    for (Key k : down_) {
        bool held = false;
        // SDL's state is by scancode while down_ holds mapped keys, and several scancodes may map
        // to one Key, such as Return and keypad Enter. So all are scanned until one that is held
        // matches.
        for (int sc = 0; sc < SDL_NUM_SCANCODES && !held; ++sc)
            if (state[sc] && map_key(SDL_GetKeyFromScancode(SDL_Scancode(sc))) == k) held = true;
        if (held) still.push_back(k);
    }
    down_ = still;
    left_ = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
}

// Waits until the next tick of a steady schedule. At 50 fps and a million counts a second the
// period is 20000; if a frame's work took 15 ms, the wait is 5 ms, because the target moves on
// from the last target and not from now.
void SdlBackend::pace() {
    if (!opt_.pacing || opt_.fps <= 0) return;
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = Uint64(double(freq) / opt_.fps);
    Uint64 now = SDL_GetPerformanceCounter();
    // Zero means the schedule has not started, so the first call sets it going from the present
    // moment.
    if (next_tick_ == 0) next_tick_ = now;
    next_tick_ += period;
    if (now < next_tick_) {
        // Counts become milliseconds, rounded down; the lost fraction does not add up, since the
        // next target is unaffected. A frame late by up to three periods skips the wait and keeps
        // the schedule, so following frames catch up.
        SDL_Delay(Uint32((next_tick_ - now) * 1000 / freq));
    } else if (now - next_tick_ > period * 3) {
        // Far behind (a dialog was open, the machine stalled): start counting afresh, don't rush.
        next_tick_ = now;
    }
}

}  // namespace eng
