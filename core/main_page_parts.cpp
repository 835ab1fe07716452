/*
 * Forwards calls to functions held in one shared registry, so callers need not know who supplied
 * them. Each wrapper tests its function first, because calling an empty std::function throws; an
 * unregistered part gives null or no action.
 */
#include "core/main_page_parts.hpp"

namespace kv {

MainPageParts& main_page_parts() {
    static MainPageParts parts;
    return parts;
}

eng::Instance* main_page() {
    return main_page_parts().page ? main_page_parts().page() : nullptr;
}

eng::Instance* story_panel() {
    return main_page_parts().panel ? main_page_parts().panel() : nullptr;
}

void make_main_page() {
    if (main_page_parts().make_page) main_page_parts().make_page();
}

void make_story_panel(double x, double y) {
    if (main_page_parts().make_panel) main_page_parts().make_panel(x, y);
}

void remove_story_panels() {
    if (main_page_parts().remove_panels) main_page_parts().remove_panels();
}

void make_daily_chest_at(double x, double y) {
    if (main_page_parts().make_chest) main_page_parts().make_chest(x, y);
}

}  // namespace kv
