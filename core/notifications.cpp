#include "core/notifications.hpp"

namespace kv {

void reset_resend_local_notification() {}

}  // namespace kv
