/*
 * Looks up the code's frame and draws it, or nothing when the code or the sheet is not found.
 */
#include "rivals/draw_flag.hpp"

#include <optional>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "protocol/flag_codes.hpp"

namespace kv {

void draw_flag(double x, double y, const std::string& code) {
    std::optional<int> frame = proto::flag_frame(code);
    int sheet = spr(kFlagSheet);
    if (!frame || sheet < 0) return;
    eng::draw_sprite(sheet, *frame, x, y);
}

}  // namespace kv
