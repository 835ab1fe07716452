/*
 * Turns the ad service's platform events into flags in the shared game state. on_create clears the
 * loaded flags and starts the service; on_platform drops events of other kinds, reads the type and
 * value out of the event's data and hands them to handle_ad_event, which sets a flag or logs a
 * line. The event's own kind only opens the gate: what happens is decided by the type text in the
 * data.
 */
#include "core/AdServiceControl.hpp"

#include <cstdio>

#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

namespace pe = eng::platform_event;

namespace {

bool is_ad_kind(const std::string& kind) {
    for (const char* k :
         {pe::reward, pe::reward_loaded, pe::reward_shown, pe::reward_hidden, pe::reward_clicked,
          pe::ad_loaded, pe::ad_shown, pe::ad_hidden, pe::ad_clicked, pe::banner_loaded, pe::banner_clicked,
          pe::video_loaded, pe::video_shown, pe::video_hidden, pe::video_clicked})
        if (kind == k) return true;
    return false;
}

}  // namespace

void handle_ad_event(const std::string& type, bool value) {
    std::string prefix = pe::ad_type_prefix;
    // rfind from position 0 can match only at the very start, so this is a "starts with" test.
    if (type.rfind(prefix, 0) != 0) return;
    std::string kind = type.substr(prefix.size());
    GameState& s = gs();
    if (kind == pe::reward) {
        // Whichever button asked for the video, both stocks may refill.
        if (value) s.refill_arrow = s.refill_pitch = 1;
    } else if (kind == pe::reward_loaded) {
        // The flag follows the value both ways, so a false report takes back an earlier true one.
        s.reward_loaded = value ? 1 : 0;
    } else if (kind == pe::ad_loaded) {
        s.ad_loaded = value ? 1 : 0;
    } else if (kind == pe::video_loaded) {
        s.video_loaded = value ? 1 : 0;
    } else if (kind == pe::reward_shown || kind == pe::reward_hidden || kind == pe::reward_clicked ||
               kind == pe::ad_hidden || kind == pe::ad_clicked || kind == pe::banner_clicked ||
               kind == pe::video_hidden || kind == pe::video_clicked) {
        std::fprintf(stderr, "ads: %s %d\n", kind.c_str(), value ? 1 : 0);
    }
    // ad_shown, video_shown and banner_loaded are the service's own business.
}

void AdServiceControl::on_create() {
    ad_publisher_id = cfg().ad_publisher_id;
    ad_mode = kAdMode;
    GameState& s = gs();
    // Cleared before ad_init, so that a loaded report arriving during that call would not be
    // wiped.
    s.reward_loaded = s.ad_loaded = s.video_loaded = 0;
    if (eng::Platform* p = game().services().platform) p->ad_init(ad_publisher_id, ad_mode);
}

void AdServiceControl::on_platform(const eng::PlatformEvent& e) {
    if (!is_ad_kind(e.kind)) return;
    auto type = e.data.find(pe::type);
    auto value = e.data.find(pe::value);
    // Only an event lacking both entries is dropped. With the type alone the value counts as
    // false.
    if (type == e.data.end() && value == e.data.end()) {
        std::fprintf(stderr, "ads: an event without data\n");
        return;
    }
    // A missing value, an empty text and "0" are false; other text, such as "1", is true.
    handle_ad_event(type == e.data.end() ? std::string() : type->second,
                    value != e.data.end() && value->second != "0" && !value->second.empty());
}

}  // namespace kv
