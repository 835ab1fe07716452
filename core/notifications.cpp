/*
 * Replaces the pending gold-mine reminders with a fresh series counted from now, and does nothing
 * without a notification service.
 */
#include "core/notifications.hpp"

#include <ctime>

#include "core/game_state.hpp"
#include "engine/core/game.hpp"

namespace kv {

void reset_resend_local_notification() {
    if (!gs().village.empty()) return;
    eng::Game* g = eng::Game::current();
    eng::Notifications* book = g ? g->services().notifications : nullptr;
    if (!book) return;
    for (const eng::Notification& n : book->list(kGoldMineTag))
        if (n.tag == kGoldMineTag) book->cancel(n.id);
    // Falls back to the system time when the game has no clock service.
    const std::int64_t now =
        g->services().clock ? g->services().clock->now() : std::int64_t(std::time(nullptr));
    for (int factor : kGoldMineFactors) {
        eng::Notification n;
        n.tag = kGoldMineTag;
        n.title = kNotificationTitle;
        n.text = kGoldMineText;
        // Factors count from now, not from the previous reminder: factor 3 falls due 45 hours
        // ahead.
        n.due = now + kGoldMineFullSeconds * factor;
        book->schedule(n);
    }
}

}  // namespace kv
