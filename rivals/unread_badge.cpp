/*
 * Turns the count reply into a number and draws it in white on a red rounded box, offset from the
 * button's centre. A reply without a usable number returns before the drawing state is touched.
 */
#include "rivals/unread_badge.hpp"

#include <algorithm>
#include <optional>

#include "core/assets_ids.hpp"
#include "engine/core/draw.hpp"
#include "rivals/message_lists.hpp"

namespace kv {

namespace {

// Up and to the right of the button's centre, over its corner.
constexpr double kDx = 20, kDy = -20, kHeight = 18, kMinWidth = 18, kPadding = 6;

}  // namespace

void draw_unread_badge(double x, double y, const std::string& count_reply) {
    std::optional<long long> n = unread_badge_count(count_reply);
    if (!n) return;
    const std::string text = std::to_string(*n);
    eng::draw_set_font(font(kGameFont));
    // A text 8 wide gives 14, raised to 18, which equals the height; a text 30 wide gives 36.
    double w = std::max(kMinWidth, eng::string_width(text) + kPadding);
    double cx = x + kDx, cy = y + kDy;
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_red);
    eng::draw_roundrect(cx - w / 2, cy - kHeight / 2, cx + w / 2, cy + kHeight / 2, false, kHeight / 2);
    eng::draw_set_colour(eng::c_white);
    eng::draw_set_halign(eng::HAlign::Center);
    eng::draw_set_valign(eng::VAlign::Middle);
    eng::draw_text(cx, cy, text);
    // Later text expects left and top alignment; colour, alpha and font stay as set here.
    eng::draw_set_halign(eng::HAlign::Left);
    eng::draw_set_valign(eng::VAlign::Top);
}

}  // namespace kv
