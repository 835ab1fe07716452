// Particles: the effects of one room by preset (clouds, flares, sparks...), moved a frame at a time and
// drawn as simple shapes both back ends show the same.
#pragma once

#include <vector>

#include "engine/core/draw.hpp"
#include "engine/core/types.hpp"

namespace eng {

class Random;

enum class EffectKind { Cloud, Flare, Star, Rain, Smoke, Spark, Explosion };
enum class EffectSize { Small, Medium, Large };

class Particles {
  public:
    // Adds one effect at (x, y); rain covers the whole room of that size instead.
    void create(EffectKind kind, EffectSize size, double x, double y, Colour c, bool above, Random& rnd,
                int room_w, int room_h);
    void step();  // moves, grows and fades every particle; spent ones go
    // Appends those below or above the instances to the list, in the given view.
    void draw(bool above, int view, DrawList& out) const;
    void clear() { list_.clear(); }
    int count() const { return int(list_.size()); }

  private:
    struct Particle {
        double x = 0, y = 0, vx = 0, vy = 0, gravity = 0;
        double size = 1, grow = 0, alpha = 1, fade = 0;
        Colour colour = c_white;
        int shape = 0, life = 0;
        bool above = true;
    };
    std::vector<Particle> list_;
};

}  // namespace eng
