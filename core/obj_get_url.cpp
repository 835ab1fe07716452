#include "core/obj_get_url.hpp"

#include "core/client_config.hpp"
#include "core/device_key.hpp"
#include "core/game_state.hpp"
#include "core/obj_waiting.hpp"

namespace kv {

void set_server_link(const std::string& base) {
    gs().link = trim_base_address(base);
    hand_device_key_to_transport();
}

void obj_get_url::on_create() {
    ShowWaiting("yes");
    getUrl = post_request_to(cfg().default_server, "getKorvandelURL.php", {});
}

void obj_get_url::on_http(const eng::HttpReply& r) {
    if (!getUrl.is(r)) return;
    getUrl.clear();
    JsonReplyResult res = read_json_reply(r.status == 0 ? r.text : "");
    if (res.kind == JsonReply::Ok) {
        // Only a web address may replace the default; anything else keeps the built-in one.
        auto url = json_text(res.map, "kv_url");
        if (url && is_web_address(*url) && url->find_first_of("?#") == std::string::npos)
            set_server_link(*url);
        set_timer(0, 1);
        return;
    }
    // No usable answer: go on with the default address rather than lock the start screen.
    ShowWaiting("no");
}

void obj_get_url::on_timer(int k) {
    if (k != 0) return;
    ShowWaiting("no");
    destroy();
}

}  // namespace kv
