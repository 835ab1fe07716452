/*
 * Sets up a game on the headless back end and searches what the last frame drew. The lookups
 * filter the draw list of frame() anew on each call and return pointers into it, so use them
 * before running another frame.
 */
#include "engine/headless/test_world.hpp"

#include <cstdio>
#include <cstdlib>

namespace eng {

Assets TestWorld::content_assets() {
    Assets a;
    std::string err;
    if (!a.load(KV_CONTENT_DIR, &err)) {
        std::fprintf(stderr, "content manifests: %s\n", err.c_str());
        std::abort();
    }
    return a;
}

TestWorld::TestWorld(Services services) : TestWorld(services, content_assets()) {}

// game_ takes a reference to backend_, so backend_ must stay declared first: it is then built
// before the game and destroyed after it.
TestWorld::TestWorld(Services services, Assets assets) : game_(backend_, services, std::move(assets)) {}

std::vector<const DrawCmd*> TestWorld::texts() const {
    std::vector<const DrawCmd*> out;
    for (const auto& c : frame().list.cmds)
        if (c.kind == DrawKind::Text) out.push_back(&c);
    return out;
}

bool TestWorld::shows_text(const std::string& text) const {
    return this->text(text) != nullptr;
}

const DrawCmd* TestWorld::text(const std::string& text) const {
    for (const DrawCmd* c : texts())
        if (c->text == text) return c;
    return nullptr;
}

// Compares the coordinates exactly, without a tolerance.
const DrawCmd* TestWorld::text_at(double x, double y) const {
    for (const DrawCmd* c : texts())
        if (c->x == x && c->y == y) return c;
    return nullptr;
}

bool TestWorld::shows_text_containing(const std::string& part) const {
    for (const DrawCmd* c : texts())
        if (c->text.find(part) != std::string::npos) return true;
    return false;
}

std::vector<const DrawCmd*> TestWorld::sprites(const std::string& name) const {
    std::vector<const DrawCmd*> out;
    int id = game_.assets().sprite(name);
    // An unknown name gives an empty list, just like a sprite that was not drawn.
    if (id < 0) return out;
    for (const auto& c : frame().list.cmds)
        if ((c.kind == DrawKind::Sprite || c.kind == DrawKind::SpritePart) && c.sprite == id)
            out.push_back(&c);
    return out;
}

}  // namespace eng
