/*
 * Runs a video offer in two phases, each on its own timer. The first polls flag() until it reads
 * 1; the second sends one item per tick and then destroys the offer. Press and release load and
 * show the video, but the reward is noticed through the flag alone.
 */
#include "core/reward_offer.hpp"

#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/sounds.hpp"
#include "core/village_sync.hpp"
#include "engine/core/game.hpp"

namespace kv {

void RewardOffer::on_create() {
    needed_ = 0;
    // A flag left at 1 from before must not count as a reward for this offer.
    flag() = 0;
    eng::Os* os = game().services().os;
    // Windows has no video service.
    bool desktop = !os || os->kind() == eng::OsKind::Desktop;
    if (desktop || not_wanted()) {
        destroy();
        return;
    }
    sprite_index = spr("spr_show_reward");
    image_speed = kAnimSpeed;
    set_timer(kWatchTimer, n_.watch_frames);
}

void RewardOffer::on_press() {
    // The offers ignore the dialog lock: a video may be watched whatever stands.
    blackbox(0, 0, 1, 0, 0, 0, 0, 0);
    image_blend = eng::c_gray;  // pressed: darker until let go
    play_snd(snd_click);
    if (eng::Platform* p = game().services().platform) p->ad_load_rewarded();
}

void RewardOffer::on_release() {
    image_blend = eng::c_white;
    gs().reward_loaded = 0;
    if (eng::Platform* p = game().services().platform) p->ad_show_rewarded();
}

void RewardOffer::on_timer(int k) {
    if (k == kWatchTimer) {
        if (flag() != 1) {
            set_timer(kWatchTimer, n_.watch_frames);
            return;
        }
        blackbox(0, 1, 0, 0, 0, 0, 0, 0);
        flag() = 0;
        refilling_ = true;
        // With a full stock of 10 and 7 left, 3 items go out, and the tick that sends the third
        // also destroys the offer. A stock already full sends nothing and ends at the first tick.
        needed_ = n_.full_stock - stock();
        set_timer(kRefillTimer, 1);
    } else if (k == kRefillTimer) {
        if (needed_ > 0) {
            send_item();
            --needed_;
        }
        if (needed_ > 0)
            set_timer(kRefillTimer, n_.item_frames);
        else
            destroy();
    }
}

}  // namespace kv
