// SdlPainter: turns a recorded draw list into pixels on the current render target.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/assets.hpp"
#include "engine/core/backend.hpp"
#include "engine/sdl/asset_files.hpp"
#include "engine/ttf/ttf_text_metrics.hpp"

namespace eng {

class SdlPainter {
  public:
    SdlPainter(SDL_Renderer* renderer, TtfTextMetrics& metrics, AssetFiles files);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    void set_assets(const Assets* assets);

    // Paints a frame onto the current target, which is picture_w x picture_h: the clear colour, the
    // world commands through their views, then the screen layer scaled from its own size to the picture.
    void paint(const Frame& f, int picture_w, int picture_h);
    // Paints screen-layer commands of a gui_w x gui_h layer over what the target holds.
    void paint_overlay(const std::vector<DrawCmd>& cmds, int gui_w, int gui_h, int picture_w, int picture_h);

    // Captured pictures that the sprites of captured frames point at (SpriteInfo::capture_slot).
    void set_capture(int slot, SDL_Texture* tex) { captures_[slot] = tex; }
    void forget_capture(int slot) { captures_.erase(slot); }

    int cached_texts() const { return int(texts_.size()); }
    // Drops text textures nobody drew for a while; called once a frame.
    void end_frame();

  private:
    // Where a command's coordinates land on the target: p' = origin + p * scale, clipped when asked.
    struct Xf {
        double ox = 0, oy = 0, sx = 1, sy = 1;
        bool clip = false;
        SDL_Rect clip_rect{0, 0, 0, 0};
    };
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        long long used = 0;
    };
    using Pts = std::vector<std::pair<double, double>>;

    void paint_cmd(const DrawCmd& c, const Xf& xf);
    void sprite(const DrawCmd& c, const Xf& xf, bool stretched);
    void text(const DrawCmd& c, const Xf& xf);
    void rect(const DrawCmd& c, const Xf& xf);
    void round_rect(const DrawCmd& c, const Xf& xf);
    void arrow(const DrawCmd& c, const Xf& xf);
    void circle(const DrawCmd& c, const Xf& xf);
    void health_bar(const DrawCmd& c, const Xf& xf);
    void particle(const DrawCmd& c, const Xf& xf);
    void gradient(const DrawCmd& c, const Xf& xf);

    // Geometry in the command's own coordinates, mapped through xf.
    void vertex(double x, double y, SDL_Color col, const Xf& xf, float u = 0, float v = 0);
    void quad(const double (&px)[4], const double (&py)[4], const SDL_Color (&col)[4], const Xf& xf,
              SDL_Texture* tex = nullptr, const float (&u)[4] = kNoUv, const float (&v)[4] = kNoUv);
    void fill_rect(double x1, double y1, double x2, double y2, SDL_Color col, const Xf& xf);
    void fan(double cx, double cy, const Pts& rim, SDL_Color centre, SDL_Color edge, const Xf& xf);
    void line(double x1, double y1, double x2, double y2, double w, SDL_Color col, const Xf& xf);
    void polyline(const Pts& pts, bool closed, double w, SDL_Color col, const Xf& xf);
    void flush(SDL_Texture* tex);
    void set_clip(const Xf& xf);
    // A width in command units that is at least one target pixel.
    static double hairline(double w, const Xf& xf);

    Tex* image(int sprite);
    // A line of text as a white texture; pt > 0 renders it at that point size (for enlarged text).
    Tex* text_texture(int font, const std::string& line, int pt);
    TTF_Font* sized_font(int font, int pt);
    SDL_Texture* soft_dot();

    static constexpr float kNoUv[4] = {0, 0, 0, 0};

    SDL_Renderer* r_;
    TtfTextMetrics& metrics_;
    AssetFiles files_;
    const Assets* assets_ = nullptr;
    std::map<int, Tex> images_;  // sprite id -> its image file (tex null: drawn from shapes)
    std::map<std::tuple<int, int, std::string>, Tex> texts_;  // (font, point size or 0, line)
    std::map<std::pair<int, int>, TTF_Font*> sized_fonts_;
    std::map<int, SDL_Texture*> captures_;
    SDL_Texture* dot_ = nullptr;
    std::vector<SDL_Vertex> verts_;
    bool clipped_ = false;
    SDL_Rect clip_rect_{0, 0, 0, 0};
    long long frame_ = 0;
};

}  // namespace eng
