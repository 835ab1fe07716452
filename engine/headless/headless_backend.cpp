/*
 * Feeds scripted input to the engine and stores the frames it presents. The scripting calls file
 * events under a frame number; each poll_input moves to the next number, takes its events and
 * builds one RawInput from them. Button, key, touch and mouse state carries over between polls,
 * while presses and releases are reported only in the poll where they happen. On the output side,
 * present copies the frame so that lookups and captures can read it later.
 */
#include "engine/headless/headless_backend.hpp"

#include <algorithm>

namespace eng {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::press(long long frame, double x, double y) {
    add(frame, at(Event::Press, x, y));
}

void HeadlessBackend::release(long long frame, double x, double y) {
    add(frame, at(Event::Release, x, y));
}

// The release comes a frame later so that one poll sees the button held: tap(5, x, y) gives
// left_pressed with left_down in poll 5 and left_released in poll 6.
void HeadlessBackend::tap(long long frame, double x, double y) {
    press(frame, x, y);
    release(frame + 1, x, y);
}

void HeadlessBackend::move(long long frame, double x, double y) {
    add(frame, at(Event::Move, x, y));
}

void HeadlessBackend::key(long long frame, Key k) {
    key_down(frame, k);
    key_up(frame + 1, k);
}

void HeadlessBackend::key_down(long long frame, Key k) {
    Event e = at(Event::KeyDown);
    e.key = k;
    add(frame, std::move(e));
}

void HeadlessBackend::key_up(long long frame, Key k) {
    Event e = at(Event::KeyUp);
    e.key = k;
    add(frame, std::move(e));
}

void HeadlessBackend::wheel(long long frame, int steps) {
    Event e = at(Event::Wheel);
    e.n = steps;
    add(frame, std::move(e));
}

void HeadlessBackend::touch(long long frame, int finger, double x, double y, bool down) {
    Event e = at(Event::Touch, x, y);
    e.n = finger;
    e.down = down;
    add(frame, std::move(e));
}

void HeadlessBackend::script(long long frame, std::function<void(RawInput&)> fn) {
    Event e = at(Event::Custom);
    e.fn = std::move(fn);
    add(frame, std::move(e));
}

void HeadlessBackend::poll_input(RawInput& in) {
    long long f = ++polled_;
    // Audio shares the poll number, so its voices age by one frame per poll.
    audio_.set_frame(f);
    in = RawInput{};
    // pressed marks a single poll; down and the position persist until another touch event changes
    // them.
    for (auto& t : touches_) t.pressed = false;
    std::vector<Event> events;
    if (auto it = script_.find(f); it != script_.end()) {
        // The events leave script_ before any of them is handled, so a custom function that queues
        // more input does not disturb the loop below.
        events = std::move(it->second);
        script_.erase(it);
    }
    std::vector<std::function<void(RawInput&)>> custom;
    for (auto& e : events) {
        switch (e.kind) {
            case Event::Press:
                mx_ = e.x, my_ = e.y;
                // A press while the button is already held moves the mouse but reports no new
                // press; a release without a press is treated the same way.
                if (!left_) in.left_pressed = true;
                left_ = true;
                break;
            case Event::Release:
                mx_ = e.x, my_ = e.y;
                if (left_) in.left_released = true;
                left_ = false;
                break;
            case Event::Move:
                mx_ = e.x, my_ = e.y;
                break;
            case Event::KeyDown:
                // A key is listed in down_ once however often it is pressed, so a single key_up is
                // enough to release it.
                if (std::find(down_.begin(), down_.end(), e.key) == down_.end()) {
                    down_.push_back(e.key);
                    in.keys_pressed.push_back(e.key);
                }
                break;
            case Event::KeyUp:
                if (auto k = std::find(down_.begin(), down_.end(), e.key); k != down_.end()) {
                    down_.erase(k);
                    in.keys_released.push_back(e.key);
                }
                break;
            case Event::Wheel:
                in.wheel += e.n;
                break;
            case Event::Touch:
                // Just fingers 0 and 1 are tracked; events for others are dropped.
                if (e.n >= 0 && e.n < 2) {
                    auto& t = touches_[size_t(e.n)];
                    t.pressed = e.down && !t.down;
                    t.down = e.down;
                    t.x = e.x, t.y = e.y;
                }
                break;
            case Event::Custom:
                custom.push_back(std::move(e.fn));
                break;
        }
    }
    // Held state is copied after all events, so of several moves in one poll only the last
    // position is seen.
    in.mouse_x = mx_;
    in.mouse_y = my_;
    in.left_down = left_;
    in.keys_down = down_;
    in.touches = touches_;
    // Custom functions run last, in script order, and may override anything in the finished input.
    // Their edits do not reach the held state, so the next poll starts without them.
    for (auto& fn : custom) fn(in);
}

void HeadlessBackend::present(const Frame& f) {
    ++presented_;
    last_ = f;
    if (keep_all_ || keep_.count(f.number)) kept_[f.number] = f;
    // Called after the frame is stored, so the callback can already look it up or capture it.
    if (on_present) on_present(f);
}

// A kept frame is preferred. Otherwise the pointer refers to last_, whose contents the next
// present replaces, so copy the frame if it must outlive that.
const Frame* HeadlessBackend::frame(long long n) const {
    if (auto it = kept_.find(n); it != kept_.end()) return &it->second;
    // Before the first present, last_ holds no real frame, and its default number must not match
    // n.
    if (presented_ > 0 && last_.number == n) return &last_;
    return nullptr;
}

int HeadlessBackend::capture_last_frame() {
    int h = next_capture_++;
    // A full copy, so later presents leave the capture as it was until it is freed.
    captures_[h] = last_;
    return h;
}

void HeadlessBackend::free_capture(int handle) {
    captures_.erase(handle);
}

const Frame* HeadlessBackend::captured(int handle) const {
    auto it = captures_.find(handle);
    return it == captures_.end() ? nullptr : &it->second;
}

}  // namespace eng
