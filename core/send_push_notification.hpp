// Asks the server to send a push message to this device.
#pragma once

namespace kv {

// Posts the device's push id; nobody reads the reply.
void send_push_notification();

}  // namespace kv
