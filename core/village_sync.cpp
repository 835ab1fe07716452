/*
 * Builds the form values for the game's server requests from the shared GameState and posts them.
 * A village text picks both the upload's path and the number on its keys; upload_body and
 * save_send_player_info use the same two helpers, so the text and the post agree. The requests
 * that return a handle leave the reply to the caller.
 */
#include "core/village_sync.hpp"

#include "core/game_state.hpp"
#include "engine/core/game.hpp"
#include "protocol/base64.hpp"

namespace kv {

// The main village is the empty text and maps to number 1 in the path. The text "1" itself, like
// "5", gives an empty path, which the callers take as nothing to send.
std::string upload_path(const std::string& village) {
    if (village.empty()) return "Player/sendVillage1Info.php";
    if (village == "2" || village == "3" || village == "4")
        return "Player/sendVillage" + village + "Info.php";
    return "";
}

namespace {
RequestValues upload_values(const std::string& village) {
    const GameState& s = gs();
    // The number ends the keys of the village's own values: "3" gives pop3, sp3, w3, t3 and
    // level3. The values come from the same GameState fields for every village, so the state must
    // already hold the village named.
    std::string n = village.empty() ? "1" : village;
    RequestValues v{
        {"name", s.name},
        {"pid", s.PlayerId},
        {"gold", std::to_string(s.money)},
        {"pop" + n, std::to_string(s.population)},
        {"sp" + n, std::to_string(s.recruit_spearman)},
        {"w" + n, std::to_string(s.wall)},
        {"t" + n, std::to_string(s.TowerLevel)},
        {"level" + n, std::to_string(s.lvl)},
        {"vers", kClientVersion},
        {"ip", s.ipaddress},
        {"house", std::to_string(s.house)},
        {"pitch", std::to_string(s.pitch)},
    };
    // These three go with the main village alone. Mind the names: arrow_left is sent as arrows,
    // and arrow as bow.
    if (village.empty()) {
        v["arrows"] = std::to_string(s.arrow_left);
        v["shield"] = std::to_string(s.shield);
        v["bow"] = std::to_string(s.arrow);
    }
    return v;
}
}  // namespace

std::string upload_body(const std::string& village) {
    std::string path = upload_path(village);
    return path.empty() ? "" : request_body(path, upload_values(village));
}

RequestHandle save_send_player_info(const std::string& village) {
    RequestHandle h;
    std::string path = upload_path(village);
    if (!path.empty()) h = post_request(path, upload_values(village));
    const GameState& s = gs();
    // Independent of the upload: the text "5" posts no village but still sends the score. The
    // returned handle covers the upload alone.
    if (!s.name.empty() && !s.PlayerId.empty()) send_score(s.name, s.military_points, s.PlayerId);
    return h;
}

void send_score(const std::string& name, long long points, const std::string& player_id) {
    // The name goes out twice, as Base64 under name and as plain text under realname.
    post_request("addscore.php", {{"name", proto::base64_encode(name)},
                                  {"score", std::to_string(points)},
                                  {"playerid", player_id},
                                  {"realname", name}});
}

RequestHandle scr_get_village_value(int n) {
    const GameState& s = gs();
    return post_request(
        "Player/getPlayerVillage.php",
        {{"pid", s.PlayerId}, {"pvn", std::to_string(n)}, {"collect", std::to_string(s.goldtime)}});
}

RequestHandle blackbox(int pranking, int aftervid, int befvid, int map, int inbox, int info, int battles,
                       int gotov) {
    const GameState& s = gs();
    eng::Game* g = eng::Game::current();
    // With no current game or no OS service this is false, and the ping then reports Windows.
    bool phone = g && g->services().os && g->services().os->kind() == eng::OsKind::Phone;
    // Any nonzero value counts as set, so 5 is sent as "1".
    auto flag = [](int f) { return std::string(f ? "1" : "0"); };
    return post_request("Info/pBlackbox.php", {{"name", s.name},
                                               {"platform", phone ? "Android" : "Windows"},
                                               {"quest", std::to_string(s.task)},
                                               {"pid", s.PlayerId},
                                               {"pranking", flag(pranking)},
                                               {"aftervid", flag(aftervid)},
                                               {"befvid", flag(befvid)},
                                               {"map", flag(map)},
                                               {"inbox", flag(inbox)},
                                               {"info", flag(info)},
                                               {"battles", flag(battles)},
                                               {"gotov", flag(gotov)}});
}

}  // namespace kv
