// The march lists the world map draws: every march between two points (Map/getAllAttacks.php) and a
// castle's armies (Map/Castle/getCastle<N>Attacks.php), "~" between records and "|" between fields, and
// the little army both draw at a march's present place.
#pragma once

#include <string>
#include <vector>

#include "protocol/march_progress.hpp"

namespace kv {

struct MapMarchRecord {
    long long sx = 0, sy = 0, ex = 0, ey = 0;
    long long left = 0;  // time left
};

struct CastleMarchRecord {
    long long tx = 0, ty = 0;
    long long left = 0;
};

// Records of at least six fields (the fifth unread, any after the sixth ignored); a shorter one, or one
// whose coordinates or time left are not whole numbers, is left out.
std::vector<MapMarchRecord> read_map_marches(const std::string& text);
// Records of exactly four fields (the third unread); any other, or one with a field 1, 2 or 4 that is
// not a whole number, is left out.
std::vector<CastleMarchRecord> read_castle_marches(const std::string& text);

// Four copies of a frame at half size around a march's present place.
void draw_march_army(int sprite, int frame, proto::MarchPlace at);

}  // namespace kv
