/*
 * Builds and sends the server requests and reads the replies. The post_request overloads all end
 * in post_request_to, which joins the address, has request_body fill in the endpoint's keys and
 * wraps the transport's id in a handle. Without a transport an unset handle comes back, which
 * matches no reply. On the way back, read_json_reply sorts a text into its kinds, and json_whole
 * and json_text pick single keys from the decoded map.
 */
#include "core/server_request.hpp"

#include "core/client_config.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"
#include "protocol/form.hpp"

namespace kv {

std::string request_url(const std::string& path) {
    return gs().link + "/Korvandel/" + path;
}

std::string request_body(const std::string& path, const RequestValues& values) {
    const proto::Endpoint* ep = proto::find_endpoint(path);
    // Every caller names a path of the table; an unknown one still carries the token.
    if (!ep) return "hash=" + proto::url_encode(cfg().request_token);
    return proto::build_body(*ep, values, cfg().request_token);
}

namespace {
eng::Transport* transport() {
    eng::Game* g = eng::Game::current();
    return g ? g->services().http : nullptr;
}
RequestHandle handle_of(int id) {
    RequestHandle h;
    h.id = id;
    h.set = true;
    return h;
}
}  // namespace

RequestHandle post_request_to(const std::string& base, const std::string& path, const RequestValues& values) {
    eng::Transport* t = transport();
    if (!t) return {};
    return handle_of(t->post(base + "/Korvandel/" + path, request_body(path, values)));
}

RequestHandle post_request(const std::string& path, const RequestValues& values) {
    // The link is read at each call, so a changed address applies from the next request on.
    return post_request_to(gs().link, path, values);
}

RequestHandle post_request(proto::Ep ep, const RequestValues& values) {
    return post_request(std::string(proto::endpoint(ep).path), values);
}

RequestHandle get_request(const std::string& url) {
    eng::Transport* t = transport();
    if (!t) return {};
    return handle_of(t->get(url));
}

void note_ledger_mark(const proto::JsonMap& download) {
    eng::Transport* t = transport();
    auto mark = json_whole(download, "lg");
    // A download without a usable mark leaves the header as an earlier one set it; 0 is a valid
    // mark.
    if (t && mark && *mark >= 0) t->set_server_header(kLedgerHeader, std::to_string(*mark));
}

bool is_no_connection(const std::string& text) {
    return text.empty() || text == "IOException";
}

bool has_json_ok_mark(const std::string& text) {
    // The match is exact: a reply with a blank after the colon does not count as OK.
    return text.find(kJsonOkMark) != std::string::npos;
}

JsonReplyResult read_json_reply(const std::string& text) {
    JsonReplyResult r;
    if (!has_json_ok_mark(text)) return r;
    // Set before decoding, so a text that holds the mark but fails to decode returns as NotOk with
    // an empty map.
    r.kind = JsonReply::NotOk;
    auto m = proto::json_decode(text);
    if (!m) return r;
    r.map = std::move(*m);
    auto it = r.map.find("resp");
    // The mark may stand anywhere in the text, so the decoded resp is checked as well.
    if (it != r.map.end() && it->second.text == "OK") r.kind = JsonReply::Ok;
    return r;
}

std::optional<long long> json_whole(const proto::JsonMap& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second.whole();
}

std::optional<std::string> json_text(const proto::JsonMap& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second.text;
}

}  // namespace kv
