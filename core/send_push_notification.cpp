/*
 * Posts reg_id to the sendpush endpoint and drops the returned handle.
 */
#include "core/send_push_notification.hpp"

#include "core/game_state.hpp"
#include "core/server_request.hpp"

namespace kv {

void send_push_notification() {
    post_request(proto::Ep::sendpush, {{"reg_id", gs().reg_id}});
}

}  // namespace kv
