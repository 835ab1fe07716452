#include "core/obj_link_button.hpp"

#include "core/assets_ids.hpp"
#include "core/client_config.hpp"
#include "engine/core/game.hpp"

namespace kv {

void obj_link_button::on_create() {
    sprite_index = spr("spr_links");
    image_speed = 0;
    image_index = frame();
}

// No click sound and no lock test: the links work even while the start screen waits.
void obj_link_button::on_release() {
    if (eng::Browser* b = game().services().browser) b->open(page());
}

std::string obj_googlePlay::page() const {
    return cfg().store_page;
}
std::string obj_itch::page() const {
    return cfg().portal_page;
}
std::string obj_gameJolt::page() const {
    return cfg().portal2_page;
}
std::string obj_facebook::page() const {
    return cfg().community_page;
}

}  // namespace kv
