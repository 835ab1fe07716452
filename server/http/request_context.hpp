// What a handler gets: the parsed body, the caller's key and the server's shared parts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/endpoints.hpp"
#include "server/clock.hpp"
#include "server/config.hpp"
#include "server/http/identity.hpp"
#include "server/http/rivals_state.hpp"
#include "server/mail/mailer.hpp"
#include "server/rules/help_pages.hpp"
#include "server/rules/version_policy.hpp"
#include "server/storage/storage.hpp"

namespace kvs {

// The parts every handler may use; owned by the GameServer.
struct ServerParts {
    const ServerConfig& cfg;
    const Clock& clock;
    Storage& storage;
    Mailer& mailer;
    const HelpPages& pages;
    const VersionPolicy& versions;
    std::string public_url;
    std::shared_ptr<RivalsState> rivals = std::make_shared<RivalsState>();
};

struct Reply {
    std::string body;
    int status = 200;
};

struct RequestContext {
    ServerParts& server;
    const proto::Endpoint& ep;
    std::map<std::string, std::string> form;
    CallerKey key;
    std::int64_t now_ms = 0;
    std::string peer;  // the caller's address as the socket sees it
    // The ledger number of the client's latest download (header X-Korvandel-Ledger), when sent.
    std::optional<std::int64_t> ledger_mark;

    // The value of a body key; "" when the body lacks it.
    const std::string& get(const std::string& k) const;
    bool has(const std::string& k) const { return form.count(k) != 0; }
    Reply refuse() const { return Reply{std::string(ep.refusal)}; }
    bool keyed() const { return key.state == CallerKey::State::Valid; }
};

using Handler = std::function<Reply(RequestContext&)>;
using HandlerTable = std::unordered_map<proto::Ep, Handler>;

// Inside a write transaction: may the caller act as player pid? A pid nobody has used yet becomes
// the caller's, as a new player with the default main village (unless the key brought in too many).
// Returns the player when the caller may act as it.
std::optional<PlayerRecord> act_as(RequestContext& ctx, StorageTx& tx, std::string_view pid);
// The same without creating anyone, for read-only transactions: nullopt also for an unknown pid.
std::optional<PlayerRecord> existing_player_of(RequestContext& ctx, StorageTx& tx, std::string_view pid);
// Inside a write transaction: the existing player pid when the caller may act as it, noted as the
// key's current player and as seen now.
std::optional<PlayerRecord> acting_player(RequestContext& ctx, StorageTx& tx, std::string_view pid);
// True when acting_player would note nothing new about p, so a reader may answer from a snapshot.
bool is_noted(RequestContext& ctx, StorageTx& tx, const PlayerRecord& p);
// For the requests that name no player: the key's current player (the one its latest accepted
// request named, else its newest binding).
std::optional<PlayerRecord> key_player(RequestContext& ctx, StorageTx& tx);

// The window of max_new_players_per_address.
inline constexpr std::int64_t kNewPlayerWindowMs = 3'600'000;

// The id is somebody else's: it exists and this key is not bound to it.
bool taken_by_others(RequestContext& ctx, StorageTx& tx, std::string_view pid);
// A download's refusal for an id bound to other keys only (proto::kTakenRefusal).
Reply taken_reply();

// {"resp":"OK"}, the acknowledgement of every upload and report.
Reply ok_reply();
// Compact, in insertion order so "resp" leads; stored texts are checked, but a stray byte must
// never throw inside a handler.
std::string compact_json(const nlohmann::ordered_json& j);

// The handlers of each area register themselves here.
void add_village_handlers(HandlerTable& t);
void add_account_handlers(HandlerTable& t);
void add_info_handlers(HandlerTable& t);
void add_message_handlers(HandlerTable& t);
void add_ranking_handlers(HandlerTable& t);
void add_alliance_handlers(HandlerTable& t);
void add_board_handlers(HandlerTable& t);
void add_war_handlers(HandlerTable& t);
void add_map_handlers(HandlerTable& t);
void add_march_handlers(HandlerTable& t);
void add_report_handlers(HandlerTable& t);

// Where a mailed log-in link points (a GET with ?token=...); not a game endpoint.
inline constexpr std::string_view kConfirmLoginPath = "/Korvandel/Player/confirmLogin.php";

// The page a mailed log-in link opens (a GET): a button that confirms. Mail scanners fetch links, so
// opening one binds nothing.
Reply confirm_login_page(ServerParts& s, std::string_view token);
// The button's POST: binds the link's device key to its player once.
Reply confirm_login(ServerParts& s, std::string_view token);

}  // namespace kvs
