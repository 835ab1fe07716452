// A country code picks its frame of the flag sheet; anything else draws nothing.
#include "rivals/draw_flag.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/draw.hpp"
#include "tests/support/game_world.hpp"
#include "tests/support/png_size.hpp"

namespace {

// Draws one flag in a frame of its own and reports the frame drawn, if any.
struct FlagDrawer : eng::Instance {
    // Set by the test between frames and read at the next drawing.
    std::string code;
    void on_draw() override { kv::draw_flag(100, 60, code); }
};

// Hands the code to the one FlagDrawer, draws a frame and looks for the flag sheet among the
// sprites drawn. The drawer must have been created first. Nothing drawn comes back as nullopt,
// which keeps it apart from frame 0.
std::optional<int> drawn(kvtest::GameWorld& w, const std::string& code) {
    w.game().first<FlagDrawer>()->code = code;
    w.run(1);
    auto flags = w.world.sprites(kv::kFlagSheet);
    if (flags.empty()) return std::nullopt;
    EXPECT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0]->x, 100);
    EXPECT_EQ(flags[0]->y, 60);
    EXPECT_EQ(flags[0]->xscale, 1);
    return flags[0]->frame;
}

TEST(DrawFlag, ExactCodesOfTheTableOnlyPickTheirFrame) {
    kvtest::GameWorld w;
    w.add_bare_rooms({"rm_0"});
    w.start();
    w.game().create<FlagDrawer>(0, 0);
    // The match is exact: capitals, a missing or extra letter and a leading space all fail, as do
    // colour names and the unlisted xk.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"ad", 0},
        {"an", 7},
        {"de", 50},
        {"fr", 67},
        {"gb", 69},
        {"us", 208},
        {"zw", 222},
        {"US", std::nullopt},
        {"u", std::nullopt},
        {"usa", std::nullopt},
        {" us", std::nullopt},
        {"", std::nullopt},
        {"XX", std::nullopt},
        {"xk", std::nullopt},
        {"red", std::nullopt},
        {"green", std::nullopt},
        {"orange", std::nullopt},
        {"purple", std::nullopt},
        {"blue", std::nullopt},
    };
    for (const auto& [code, frame] : cases) EXPECT_EQ(drawn(w, code), frame) << '"' << code << '"';
    // Frames count from 0, so zw at 222 is the last of 223.
    EXPECT_EQ(w.game().assets().sprite_info(w.world.sprite(kv::kFlagSheet))->frames, 223);
}

// Compares the registered sizes with the picture files themselves, loaded from the content folder
// without a game.
TEST(RankingsArt, TheFlagSheetAndTheMedalsHoldTheirRegisteredFramesSideBySide) {
    eng::Assets assets;
    std::string error;
    ASSERT_TRUE(assets.load(KV_CONTENT_DIR, &error)) << error;
    for (const char* name : {kv::kFlagSheet, "spr_medal"}) {
        const eng::SpriteInfo* s = assets.sprite_info(assets.sprite(name));
        ASSERT_NE(s, nullptr) << name;
        ASSERT_FALSE(s->file.empty()) << name << " has no picture";
        std::uint32_t w = 0, h = 0;
        ASSERT_TRUE(kvtest::png_size(assets.asset_path(s->file), &w, &h)) << name << ": " << s->file;
        // The frames lie in a single row: the picture is one frame high and as wide as the frame
        // width times their number.
        EXPECT_EQ(w, std::uint32_t(s->width * s->frames)) << name;
        EXPECT_EQ(h, std::uint32_t(s->height)) << name;
    }
}

}  // namespace
