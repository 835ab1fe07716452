// Local notifications of the gold mine.
#pragma once

namespace kv {

// Plans the gold-mine notifications anew. Stand-in: the schedule lands with the notifications.
void reset_resend_local_notification();

}  // namespace kv
