/*
 * Holds the table of server endpoints and builds request bodies from it. make_table writes the
 * rows, each with its path, its keys in sending order, the kind of reply and the text of a
 * refusal; Index adds lookups by Ep and by path. index() builds all of it once, on first use, so
 * endpoints, endpoint and find_endpoint give out references and pointers into one shared table
 * that is not changed afterwards. A caller picks an Endpoint and passes it to build_body with its
 * values and token.
 */
#include "protocol/endpoints.hpp"

#include <stdexcept>
#include <unordered_map>

#include "protocol/form.hpp"

namespace proto {

namespace {

using R = ReplyKind;
// The usual refusal where a reply is read as a word, a record or a list. Rows whose reader would
// take it for content carry a text of their own instead.
constexpr std::string_view NOK = "NOK";

// The order of the rows is free, since Index files each one by its id. Ids must be distinct and
// run from 0 without a gap, and no two rows may share a path, or building the Index throws. The
// order of keys inside a row does matter: build_body sends them as they stand.
std::vector<Endpoint> make_table() {
    const std::string_view J = kJsonRefusal;
    // A key with a second string has a fixed value, which build_body sends in place of anything
    // the caller gives: rId always goes out as 1.
    std::vector<Endpoint> t = {
        // Start-up and account.
        {Ep::getKorvandelURL, "getKorvandelURL.php", {{"hash"}}, R::JsonOk, J},
        {Ep::getupdateid,
         "/Player/getupdateid.php",
         {{"id", "version"}, {"value"}, {"hash"}},
         R::CodeWord,
         NOK},
        {Ep::sendVillage1Info,
         "Player/sendVillage1Info.php",
         {{"name"},
          {"pid"},
          {"gold"},
          {"pop1"},
          {"sp1"},
          {"w1"},
          {"t1"},
          {"level1"},
          {"vers"},
          {"ip"},
          {"house"},
          {"pitch"},
          {"hash"},
          {"arrows"},
          {"shield"},
          {"bow"}},
         R::JsonOk,
         J,
         "pid"},
        {Ep::getPlayerVillage,
         "Player/getPlayerVillage.php",
         {{"pid"}, {"pvn"}, {"collect"}, {"hash"}},
         R::JsonOk,
         J,
         "pid"},
        {Ep::overridePlayer, "Player/overridePlayer.php", {{"email"}, {"hash"}}, R::JsonOk, J},
        {Ep::saveRegistration,
         "Player/saveRegistration.php",
         {{"email"}, {"pid"}, {"hash"}},
         R::JsonOk,
         J,
         "pid"},
        {Ep::updateDailyReward,
         "Player/updateDailyReward.php",
         {{"pid"}, {"hash"}},
         R::FireAndForget,
         J,
         "pid"},
        {Ep::addscore,
         "addscore.php",
         {{"name"}, {"score"}, {"playerid"}, {"realname"}, {"hash"}},
         R::FireAndForget,
         J,
         "playerid"},
        {Ep::addpush, "addpush.php", {{"reg_id"}, {"hash"}}, R::FireAndForget, J},
        {Ep::updatepush,
         "updatepush.php",
         {{"reg_id"}, {"name"}, {"playerid"}, {"hash"}},
         R::FireAndForget,
         J,
         "playerid"},
        {Ep::sendpush, "sendpush.php", {{"reg_id"}, {"hash"}}, R::FireAndForget, J},
        // Help and reports.
        {Ep::getPage, "Info/getPage.php", {{"pageId"}, {"hash"}}, R::SingleRecord, NOK},
        {Ep::sendQuestion,
         "Info/sendQuestion.php",
         {{"pid"}, {"name"}, {"text"}, {"hash"}},
         R::FireAndForget,
         J,
         "pid"},
        {Ep::pBlackbox,
         "Info/pBlackbox.php",
         {{"name"},
          {"platform"},
          {"quest"},
          {"pid"},
          {"pranking"},
          {"aftervid"},
          {"befvid"},
          {"map"},
          {"inbox"},
          {"info"},
          {"battles"},
          {"gotov"},
          {"hash"}},
         R::FireAndForget,
         J,
         "pid"},
        // "-1" is the client's "not counted".
        {Ep::battleResult,
         "Battle/battleResult.php",
         {{"battleID"}, {"populationLost"}, {"spearmenLost"}, {"hash"}},
         R::CodeWord,
         "-1"},
        // World map.
        {Ep::getNewVillage,
         "Village/getNewVillage.php",
         {{"pId"}, {"villageid"}, {"realm"}, {"hash"}},
         R::SingleRecord,
         NOK,
         "pId"},
        {Ep::getAllRP, "Village/getAllRP.php", {{"hash"}}, R::PipeCommaList, NOK},
        {Ep::getAllVillages,
         "Map/getAllVillages.php",
         {{"rId", "1"}, {"regionid"}, {"hash"}},
         R::PipeCommaList,
         NOK},
        {Ep::getVillageInfo, "Map/getVillageInfo.php", {{"vid"}, {"hash"}}, R::JsonOk, J},
        {Ep::getAllAttacks, "Map/getAllAttacks.php", {{"hash"}}, R::TildePipeList, NOK},
        {Ep::getCastle1Attacks, "Map/Castle/getCastle1Attacks.php", {{"hash"}}, R::TildePipeList, NOK},
        {Ep::getCastle2Attacks, "Map/Castle/getCastle2Attacks.php", {{"hash"}}, R::TildePipeList, NOK},
        {Ep::getCastle3Attacks, "Map/Castle/getCastle3Attacks.php", {{"hash"}}, R::TildePipeList, NOK},
        {Ep::getCastle4Attacks, "Map/Castle/getCastle4Attacks.php", {{"hash"}}, R::TildePipeList, NOK},
        // Army orders, marches and reports. "sendAttackNotOK" would tell the player a march is under way,
        // so a refusal is a word the client takes as neither answer.
        {Ep::sendAttack,
         "Battle/sendAttack.php",
         {{"attacking_pid"},
          {"defending_pid"},
          {"attack_army_sp"},
          {"a_village_nbr"},
          {"d_village_nbr"},
          {"realm"},
          {"distance"},
          {"hash"}},
         R::CodeWord,
         NOK,
         "attacking_pid"},
        // A list reader takes any other text for a list: "NOK" would hide the story text and clear an
        // armed defence, so refusals here look like "nothing to show".
        {Ep::checkAttacks,
         "Battle/checkAttacks.php",
         {{"pid"}, {"noExecute", "1+"}, {"hash"}},
         R::TildePipeList,
         "",
         "pid"},
        {Ep::executeBattle,
         "Battle/executeBattle.php",
         {{"battleId"}, {"realm"}, {"hash"}},
         R::FireAndForget,
         J},
        {Ep::recallAttack, "Battle/recallAttack.php", {{"battleId"}, {"realm"}, {"hash"}}, R::CodeWord, "0"},
        // Only an empty reply means "no report waits"; any other text would show the held report again.
        {Ep::checkNewBattles,
         "Battle/checkNewBattles.php",
         {{"playerid"}, {"realm"}, {"hash"}},
         R::BattleReport,
         "",
         "playerid"},
        {Ep::updateBattleSeen,
         "Battle/updateBattleSeen.php",
         {{"pId"}, {"battleId"}, {"hash"}},
         R::FireAndForget,
         J,
         "pId"},
        {Ep::getAllBattles,
         "Battle/getAllBattles.php",
         {{"realm"}, {"pageNbr"}, {"hash"}},
         R::TildePipeList,
         NOK},
        // Messages. "0" is the lists' "nothing to show"; "NOK" would be drawn as a conversation.
        {Ep::checkNewMessages,
         "Message/checkNewMessages.php",
         {{"pid"}, {"realm"}, {"hash"}},
         R::Count,
         "0",
         "pid"},
        {Ep::getRecentConversations,
         "Message/getRecentConversations.php",
         {{"pid"}, {"realm"}, {"hash"}},
         R::TildePipeTildeList,
         "0",
         "pid"},
        {Ep::getPlayerMessages67,
         "Message/getPlayerMessages67.php",
         {{"pid"}, {"otherPid"}, {"realm"}, {"hash"}},
         R::TildePipeTildeList,
         "0",
         "pid"},
        {Ep::sendMessage,
         "Message/sendMessage.php",
         {{"sender_id"}, {"receiver_id"}, {"realm"}, {"text_msg"}, {"hash"}},
         R::FireAndForget,
         J,
         "sender_id"},
        // Rankings.
        {Ep::getRankingMilitaryPts,
         "Ranking/getRankingMilitaryPts.php",
         {{"playerid"}, {"no_lines"}, {"hash"}},
         R::DashFieldList,
         NOK,
         "playerid"},
        {Ep::getRankingEmpirePts,
         "Ranking/getRankingEmpirePts.php",
         {{"playerid"}, {"no_lines"}, {"hash"}},
         R::DashFieldList,
         NOK,
         "playerid"},
        {Ep::getAllianceMilitaryPts,
         "Ranking/getAllianceMilitaryPts.php",
         {{"playerid"}, {"no_lines"}, {"hash"}},
         R::DashFieldList,
         NOK,
         "playerid"},
        {Ep::getAllianceEmpirePts,
         "Ranking/getAllianceEmpirePts.php",
         {{"playerid"}, {"no_lines"}, {"hash"}},
         R::DashFieldList,
         NOK,
         "playerid"},
        // Alliances.
        {Ep::getAllAlliancesR,
         "Alliance/getAllAlliancesR.php",
         {{"pid"}, {"hash"}},
         R::TildePipeList,
         NOK,
         "pid"},
        // A throw-out sends an empty pid: then the acting player is the key's own.
        {Ep::joinLeaveAlliance,
         "Alliance/joinLeaveAlliance.php",
         {{"pid"}, {"allianceId"}, {"joinLeaveFlag"}, {"position"}, {"hash"}},
         R::FireAndForget,
         J,
         "pid"},
        {Ep::getPositionAndNewPlayer,
         "Alliance/getPositionAndNewPlayer.php",
         {{"pid"}, {"hash"}},
         R::JsonOk,
         J,
         "pid"},
        // Its pid is the applicant; the acting leader is the key's player.
        {Ep::acceptNewPlayer,
         "Alliance/acceptNewPlayer.php",
         {{"pid"}, {"allianceId"}, {"flag"}, {"hash"}},
         R::FireAndForget,
         J},
        {Ep::getMyAllianceInfo, "Alliance/getMyAllianceInfo.php", {{"pid"}, {"hash"}}, R::JsonOk, J, "pid"},
        {Ep::donateGold, "Alliance/donateGold.php", {{"pid"}, {"gold"}, {"hash"}}, R::CodeWord, "0", "pid"},
        {Ep::withdrawGold, "Alliance/withdrawGold.php", {{"pid"}, {"gold"}, {"hash"}}, R::JsonOk, J, "pid"},
        {Ep::researchAlliancePlace,
         "Alliance/researchAlliancePlace.php",
         {{"pid"}, {"gold"}, {"hash"}},
         R::CodeWord,
         "0",
         "pid"},
        {Ep::checkAllianceNewMessages,
         "Alliance/checkAllianceNewMessages.php",
         {{"pid"}, {"realm"}, {"hash"}},
         R::Count,
         "0",
         "pid"},
        {Ep::getAllianceMessages,
         "Alliance/getAllianceMessages.php",
         {{"pid"}, {"realm"}, {"hash"}},
         R::TildePipeTildeList,
         "0",
         "pid"},
        {Ep::sendAllianceMessage,
         "Alliance/sendAllianceMessage.php",
         {{"sender_id"}, {"realm"}, {"text_msg"}, {"hash"}},
         R::FireAndForget,
         J,
         "sender_id"},
        // Wars.
        // "" is the list without wars; any other refusal would be drawn as a row.
        {Ep::getWars, "War/getWars.php", {{"hash"}}, R::TildePipeList, "", {}, true},
        {Ep::declareWar,
         "War/declareWar.php",
         {{"pid"}, {"id_alliance_def"}, {"hash"}},
         R::CodeWord,
         "RESULTNOK",
         "pid"},
    };
    // Villages 2 to 4 send the first thirteen keys with their own suffix, no arrows, shield or bow.
    auto colony = [&](Ep id, std::string_view path, std::string_view pop, std::string_view sp,
                      std::string_view w, std::string_view tw, std::string_view level) {
        // The row keeps string views, not copies, so the path and key names passed in must outlive
        // the table; literals do.
        t.push_back({id,
                     path,
                     {{"name"},
                      {"pid"},
                      {"gold"},
                      {pop},
                      {sp},
                      {w},
                      {tw},
                      {level},
                      {"vers"},
                      {"ip"},
                      {"house"},
                      {"pitch"},
                      {"hash"}},
                     R::JsonOk,
                     J,
                     "pid"});
    };
    // The five names follow village 1's order, with w ahead of t. They all have the same type, so
    // a swapped pair still compiles and shows only in the order of the keys sent.
    colony(Ep::sendVillage2Info, "Player/sendVillage2Info.php", "pop2", "sp2", "w2", "t2", "level2");
    colony(Ep::sendVillage3Info, "Player/sendVillage3Info.php", "pop3", "sp3", "w3", "t3", "level3");
    colony(Ep::sendVillage4Info, "Player/sendVillage4Info.php", "pop4", "sp4", "w4", "t4", "level4");
    return t;
}

// The table is complete before the constructor body takes pointers into it. It must not grow after
// that, because a vector that reallocates would leave by_id and by_path dangling. A copied Index
// would still point into the table of the one it was copied from.
struct Index {
    std::vector<Endpoint> table = make_table();
    std::vector<const Endpoint*> by_id;
    std::unordered_map<std::string_view, const Endpoint*> by_path;
    Index() {
        // Sized by the rows, not by the enum. As many distinct ids as there are places, all below
        // that count, fill every place, so no null is left after the loop. With three rows, ids 0,
        // 1 and 2 pass, while 0, 1 and 3 throw because 3 is out of range.
        by_id.assign(table.size(), nullptr);
        for (const Endpoint& e : table) {
            auto i = static_cast<std::size_t>(e.id);
            // The order of the tests counts: the range is checked before by_id is read, and
            // emplace, which inserts as it tests, runs last. Its second is false when the path is
            // already there.
            if (i >= by_id.size() || by_id[i] || !by_path.emplace(e.path, &e).second)
                throw std::logic_error("endpoint table: duplicate or stray entry");
            by_id[i] = &e;
        }
    }
};

const Index& index() {
    // A local static is built at the first call, and the language makes that build safe against
    // concurrent first calls. If the constructor throws, nothing is kept and the next call tries
    // again.
    static const Index idx;
    return idx;
}

}  // namespace

// Rows come in make_table's order, with the three colony uploads at the end, so a position here is
// not an Ep value.
const std::vector<Endpoint>& endpoints() {
    return index().table;
}

const Endpoint& endpoint(Ep id) {
    // at() throws std::out_of_range for an id past the last row. Within range the pointer is never
    // null, as the Index constructor has filled every place.
    return *index().by_id.at(static_cast<std::size_t>(id));
}

// Matches the path exactly as the table spells it, case and leading slash included: getupdateid is
// found only with its slash, the other rows only without one. An unknown path gives null, so the
// result needs a test before use.
const Endpoint* find_endpoint(std::string_view path) {
    const auto& m = index().by_path;
    auto it = m.find(path);
    return it == m.end() ? nullptr : it->second;
}

// Numbers start at 1 for the main village. Zero, negatives and anything above 4 have no upload and
// give nullopt, which the caller must rule out before asking for the endpoint.
std::optional<Ep> village_upload(int village_number) {
    switch (village_number) {
        case 1:
            return Ep::sendVillage1Info;
        case 2:
            return Ep::sendVillage2Info;
        case 3:
            return Ep::sendVillage3Info;
        case 4:
            return Ep::sendVillage4Info;
        default:
            return std::nullopt;
    }
}

// Gives the key's place in sending order, counting keys with a constant and hash as well. In
// getAllVillages rId is 0, regionid 1 and hash 2, while vid gives -1, which must not be used as an
// index.
int key_index(const Endpoint& ep, std::string_view key) {
    for (std::size_t i = 0; i < ep.keys.size(); ++i)
        if (ep.keys[i].name == key) return static_cast<int>(i);
    return -1;
}

// Walks the row's keys, not the caller's values, so every key is sent, in table order. One without
// a value goes out empty, as in "vid=", and values the row does not name are silently left out.
// getVillageInfo with vid 12 and token T gives "vid=12&hash=T".
std::string build_body(const Endpoint& ep, const std::map<std::string, std::string, std::less<>>& values,
                       std::string_view token) {
    std::string body;
    // Stands apart from the separators: with the flag set the body starts with '&' before the
    // first key.
    if (ep.leading_amp) body += '&';
    bool first = true;
    for (const Key& k : ep.keys) {
        // The separator goes in front of each key but the first, so the body never ends in '&'.
        if (!first) body += '&';
        first = false;
        // Names are written unencoded, so a name in the table must not need escaping.
        body += k.name;
        body += '=';
        if (k.has_constant()) {
            // Also written as it stands: the "1+" of noExecute keeps its plus sign. A constant
            // that needs escaping must be stored already escaped.
            body += k.constant;
        } else if (k.name == "hash") {
            // The token goes wherever the row places hash, which is not always last: village 1's
            // upload has arrows, shield and bow after it. An entry called hash among the values is
            // ignored.
            body += url_encode(std::string(token));
        } else if (auto it = values.find(k.name); it != values.end()) {
            // Encoding keeps an '&' or '=' typed into a message or a name from splitting the body.
            // The map's std::less<> lets find take the key's name without building a string for
            // it.
            body += url_encode(it->second);
        }
    }
    return body;
}

}  // namespace proto
