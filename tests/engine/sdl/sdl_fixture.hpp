// A window back end on SDL's dummy drivers with a small set of sprites and a font, for the SDL tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/assets.hpp"
#include "engine/sdl/sdl_backend.hpp"

namespace eng::test {

inline void use_dummy_drivers() {
    // Keep what the caller chose (CI may use offscreen); otherwise no display and no sound card needed.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

inline std::string temp_dir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() / ("kv_sdl_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
}

struct SdlFixture : ::testing::Test {
    void SetUp() override {
        use_dummy_drivers();
        assets_dir = temp_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        assets.add_font(
            FontInfo{"fnt_default", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, false});
        red_box = add_sprite("spr_red", 1, 20, 20, 10, 10, 0xFF0000);
        bar = add_sprite("spr_bar", 1, 40, 10, 0, 0, 0x00FF00);
        SdlOptions o;
        o.assets_dir = assets_dir;
        o.built_assets_dir = "";
        o.window_width = window_w;
        o.window_height = window_h;
        o.pacing = false;
        std::string err;
        backend = SdlBackend::create(o, &err);
        ASSERT_TRUE(backend) << err;
        backend->set_assets(&assets);
    }
    void TearDown() override {
        backend.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets_dir, ec);
    }

    int add_sprite(const std::string& name, int frames, int w, int h, double ox, double oy, Colour c,
                   const std::string& file = "") {
        SpriteInfo s;
        s.name = name;
        s.frames = frames;
        s.width = w, s.height = h;
        s.origin_x = ox, s.origin_y = oy;
        s.box = Rect{0, 0, double(w), double(h)};
        s.colour = c;
        s.file = file;
        return assets.add_sprite(s);
    }

    // Presents one frame with these commands over black and returns the picture.
    std::vector<Colour> paint(const std::vector<DrawCmd>& cmds, Frame f = Frame{}) {
        f.list.cmds = cmds;
        backend->present(f);
        return backend->read_picture();
    }
    Colour at(const std::vector<Colour>& px, int x, int y) const {
        return px[size_t(y) * size_t(backend->picture_width()) + size_t(x)];
    }

    int window_w = 640, window_h = 480;
    std::string assets_dir;
    Assets assets;
    int red_box = -1, bar = -1;
    std::unique_ptr<SdlBackend> backend;
};

inline int red(Colour c) {
    return int((c >> 16) & 255);
}
inline int green(Colour c) {
    return int((c >> 8) & 255);
}
inline int blue(Colour c) {
    return int(c & 255);
}
// Close enough for colours that went through blending and filtering.
inline bool near(Colour a, Colour b, int tol = 24) {
    return std::abs(red(a) - red(b)) <= tol && std::abs(green(a) - green(b)) <= tol &&
           std::abs(blue(a) - blue(b)) <= tol;
}

inline DrawCmd make_cmd(DrawKind kind, double x, double y, double x2 = 0, double y2 = 0, Colour c = c_white) {
    DrawCmd d;
    d.kind = kind;
    d.x = x, d.y = y, d.x2 = x2, d.y2 = y2;
    d.colour = c;
    d.colours = {c, c, c, c};
    return d;
}

}  // namespace eng::test
