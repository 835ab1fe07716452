// Which requests may carry the device key: only those to the game server.
#pragma once

#include <string>

namespace eng {

// True when url lies under server_prefix. The prefix must end where the URL's host or path does, so a
// prefix "http://a:80" does not match "http://a:8080/" or "http://a:80@b/".
bool goes_to_server(const std::string& url, const std::string& server_prefix);

}  // namespace eng
