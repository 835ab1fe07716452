// The request convention: addresses, bodies in wire order, request handles and the reply kinds.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/types.hpp"
#include "protocol/endpoints.hpp"
#include "protocol/json.hpp"

namespace kv {

// Values of one request body by key; the key order comes from the endpoint table.
using RequestValues = std::map<std::string, std::string, std::less<>>;

// The handle of a posting object's latest request: posting again replaces it, so only the reply to
// the latest one is recognised.
struct RequestHandle {
    int id = 0;
    bool set = false;
    // The reply belongs to this request (any status).
    bool is(const eng::HttpReply& r) const { return set && r.handle == id; }
    // The reply belongs to this request and completed.
    bool ok(const eng::HttpReply& r) const { return is(r) && r.status == 0; }
    void clear() { set = false; }
};

// `link` + "/Korvandel/" + path (the path as the table spells it, double slash included).
std::string request_url(const std::string& path);

// The body for an endpoint of the table: keys in wire order, values percent-encoded, the request token
// where "hash" stands; a key without a value is sent empty.
std::string request_body(const std::string& path, const RequestValues& values);

// Posts to an endpoint of the table and returns the handle (the caller keeps it in its own field).
RequestHandle post_request(const std::string& path, const RequestValues& values);
RequestHandle post_request(proto::Ep ep, const RequestValues& values);
// Same, to a whole base address instead of `link` (the address lookup asks the default server).
RequestHandle post_request_to(const std::string& base, const std::string& path, const RequestValues& values);
// A plain GET outside the convention (the address echo).
RequestHandle get_request(const std::string& url);

// The header that carries the ledger number of the latest download back with every request, so the
// server knows which of its own changes an upload built before that download still lacks.
inline constexpr const char* kLedgerHeader = "X-Korvandel-Ledger";
// Keeps the download's "lg" (when it has a whole one of at least 0) for the requests that follow.
void note_ledger_mark(const proto::JsonMap& download);

// NoConnectionReply: the whole text is "IOException" or empty.
bool is_no_connection(const std::string& text);
// What a screen that waits for the server tells the player when it cannot get through.
inline constexpr const char* kNoConnectionText = "Please check your internet connection...";

// The substring a JsonOkReply must hold before it is decoded (no blanks inside).
inline constexpr const char* kJsonOkMark = "{\"resp\":\"OK\"";
bool has_json_ok_mark(const std::string& text);

// How a JsonOkReply reader sees a reply text.
enum class JsonReply {
    NotJson,  // lacks the mark (a NoConnectionReply included): never decoded
    NotOk,    // holds the mark but does not decode, or its resp is not "OK"
    Ok,
};
struct JsonReplyResult {
    JsonReply kind = JsonReply::NotJson;
    proto::JsonMap map;  // filled for NotOk (when it decoded) and Ok
};
JsonReplyResult read_json_reply(const std::string& text);

// A whole number from a decoded key; nullopt when absent or not a number.
std::optional<long long> json_whole(const proto::JsonMap& m, const std::string& key);
// A key's text; nullopt when absent.
std::optional<std::string> json_text(const proto::JsonMap& m, const std::string& key);

}  // namespace kv
