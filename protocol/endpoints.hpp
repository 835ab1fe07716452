// The one table of every server endpoint: path, body keys in wire order, reply kind and refusal.
// The client builds its bodies from it, the server routes and parses with it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proto {

// How the client reads a reply.
enum class ReplyKind {
    JsonOk,              // {"resp":"OK",...}, compact, "resp" first
    CodeWord,            // a short word compared whole, no newline
    FireAndForget,       // nobody reads it; we still answer {"resp":"OK"} / {"resp":"NOK"}
    SingleRecord,        // "a|b": read only when it holds a "|"
    PipeCommaList,       // records "|", fields ","
    TildePipeList,       // records "~", fields "|"
    TildePipeTildeList,  // records "~|~", fields "|~|"
    DashFieldList,       // records ended by "|", fields "-"
    Count,               // a whole number as text
    BattleReport,        // "<id>||<report>", empty when none waits
    Text,                // plain text (the IP echo)
};

// Every endpoint, named after its path.
enum class Ep {
    getKorvandelURL,
    getupdateid,
    sendVillage1Info,
    sendVillage2Info,
    sendVillage3Info,
    sendVillage4Info,
    getPlayerVillage,
    overridePlayer,
    saveRegistration,
    updateDailyReward,
    addscore,
    addpush,
    updatepush,
    sendpush,
    getPage,
    sendQuestion,
    pBlackbox,
    battleResult,
    getNewVillage,
    getAllRP,
    getAllVillages,
    getVillageInfo,
    getAllAttacks,
    getCastle1Attacks,
    getCastle2Attacks,
    getCastle3Attacks,
    getCastle4Attacks,
    sendAttack,
    checkAttacks,
    executeBattle,
    recallAttack,
    checkNewBattles,
    updateBattleSeen,
    getAllBattles,
    checkNewMessages,
    getRecentConversations,
    getPlayerMessages67,
    sendMessage,
    getRankingMilitaryPts,
    getRankingEmpirePts,
    getAllianceMilitaryPts,
    getAllianceEmpirePts,
    getAllAlliancesR,
    joinLeaveAlliance,
    getPositionAndNewPlayer,
    acceptNewPlayer,
    getMyAllianceInfo,
    donateGold,
    withdrawGold,
    researchAlliancePlace,
    checkAllianceNewMessages,
    getAllianceMessages,
    sendAllianceMessage,
    getWars,
    declareWar,
};

// One body key. A key with a constant is always sent with that value as it stands (not encoded).
struct Key {
    std::string_view name;
    std::string_view constant = {};
    bool has_constant() const { return !constant.empty(); }
};

struct Endpoint {
    Ep id;
    // After "/Korvandel/", exactly as the client sends it (the version check keeps its leading "/").
    std::string_view path;
    // Wire order; "hash" stands where the token goes.
    std::vector<Key> keys;
    ReplyKind reply;
    // What a refused request gets: a text the client never takes as acceptance.
    std::string_view refusal;
    // The key that names the acting player (checked against the device key); empty when none does.
    std::string_view actor = {};
    // The body starts with "&" (the wars list sends "&hash=<token>").
    bool leading_amp = false;
};

// The prefix every path is sent under.
inline constexpr std::string_view kPathPrefix = "/Korvandel/";
// Refusal of every JSON endpoint.
inline constexpr std::string_view kJsonRefusal = R"({"resp":"NOK"})";
// The download's refusal when the id belongs to another device: still a refusal to every reader, and
// the sign for a guest that never had a download to make itself a new id.
inline constexpr std::string_view kTakenRefusal = R"({"resp":"NOK","why":"taken"})";

const std::vector<Endpoint>& endpoints();
const Endpoint& endpoint(Ep id);
// By path after "/Korvandel/" as sent; nullptr for an unknown path.
const Endpoint* find_endpoint(std::string_view path);
// The upload endpoint of village 1 to 4; nullopt for any other number.
std::optional<Ep> village_upload(int village_number);

// Index of a key in the endpoint's wire order; -1 when the endpoint has no such key.
int key_index(const Endpoint& ep, std::string_view key);

// Builds a request body: each key in wire order as key=value joined by "&", values percent-encoded
// (constants as they stand), the token where "hash" stands. A key missing from values is sent empty.
std::string build_body(const Endpoint& ep, const std::map<std::string, std::string, std::less<>>& values,
                       std::string_view token);

}  // namespace proto
