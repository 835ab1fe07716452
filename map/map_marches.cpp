/*
 * Reads the two march list formats into records and draws the army that stands for a march. A bad
 * record is skipped on its own, so the rest of the list still counts, and an empty result is a
 * normal one.
 */
#include "map/map_marches.hpp"

#include "engine/core/draw.hpp"
#include "engine/core/text_parse.hpp"
#include "protocol/lists.hpp"

namespace kv {

namespace {

constexpr size_t kMapMarchFields = 6, kCastleMarchFields = 4;
constexpr double kArmyScale = 0.5;
// Where the four soldiers stand around the place, in drawing order.
constexpr double kArmyOffsets[4][2] = {{15, 15}, {-15, 15}, {0, 30}, {0, 0}};

}  // namespace

std::vector<MapMarchRecord> read_map_marches(const std::string& text) {
    std::vector<MapMarchRecord> out;
    for (const auto& f : proto::split_tilde_pipe(text)) {
        MapMarchRecord m;
        // The field count is tested first, since the reads up to f[5] rely on it. "1|2|3|4|x|60"
        // gives a march from (1, 2) to (3, 4) with 60 left.
        if (f.size() < kMapMarchFields || !eng::parse_int(f[0], &m.sx) || !eng::parse_int(f[1], &m.sy) ||
            !eng::parse_int(f[2], &m.ex) || !eng::parse_int(f[3], &m.ey) || !eng::parse_int(f[5], &m.left))
            continue;
        out.push_back(m);
    }
    return out;
}

std::vector<CastleMarchRecord> read_castle_marches(const std::string& text) {
    std::vector<CastleMarchRecord> out;
    for (const auto& f : proto::split_tilde_pipe(text)) {
        CastleMarchRecord m;
        if (f.size() != kCastleMarchFields || !eng::parse_int(f[0], &m.tx) || !eng::parse_int(f[1], &m.ty) ||
            !eng::parse_int(f[3], &m.left))
            continue;
        out.push_back(m);
    }
    return out;
}

// For a march at (100, 200) the soldiers stand at (115, 215), (85, 215), (100, 230) and, drawn
// last and so on top, (100, 200).
void draw_march_army(int sprite, int frame, proto::MarchPlace at) {
    for (const auto& o : kArmyOffsets)
        eng::draw_sprite_ext(sprite, frame, double(at.x) + o[0], double(at.y) + o[1], kArmyScale, kArmyScale,
                             0, eng::c_white, 1);
}

}  // namespace kv
