// The main page's objects as the start-up and the village download reach them. The village registers
// them, so the start screen can open the page without knowing the page's types.
#pragma once

#include <functional>

#include "engine/core/instance.hpp"

namespace kv {

struct MainPageParts {
    std::function<eng::Instance*()> page;   // the page's battle button, which builds it; null if none
    std::function<void()> make_page;        // creates that button
    std::function<eng::Instance*()> panel;  // the story text and status panel; null if none
    std::function<void(double x, double y)> make_panel;
    std::function<void()> remove_panels;
    std::function<void(double x, double y)> make_chest;  // the daily chest, unless one stands
};

// Empty until the village registers its parts; an empty one does nothing and finds nothing.
MainPageParts& main_page_parts();

// Shorthands over the registered parts.
eng::Instance* main_page();
eng::Instance* story_panel();
void make_main_page();
void make_story_panel(double x, double y);
void remove_story_panels();
void make_daily_chest_at(double x, double y);

}  // namespace kv
