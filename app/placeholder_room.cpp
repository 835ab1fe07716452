// The stand-in first room, shown until the game registers its own rooms: a title, a walker crossing the
// screen and a campfire, so a fresh build shows the engine drawing, moving and animating.
#include <string>

#include "app/game_entry.hpp"
#include "engine/core/draw.hpp"
#include "engine/core/game.hpp"

namespace {

int ensure_sprite(eng::Game& g, const std::string& name, int frames, int w, int h, eng::Colour c) {
    int id = g.assets().sprite(name);
    if (id >= 0) return id;
    eng::SpriteInfo s;
    s.name = name;
    s.frames = frames;
    s.width = w, s.height = h;
    s.origin_x = w / 2.0, s.origin_y = h / 2.0;
    s.box = eng::Rect{0, 0, double(w), double(h)};
    s.colour = c;
    return g.assets().add_sprite(s);
}

class obj_placeholder_title : public eng::Instance {
  public:
    void on_draw() override {
        eng::draw_set_halign(eng::HAlign::Center);
        eng::draw_set_valign(eng::VAlign::Middle);
        eng::draw_text_transformed_colour(320, 110, "Korvandel", 3, 3, 0, eng::c_aqua, eng::c_lime,
                                          eng::c_yellow, eng::c_blue, 1);
        eng::draw_set_colour(eng::c_silver);
        eng::draw_text(320, 170, "The engine is running; the game's rooms are not built in yet.");
        eng::draw_set_halign(eng::HAlign::Left);
        eng::draw_set_valign(eng::VAlign::Top);
        eng::draw_set_colour(eng::c_white);
    }
};

class obj_placeholder_walker : public eng::Instance {
  public:
    void on_create() override {
        sprite_index = ensure_sprite(game(), "spr_placeholder_walker", 4, 32, 48, 0xC89B3C);
        image_speed = 0.25;
        set_hspeed(3);
    }
    void on_step() override {
        // Turn round at either edge, facing the way it walks.
        if ((x > 600 && hspeed() > 0) || (x < 40 && hspeed() < 0)) set_hspeed(-hspeed());
        image_xscale = hspeed() < 0 ? -1 : 1;
    }
};

class obj_placeholder_fire : public eng::Instance {
  public:
    void on_create() override { set_timer(0, 1); }
    void on_timer(int) override {
        game().effect_create(eng::EffectKind::Smoke, eng::EffectSize::Medium, x, y - 10, eng::c_dkgray,
                             false);
        game().effect_create(eng::EffectKind::Flare, eng::EffectSize::Small, x, y, eng::c_orange, true);
        if (game().frame() % 20 == 0)
            game().effect_create(eng::EffectKind::Spark, eng::EffectSize::Small, x, y, eng::c_yellow, true);
        set_timer(0, 4);
    }
    void on_draw() override {
        eng::draw_set_colour(0x5A3A1A);
        eng::draw_line_width(x - 18, y + 8, x + 18, y + 2, 5);
        eng::draw_line_width(x - 18, y + 2, x + 18, y + 8, 5);
        eng::draw_set_colour(eng::c_white);
    }
};

}  // namespace

// Weak: the game's own definition, when it is linked in, replaces this one.
__attribute__((weak)) bool kv_register_game(eng::Game& game, const GameOptions&, std::string*) {
    eng::RoomDef room;
    room.name = "rm_placeholder";
    room.colour = 0x1E2A38;
    room.place<obj_placeholder_title>(0, 0);
    room.place<obj_placeholder_walker>(80, 380);
    room.place<obj_placeholder_fire>(480, 400);
    game.add_room(std::move(room));
    return true;
}
