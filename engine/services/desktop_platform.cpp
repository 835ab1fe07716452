/*
 * Plays the part of a phone's ad, store and push services inside the game. Requests change a
 * little state and queue events, which wait until poll takes them. Each step is one frame of time:
 * it runs down the video, looks for due notifications and ages the front toast. A video counts as
 * playing while video_left_ is above zero, and step, take_input and draw all go by that one
 * counter.
 */
#include "engine/services/desktop_platform.hpp"

#include <cmath>
#include <random>

#include "engine/core/backend.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace eng {

namespace pe = platform_event;

void DesktopPlatform::emit_ad(const char* kind, bool value) {
    events_.push_back(
        {kind, {{pe::type, std::string(pe::ad_type_prefix) + kind}, {pe::value, value ? "1" : "0"}}});
}

std::string DesktopPlatform::push_id() {
    if (!push_id_.empty()) return push_id_;
    std::string kept;
    // A kept id is accepted only at exactly 32 characters; a missing or cut-off file leads to a
    // new id, which overwrites it.
    if (files_ && files_->read(kPushIdFile, &kept) && kept.size() == 32) return push_id_ = kept;
    // A stable id per installation, as a phone's would be; not secret, so the OS random source is plenty.
    std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    // The mask keeps four random bits, one hex digit each time, so the id holds 128 bits.
    for (int i = 0; i < 32; ++i) push_id_ += hex[rd() & 15];
    if (files_) files_->write(kPushIdFile, push_id_);
    return push_id_;
}

void DesktopPlatform::push_register() {
    events_.push_back({pe::push_register, {{pe::id, push_id()}, {pe::status, pe::status_success}}});
}

void DesktopPlatform::ad_load_rewarded() {
    reward_loaded_ = true;
    emit_ad(pe::reward_loaded, true);
}

void DesktopPlatform::ad_show_rewarded() {
    // Like a real service: nothing to show until a video was loaded, and one at a time.
    if (!reward_loaded_ || video_left_ > 0) return;
    // Showing uses up the load, so another video needs a new ad_load_rewarded.
    reward_loaded_ = false;
    video_left_ = video_frames_;
    emit_ad(pe::reward_shown, true);
}

void DesktopPlatform::ad_show_banner(int setting) {
    banner_ = true;
    banner_setting_ = setting;
}

void DesktopPlatform::store_purchase(const std::string& product) {
    StorePurchase p;
    // The index is the position in purchases_, which only grows. Failed and cancelled attempts
    // take a place too, so store_purchase_details can look any of them up directly.
    p.index = int(purchases_.size());
    p.product = product;
    if (owned_.count(product)) {
        p.status = pe::purchase_failed;
    } else {
        auto t = titles_.find(product);
        std::string title = t == titles_.end() ? product : t->second;
        bool yes = dialogs_ && dialogs_->show_question("Buy " + title + "?");
        p.status = yes ? pe::purchase_completed : pe::purchase_cancelled;
        if (yes) owned_.insert(product);
    }
    purchases_.push_back(p);
    events_.push_back(
        {pe::purchase,
         {{pe::index, std::to_string(p.index)}, {pe::product, product}, {pe::status, p.status}}});
}

std::optional<StorePurchase> DesktopPlatform::store_purchase_details(int index) {
    if (index < 0 || index >= int(purchases_.size())) return std::nullopt;
    return purchases_[std::size_t(index)];
}

void DesktopPlatform::store_consume(const std::string& product) {
    // Consuming a product that isn't owned still answers, with "0". Once erased, the product can
    // be bought again.
    bool had = owned_.erase(product) > 0;
    events_.push_back({pe::consumption, {{pe::product, product}, {pe::consumed, had ? "1" : "0"}}});
}

std::vector<PlatformEvent> DesktopPlatform::poll() {
    std::vector<PlatformEvent> out;
    // The swap empties the queue, so each event is delivered once.
    out.swap(events_);
    return out;
}

void DesktopPlatform::step() {
    ++frames_;
    // Testing before decrementing keeps an idle counter at 0. With 150 frames, the 150th step
    // after the start queues the reward, then the hidden event.
    if (video_left_ > 0 && --video_left_ == 0) {
        emit_ad(pe::reward, true);
        emit_ad(pe::reward_hidden, true);
    }
    // Remainder 1 makes the very first step check, then steps 31, 61 and so on.
    if (notifications_ && frames_ % kNotificationCheckFrames == 1) {
        for (auto& n : notifications_->due()) {
            events_.push_back({pe::notification,
                               {{pe::id, std::to_string(n.id)},
                                {pe::tag, n.tag},
                                {pe::title, n.title},
                                {pe::text, n.text}}});
            toasts_.push_back(n.title.empty() ? n.text : n.title + "#" + n.text);
        }
    }
    if (!toasts_.empty()) {
        // Zero means the front toast has not started its time. The starting step counts too, so
        // the toast goes on its 150th step and the next one starts a step later.
        if (toast_left_ == 0) toast_left_ = kToastFrames;
        if (--toast_left_ == 0) toasts_.pop_front();
    }
}

void DesktopPlatform::close_video() {
    // Without this, closing while idle would report a hidden video. Zeroing the counter below also
    // keeps step from ever reaching the reward.
    if (video_left_ == 0) return;
    video_left_ = 0;
    emit_ad(pe::reward_hidden, true);
}

bool DesktopPlatform::take_input(const RawInput& input) {
    if (video_left_ == 0) return false;
    for (Key k : input.keys_pressed)
        if (k == Key::Escape || k == Key::Backspace) close_video();
    Game* g = Game::current();
    if (g && input.left_pressed) {
        // Must match the box painted in draw: at a width of 800 it spans x 752 to 792 and y 8 to
        // 48.
        double right = g->gui_width() - kCloseMargin, top = kCloseMargin;
        if (input.mouse_x >= right - kCloseSize && input.mouse_x <= right && input.mouse_y >= top &&
            input.mouse_y <= top + kCloseSize)
            close_video();
    }
    // The video covers the game: nothing under it is pressed meanwhile.
    return true;
}

void DesktopPlatform::draw() {
    Game* g = Game::current();
    if (!g || (!banner_ && video_left_ == 0 && toasts_.empty())) return;
    double w = g->gui_width(), h = g->gui_height();
    // Leave the game's draw settings as they were.
    Colour colour = draw_get_colour();
    double alpha = draw_get_alpha();
    int font = draw_get_font();
    HAlign ha = draw_get_halign();
    VAlign va = draw_get_valign();
    draw_set_font(-1);
    draw_set_halign(HAlign::Center);
    draw_set_valign(VAlign::Middle);

    if (banner_) {
        // Setting 0 puts the banner at the top; any other value puts it at the bottom.
        double y = banner_setting_ == 0 ? 0 : h - kBannerHeight;
        draw_set_alpha(0.9);
        draw_set_colour(c_dkgray);
        draw_rectangle(0, y, w, y + kBannerHeight, false);
        draw_set_alpha(1);
        draw_set_colour(c_silver);
        draw_text(w / 2, y + kBannerHeight / 2, "Advertisement");
    }
    if (!toasts_.empty()) {
        draw_set_alpha(0.85);
        draw_set_colour(c_black);
        draw_roundrect(w * 0.1, 8, w * 0.9, 72, false);
        draw_set_alpha(1);
        draw_set_colour(c_white);
        draw_text(w / 2, 40, toasts_.front());
    }
    // Painted last, so the video lies over the banner and the toast.
    if (video_left_ > 0) {
        // Rounded up so the count never shows 0 while playing: 31 frames left reads 2, 30 reads 1.
        int seconds = int(std::ceil(video_left_ / 30.0));
        double done = 1.0 - double(video_left_) / video_frames_;
        draw_set_alpha(0.92);
        draw_set_colour(c_black);
        draw_rectangle(0, 0, w, h, false);
        draw_set_alpha(1);
        draw_set_colour(c_white);
        draw_text(w / 2, h / 2 - 30, "Rewarded video");
        draw_text(w / 2, h / 2, "Your reward in " + std::to_string(seconds));
        draw_healthbar(w * 0.25, h / 2 + 24, w * 0.75, h / 2 + 34, done * 100, c_dkgray, c_yellow, c_yellow);
        double right = w - kCloseMargin, top = kCloseMargin;
        draw_set_colour(c_dkgray);
        draw_rectangle(right - kCloseSize, top, right, top + kCloseSize, false);
        draw_set_colour(c_white);
        draw_text(right - kCloseSize / 2, top + kCloseSize / 2, "X");
    }

    draw_set_colour(colour);
    draw_set_alpha(alpha);
    draw_set_font(font);
    draw_set_halign(ha);
    draw_set_valign(va);
}

}  // namespace eng
