// The main page's pictures: each strip in assets/ holds the frames its sprite is registered with, so the
// window back end cuts the frames where the game expects them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/assets.hpp"
#include "tests/support/png_size.hpp"

namespace {

using kvtest::png_size;

// A strip is as wide as the frame width times the frame count and one frame high. A sprite
// registered with 4 frames of 80 pixels needs a picture exactly 320 wide, so a changed frame count
// or size needs a new picture too.
TEST(MainPageArt, EveryStripHoldsItsRegisteredFramesSideBySide) {
    eng::Assets assets;
    std::string error;
    ASSERT_TRUE(assets.load(KV_CONTENT_DIR, &error)) << error;
    const char* sprites[] = {"spr_txt",
                             "spr_stars",
                             "spr_training",
                             "spr_battle_history",
                             "spr_rules",
                             "spr_message_history",
                             "spr_villages",
                             "spr_learning",
                             "spr_go_to_alliance",
                             "spr_alliance_new_msg",
                             "spr_go_to_village",
                             "spr_top_warriors",
                             "spr_go_to_map",
                             "spr_gotobattle",
                             "spr_sound"};
    for (const char* name : sprites) {
        const eng::SpriteInfo* s = assets.sprite_info(assets.sprite(name));
        ASSERT_NE(s, nullptr) << name;
        // A sprite may be registered without a file, so this must stop the test before a path is
        // built from the empty name.
        ASSERT_FALSE(s->file.empty()) << name << " has no picture";
        std::uint32_t w = 0, h = 0;
        // Reads the size from the picture file itself; a missing or unreadable file ends the test
        // here, with the sprite and file named.
        ASSERT_TRUE(png_size(assets.asset_path(s->file), &w, &h)) << name << ": " << s->file;
        EXPECT_EQ(w, std::uint32_t(s->width * s->frames)) << name;
        EXPECT_EQ(h, std::uint32_t(s->height)) << name;
    }
}

}  // namespace
