// What a desktop lacks, as small in-game layers: push registration, rewarded videos, banners, the
// store, and local notifications shown while the game runs. Everything reports by PlatformEvent.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

class DesktopPlatform : public Platform {
  public:
    static constexpr int kVideoFrames = 150;  // 5 seconds at 30 frames a second
    static constexpr int kToastFrames = 150;  // how long a due notification stays on screen
    static constexpr int kNotificationCheckFrames = 30;
    static constexpr double kBannerHeight = 50;
    static constexpr const char* kPushIdFile = "push_id";
    // The video's close box at the top right of the screen.
    static constexpr double kCloseSize = 40, kCloseMargin = 8;

    // Any of these may be null: no dialogs means purchases are cancelled (nobody could confirm them),
    // no files means the push id is not kept, no notifications means none are shown.
    DesktopPlatform(Dialogs* dialogs, Files* files, Notifications* notifications)
        : dialogs_(dialogs), files_(files), notifications_(notifications) {}

    // Answers with a "register" event carrying an id made once per home folder.
    void push_register() override;
    // Loading is instant here; the video is a countdown on the screen layer, then the reward. Closed
    // before the countdown runs out (its close box, Escape or Back) it gives none.
    void ad_load_rewarded() override;
    bool ad_rewarded_ready() override { return reward_loaded_ && video_left_ == 0; }
    void ad_show_rewarded() override;
    void ad_show_banner(int setting = 1) override;
    void ad_hide_banner() override { banner_ = false; }
    bool ad_banner_visible() override { return banner_; }
    // Asks with a yes/no question first; a product still owned (bought, not consumed) fails.
    void store_purchase(const std::string& product) override;
    std::optional<StorePurchase> store_purchase_details(int index) override;
    void store_consume(const std::string& product) override;
    std::vector<PlatformEvent> poll() override;
    void step() override;
    bool take_input(const RawInput& input) override;
    void draw() override;
    // Ends a playing video without its reward.
    void close_video();

    // The name shown in the purchase question; the product id when none is set.
    void set_product_title(const std::string& product, const std::string& title) { titles_[product] = title; }
    void set_video_frames(int frames) { video_frames_ = frames > 0 ? frames : 1; }
    bool video_playing() const { return video_left_ > 0; }
    int video_frames_left() const { return video_left_; }
    const std::string* toast() const { return toasts_.empty() ? nullptr : &toasts_.front(); }

  private:
    void emit_ad(const char* kind, bool value);
    std::string push_id();

    Dialogs* dialogs_;
    Files* files_;
    Notifications* notifications_;
    std::vector<PlatformEvent> events_;
    bool reward_loaded_ = false;
    int video_frames_ = kVideoFrames;
    int video_left_ = 0;
    bool banner_ = false;
    int banner_setting_ = 1;
    std::vector<StorePurchase> purchases_;
    std::set<std::string> owned_;
    std::map<std::string, std::string> titles_;
    std::deque<std::string> toasts_;
    int toast_left_ = 0;
    int frames_ = 0;
    std::string push_id_;
};

}  // namespace eng
