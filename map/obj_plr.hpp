// The world map's controller: loads the four regions' lists into the 800 slots and the skeleton houses
// under the waiting indicator, runs the two-finger camera, shows the load status and is the map's way
// back to the main page.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"
#include "map/map_region.hpp"
#include "map/pinch.hpp"

namespace kv {

class obj_house_of_skeleton;
class obj_village;

inline constexpr const char* kLoadingText = "Please wait for the Villages to load...";
inline constexpr const char* kReadyText = "Ready";
inline constexpr const char* kRealmCaption = "Realm 1";
inline constexpr const char* kTouchHint =
    "My Lord!#Use 2 fingers for zooming.#You have to reach level 10#in order to see your village#and "
    "your enemies villages";
inline constexpr const char* kArmySentText = "Army sent successfully!";
inline constexpr const char* kOneAttackText =
    "My lord, we cannot send more than ONE attack at the same time!";

// A press that the pointer left by more than this many screen pixels is a drag, and its release taps
// nothing.
inline constexpr double kDragThreshold = 8;

// Follows the pointer from its press to its release and tells whether it was dragged.
class DragWatch {
  public:
    void observe(const eng::RawInput& in);
    bool dragged() const { return dragged_; }

  private:
    double sx_ = 0, sy_ = 0;
    bool dragged_ = false;
};

class obj_plr : public eng::Instance {
  public:
    static constexpr int kBackFrame = 2;
    static constexpr int kWatchFirst = 90, kWatchEvery = 210;
    static constexpr int kHintDelay = 40;
    static constexpr int kHintLevel = 10;
    // Set by an army order when the server has answered it.
    static constexpr int kOneAttackTimer = 7, kArmySentTimer = 8;

    int regionid = 0;
    int castle1 = 0, castle2 = 0, castle3 = 0, castle4 = 0;
    std::string allVillages;
    std::string text;
    RequestHandle strAllVillages;
    PinchCamera cam;
    std::vector<obj_village*> slots;  // slot N is slots[N - 1]

    bool ready() const { return text == kReadyText; }
    bool slots_made() const { return !slots.empty(); }
    // False while the pointer's press became a drag: a release then taps nothing on the map.
    static bool tap_allowed();

    void on_create() override;
    void on_begin_step() override;
    void on_step() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_release() override;
    void on_key_press(eng::Key k) override;
    void on_draw_gui() override;
    void on_room_end() override;

  private:
    RegionFlags asked() const { return {castle1, castle2, castle3, castle4}; }
    void mark_asked(int region);
    void ask(int region);
    void make_slots();
    void apply_list();
    void finish_loading();
    void watchdog();
    bool may_leave() const;
    void leave();

    std::array<obj_house_of_skeleton*, kLastHouseVid - kFirstHouseVid + 1> houses_{};  // by vid - 1001
    DragWatch drag_;
    bool list_waiting_ = false;    // a good reply came before the slots existed
    bool reply_failed_ = false;    // the pending request's reply was a failure
    long long asked_frame_ = 0;    // when the pending request was posted
    long long watch_started_ = 0;  // when the watchdog's current turn began
};

}  // namespace kv
