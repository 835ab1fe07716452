// The readers of the message, ranking, alliance, war, region, march (list, map, castle) and battle list
// replies and of the battle reports on any text, and the cleaning of a typed message: what it sends can never
// cut a record or a field of the lists it comes back in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "map/map_marches.hpp"
#include "map/map_region.hpp"
#include "map/obj_castle.hpp"
#include "map/village_list.hpp"
#include "rivals/alliance_lists.hpp"
#include "rivals/message_lists.hpp"
#include "rivals/obj_battle_history.hpp"
#include "rivals/obj_check_attacks.hpp"
#include "rivals/obj_get_all_battles.hpp"
#include "rivals/ranking_lists.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (kv::read_conversations(text).size() > std::size_t(kv::kMaxConversations)) std::abort();
    kv::read_messages(text);
    kv::unread_badge_count(text);
    kv::last_message_caption(text);
    const std::string sent = kv::message_text_for_sending(text);
    if (sent.find("~|~") != std::string::npos || sent.find("|~|") != std::string::npos) std::abort();
    kv::ranking_records(text);
    kv::RankingPages pages = kv::split_ranking_pages(text);
    kv::read_ranking_page(pages.page1);
    kv::read_ranking_page(pages.page2);
    kv::read_ranking_page(text);

    const auto rows = kv::read_alliance_rows(text);
    if (rows.size() > std::size_t(kv::kAllianceCount)) std::abort();
    for (const auto& row : rows) {
        if (row.size() != std::size_t(kv::kAllianceFields)) std::abort();
        kv::is_own_alliance(row);
        for (const std::string& field : row) kv::holds_member(field);
    }
    for (const kv::AllianceRankingRow& r : kv::read_alliance_ranking(text)) kv::alliance_tag_colour(r.tag);
    for (const kv::WarRow& war : kv::read_wars(text)) {
        kv::war_time_left(war.time_left);
        kv::war_gold(war.gold);
        kv::attacker_won(war);
    }
    kv::war_time_left(text);
    kv::war_gold(text);

    const kv::VillageList list = kv::read_village_list(text);
    if (list.usable != (text.find('|') != std::string::npos)) std::abort();
    for (const kv::VillageListRecord& v : list.villages) {
        if (kv::is_house_vid(v.vid)) std::abort();
        kv::map_region(v.x, v.y);
        kv::slot_in_region(v.vid, kv::map_region(v.x, v.y));
    }
    for (const kv::SkeletonHouseRecord& h : list.houses)
        if (!kv::is_house_vid(h.vid)) std::abort();
    // The map's marches and the castles' armies, each drawn at its present place.
    for (const kv::MapMarchRecord& m : kv::read_map_marches(text))
        proto::MarchProgress(double(m.sx), double(m.sy), double(m.ex), double(m.ey), double(m.left));
    for (int n = 1; n <= 4; ++n) {
        const kv::CastlePlace c = kv::castle_place(n);
        for (const kv::CastleMarchRecord& m : kv::read_castle_marches(text))
            proto::MarchProgress(c.x, c.y, double(m.tx), double(m.ty), double(m.left));
    }

    for (int village = 1; village <= 4; ++village) {
        const kv::MarchListReading marches = kv::read_march_list(text, village);
        if (marches.armed >= int(marches.rows.size())) std::abort();
    }
    kv::current_village_number(text);
    for (const kv::BattleListRow& b : kv::read_battle_page(text)) {
        b.attacker_won();
        b.concerns(b.f[7]);
    }
    kv::battle_report(text);
    return 0;
}
