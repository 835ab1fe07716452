/*
 * Cuts the alliance replies into rows of text and turns single fields into what the screens show.
 * The alliance table and the wars part records with "~" and fields with "|", while the ranking
 * takes its records from ranking_records and parts their fields with "-". Missing fields are
 * filled with empty text and a malformed war becomes an unfilled row, so one bad record does not
 * stop the rest.
 */
#include "rivals/alliance_lists.hpp"

#include <algorithm>

#include "engine/core/text_parse.hpp"
#include "protocol/lists.hpp"
#include "rivals/ranking_lists.hpp"

namespace kv {

std::string alliance_name(int id) {
    static const char* const names[kAllianceCount] = {"Blue", "Red", "Green", "Purple", "Orange"};
    // Ids count from 1 and the array from 0, so id 5 reads names[4].
    return id >= 1 && id <= kAllianceCount ? names[id - 1] : "";
}

std::vector<std::vector<std::string>> read_alliance_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    // An empty reply still gives one row of 13 empty fields, because splitting with drop 0 keeps
    // the single empty piece.
    for (const std::string& record : proto::string_split("~", text, 0)) {
        if (int(rows.size()) == kAllianceCount) break;
        std::vector<std::string> fields = proto::string_split("|", record, 0);
        fields.resize(kAllianceFields);
        rows.push_back(std::move(fields));
    }
    return rows;
}

bool is_own_alliance(const std::vector<std::string>& row) {
    long long gold = -1;
    // The size test comes first, so a shorter row is answered with false before its treasury is
    // indexed.
    return int(row.size()) > kTreasuryField && eng::parse_int(eng::trim(row[kTreasuryField]), &gold) &&
           gold >= 0;
}

bool holds_member(const std::string& field) {
    return field.size() > 1;
}

std::vector<AllianceRankingRow> read_alliance_ranking(const std::string& reply) {
    std::vector<AllianceRankingRow> rows;
    for (const std::string& record : ranking_records(reply)) {
        std::vector<std::string> f = proto::string_split("-", record, 0);
        // Only pads: a record of two fields gets two empty ones, and a longer one keeps its
        // extras, which the next line leaves out.
        f.resize(std::max<std::size_t>(f.size(), 4));
        rows.push_back({f[0], f[1], f[2], f[3]});
    }
    return rows;
}

std::optional<eng::Colour> alliance_tag_colour(const std::string& tag) {
    if (tag == "red") return eng::make_colour(255, 0, 0);
    if (tag == "green") return eng::make_colour(0, 128, 0);
    if (tag == "orange") return eng::make_colour(255, 160, 64);
    if (tag == "purple") return eng::make_colour(128, 0, 128);
    if (tag == "blue") return eng::make_colour(0, 0, 255);
    return std::nullopt;
}

namespace {

constexpr int kWarFields = 8;

bool whole(const std::string& s, long long* n) {
    return eng::parse_int(s, n);
}

}  // namespace

std::vector<WarRow> read_wars(const std::string& reply) {
    std::vector<WarRow> rows;
    for (const std::string& record : proto::string_split("~", reply, 0)) {
        WarRow row;
        // Seven separators mean eight fields. Any other record still adds a row, so row numbers
        // stay in step with the records of the reply.
        if (proto::string_count("|", record) == kWarFields - 1) {
            std::vector<std::string> f = proto::string_split("|", record, 0);
            row = {true, f[0], f[1], f[2], f[3], f[4], f[5], war_time_left(f[6]), war_gold(f[7])};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string war_time_left(const std::string& minutes) {
    long long m = 0;
    if (!whole(minutes, &m)) return minutes;
    return std::to_string(m / 60) + ":" + std::to_string(m % 60);
}

std::string war_gold(const std::string& gold) {
    long long g = 0;
    if (!whole(gold, &g)) return gold;
    return std::to_string(g / 1000) + " K";
}

bool attacker_won(const WarRow& war) {
    long long a = 0, d = 0;
    // Compared as numbers, since as text "90" would beat "100".
    whole(war.attacker_points, &a);
    whole(war.defender_points, &d);
    return a > d;
}

}  // namespace kv
