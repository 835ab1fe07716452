/*
 * Turns an effect preset into a handful of particles, ages them step by step and emits them as
 * draw commands. All of them share list_: create appends to it, step changes and prunes it, and
 * draw only reads it. Speed, growth and fade apply once per step, so the starting values fix a
 * particle's whole course, and whichever of life, alpha or size runs out first ends it.
 */
#include "engine/core/particles.hpp"

#include <algorithm>

#include "engine/services/services.hpp"

namespace eng {

namespace {
// These numbers leave through DrawCmd::frame, so whatever draws the commands must give them the
// same meaning.
constexpr int kShapeDisk = 0, kShapeFlare = 1, kShapeStar = 2, kShapeStreak = 3, kShapeSmoke = 4,
              kShapeSpark = 5, kShapeRing = 6;
}

void Particles::create(EffectKind kind, EffectSize size, double x, double y, Colour c, bool above,
                       Random& rnd, int room_w, int room_h) {
    // Medium is the 1.0 case. The factor scales lengths in most presets, but for rain it scales
    // the number of drops: 5, 10 or 20.
    const double m = size == EffectSize::Small ? 0.5 : size == EffectSize::Large ? 2.0 : 1.0;
    auto add = [&](Particle p) {
        p.colour = c;
        p.above = above;
        list_.push_back(p);
    };
    // Centres a draw on zero: with draws from 0 up to 2r, spread(12) lies between -12 and 12.
    auto spread = [&](double r) { return rnd.real(2 * r) - r; };
    switch (kind) {
        case EffectKind::Cloud:
            for (int i = 0; i < 5; ++i) {
                Particle p;
                p.x = x + spread(12 * m), p.y = y + spread(6 * m);
                p.vx = spread(0.3), p.vy = spread(0.2);
                p.size = 10 * m + rnd.real(6 * m), p.grow = 0.1 * m;
                // Fade and life are matched: 0.6 / 0.02 is 30 steps, so the cloud is nearly
                // transparent when its life ends.
                p.alpha = 0.6, p.fade = 0.02, p.life = 30, p.shape = kShapeDisk;
                add(p);
            }
            break;
        case EffectKind::Flare: {
            Particle p;
            // The flare shrinks but does not vanish by size: at medium it goes from 16 to 8.5 in
            // its 15 steps, while alpha falls to about 0.
            p.x = x, p.y = y, p.size = 16 * m, p.grow = -0.5 * m;
            p.alpha = 1, p.fade = 1.0 / 15, p.life = 15, p.shape = kShapeFlare;
            add(p);
            break;
        }
        case EffectKind::Star: {
            Particle p;
            p.x = x, p.y = y, p.size = 12 * m, p.grow = 0.2 * m;
            p.alpha = 1, p.fade = 0.05, p.life = 20, p.shape = kShapeStar;
            add(p);
            break;
        }
        case EffectKind::Rain:
            // Rain falls over the whole room, as the weather does; the point only seeds it.
            for (int i = 0; i < int(10 * m); ++i) {
                Particle p;
                // Drops start up to 50 pixels beyond either side. They drift left 40 pixels in
                // their 40 steps, so the right margin keeps that edge of the room supplied.
                p.x = rnd.real(room_w + 100) - 50, p.y = rnd.real(room_h / 3.0) - 20;
                p.vx = -1, p.vy = 10 + rnd.real(4), p.size = 6;
                // No fade is set, so a drop keeps its alpha of 0.7 until its life runs out.
                p.alpha = 0.7, p.life = 40, p.shape = kShapeStreak;
                add(p);
            }
            break;
        case EffectKind::Smoke:
            for (int i = 0; i < 4; ++i) {
                Particle p;
                p.x = x + spread(4 * m), p.y = y + spread(2 * m);
                // Negative vy is upward on screen. Medium smoke rises between 0.6 and 1.2 pixels a
                // step.
                p.vx = spread(0.3), p.vy = -0.6 * m - rnd.real(0.6 * m);
                p.size = 4 * m, p.grow = 0.15 * m, p.alpha = 0.5, p.fade = 0.012, p.life = 40;
                p.shape = kShapeSmoke;
                add(p);
            }
            break;
        case EffectKind::Spark:
            for (int i = 0; i < 8; ++i) {
                Particle p;
                // The direction is drawn before the speed. Swapping the draws would change what a
                // seeded source gives this effect and everything after it.
                double dir = rnd.real(360), spd = (2 + rnd.real(2)) * m;
                p.x = x, p.y = y, p.vx = lengthdir_x(spd, dir), p.vy = lengthdir_y(spd, dir);
                p.gravity = 0.2, p.size = 2 * m, p.alpha = 1, p.fade = 1.0 / 12, p.life = 12;
                p.shape = kShapeSpark;
                add(p);
            }
            break;
        case EffectKind::Explosion: {
            Particle ring;
            // At medium the ring grows from 6 by 2 a step, reaching 46 as its 20 steps of life and
            // fade end.
            ring.x = x, ring.y = y, ring.size = 6 * m, ring.grow = 2 * m;
            ring.alpha = 1, ring.fade = 0.05, ring.life = 20, ring.shape = kShapeRing;
            add(ring);
            for (int i = 0; i < 10; ++i) {
                Particle p;
                double dir = rnd.real(360), spd = (1 + rnd.real(3)) * m;
                p.x = x, p.y = y, p.vx = lengthdir_x(spd, dir), p.vy = lengthdir_y(spd, dir);
                p.size = 5 * m, p.grow = 0.2 * m, p.alpha = 0.8, p.fade = 0.04, p.life = 20;
                p.shape = kShapeSmoke;
                add(p);
            }
            break;
        }
    }
}

void Particles::step() {
    for (Particle& p : list_) {
        --p.life;
        p.x += p.vx;
        p.y += p.vy;
        // Gravity is added after the move, so the first step uses the launch velocity unchanged.
        p.vy += p.gravity;
        p.size = std::max(0.0, p.size + p.grow);
        p.alpha -= p.fade;
    }
    // Spent particles go in one pass after the loop, and the survivors keep their order, which is
    // also their drawing order.
    std::erase_if(list_, [](const Particle& p) { return p.life <= 0 || p.alpha <= 0 || p.size <= 0; });
}

void Particles::draw(bool above, int view, DrawList& out) const {
    for (const Particle& p : list_) {
        if (p.above != above) continue;
        DrawCmd c;
        c.kind = DrawKind::Particle;
        c.view = view;
        c.x = p.x, c.y = p.y, c.radius = p.size;
        c.colour = p.colour;
        c.colours = {p.colour, p.colour, p.colour, p.colour};
        // Only the emitted value is clamped; the particle's own alpha is left for step to judge.
        c.alpha = std::clamp(p.alpha, 0.0, 1.0);
        c.frame = p.shape;
        c.x2 = p.x - p.vx, c.y2 = p.y - p.vy;  // where it came from: streaks and sparks draw a tail
        out.cmds.push_back(std::move(c));
    }
}

}  // namespace eng
