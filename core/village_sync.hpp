// The state upload and download, the score upload and the usage ping.
#pragma once

#include <string>

#include "core/server_request.hpp"

namespace kv {

// The client version sent by every upload and by the version check.
inline constexpr const char* kClientVersion = "1.1..94";

// Posts the current village's state for village "" (the main village), "2", "3" or "4"; any other
// text posts nothing. Then sends the score when the warrior name and the player id are both set.
// Returns the upload's handle (unset when nothing was posted).
RequestHandle save_send_player_info(const std::string& village);

// The upload's path and body for a village text (empty path for a village that does not exist).
std::string upload_path(const std::string& village);
std::string upload_body(const std::string& village);

// Posts the warrior name (Base64) and the Military Points for the rankings; the reply is not read.
void send_score(const std::string& name, long long points, const std::string& player_id);

// Posts the download request for VillageNumber n, collecting the gold mine when goldtime is -1.
RequestHandle scr_get_village_value(int n);

// The usage ping: exactly one of the eight flags is 1.
RequestHandle blackbox(int pranking, int aftervid, int befvid, int map, int inbox, int info, int battles,
                       int gotov);

}  // namespace kv
