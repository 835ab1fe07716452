// Readers of the alliance replies: the five-alliance table and the names of the five alliances.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace kv {

inline constexpr int kAllianceCount = 5;
inline constexpr int kAllianceFields = 13;  // id, free places, treasury, ten member places
inline constexpr int kMemberPlaces = 10;
inline constexpr int kFreePlacesField = 1, kTreasuryField = 2, kFirstMemberField = 3;

// "Blue" .. "Orange" for the ids 1 to 5; "" for any other.
std::string alliance_name(int id);

// The rows of an alliance table reply: one per "~" piece (empty pieces kept), at most five, each
// exactly 13 fields (missing ones empty, extra ones dropped).
std::vector<std::vector<std::string>> read_alliance_rows(const std::string& text);

// A row's treasury 0 or more marks the player's own alliance; a field that is no number marks none.
bool is_own_alliance(const std::vector<std::string>& row);
// A member place holds a name when its text is longer than one character.
bool holds_member(const std::string& field);

// One record of an alliance ranking: the name plain, the tag the alliance's colour word.
struct AllianceRankingRow {
    std::string rank, name, points, tag;
};
std::vector<AllianceRankingRow> read_alliance_ranking(const std::string& reply);
// The row colour of a colour word; nullopt for any other tag (the row keeps the colour above it).
std::optional<eng::Colour> alliance_tag_colour(const std::string& tag);

// One war of the wars reply as its table shows it; a record without exactly 8 fields fills no cell.
struct WarRow {
    bool filled = false;
    std::string status, attacker, attacker_points, defender, defender_points, start, time_left, gold;
};
std::vector<WarRow> read_wars(const std::string& reply);
// Minutes as hours ":" minutes, both cut toward zero and unpadded (125 "2:5", -90 "-1:-30"); a field
// that is no whole number is shown as sent.
std::string war_time_left(const std::string& minutes);
// Gold in whole thousands and " K" (200000 "200 K", 999 "0 K"); a field that is no whole number as sent.
std::string war_gold(const std::string& gold);
// A finished war's winner mark goes to the attacker only when his points are greater.
bool attacker_won(const WarRow& war);

}  // namespace kv
