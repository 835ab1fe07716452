// The start screen's pictures: each strip in assets/ holds the frames its sprite is registered with, so
// Start, Register, Log in and the four links are cut where the game expects them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/assets.hpp"
#include "tests/support/png_size.hpp"

namespace {

using kvtest::png_size;

TEST(StartScreenArt, StripsHoldTheirRegisteredFramesSideBySide) {
    eng::Assets assets;
    std::string error;
    ASSERT_TRUE(assets.load(KV_CONTENT_DIR, &error)) << error;
    struct Case {
        const char* name;
        int frames, width, height;
    };
    // The objects pick frames 0..3 of both strips by index, so the counts and sizes are fixed.
    for (const Case& c : {Case{"spr_start", 4, 180, 40}, Case{"spr_links", 4, 64, 64}}) {
        const eng::SpriteInfo* s = assets.sprite_info(assets.sprite(c.name));
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->frames, c.frames) << c.name;
        EXPECT_EQ(s->width, c.width) << c.name;
        EXPECT_EQ(s->height, c.height) << c.name;
        ASSERT_FALSE(s->file.empty()) << c.name << " has no picture";
        std::uint32_t w = 0, h = 0;
        ASSERT_TRUE(png_size(assets.asset_path(s->file), &w, &h)) << c.name << ": " << s->file;
        EXPECT_EQ(w, std::uint32_t(s->width * s->frames)) << c.name;
        EXPECT_EQ(h, std::uint32_t(s->height)) << c.name;
    }
}

}  // namespace
