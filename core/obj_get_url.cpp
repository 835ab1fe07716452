#include "core/obj_get_url.hpp"

#include "core/client_config.hpp"
#include "core/device_key.hpp"
#include "core/game_state.hpp"
#include "core/obj_checkupdate.hpp"
#include "core/obj_waiting.hpp"
#include "engine/core/game.hpp"

namespace kv {

void set_server_link(const std::string& base) {
    gs().link = trim_base_address(base);
    // The key goes only to the game server, so it has to follow the server to its new address.
    hand_device_key_to_transport();
}

bool is_server_address(const std::string& url) {
    return is_web_address(url) && url.find_first_of("?#") == std::string::npos;
}

void obj_get_url::on_create() {
    ShowWaiting("yes");
    getUrl = post_request_to(cfg().default_server, "getKorvandelURL.php", {});
    // Nothing to ask with: go on with the default address, as after a failed lookup.
    if (!getUrl.set) set_timer(0, 1);
}

void obj_get_url::on_http(const eng::HttpReply& r) {
    if (!getUrl.is(r)) return;
    getUrl.clear();
    JsonReplyResult res = read_json_reply(r.status == 0 ? r.text : "");
    if (res.kind == JsonReply::Ok) {
        auto url = json_text(res.map, "kv_url");
        if (url && is_server_address(*url)) set_server_link(*url);
    } else {
        // No usable answer: the default address stays, and the start screen is unlocked now.
        ShowWaiting("no");
    }
    set_timer(0, 1);
}

void obj_get_url::on_timer(int k) {
    if (k != 0) return;
    ShowWaiting("no");
    game().create<obj_checkupdate>(0, 0);
    destroy();
}

}  // namespace kv
