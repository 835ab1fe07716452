// The main page's world-map button: the map's level locks, the automatic first village at level 9,
// the list of marches, the colonisation offer once the campaign is won, and the way into the map.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

inline constexpr const char* kFreeVillageText =
    "My Lord! We have a free village to colonise... Go to Global Map and click on a Neutral Village to take "
    "it";

class obj_go_to_map : public MainPageButton {
  public:
    static constexpr int kUnlockLevel = 2, kMapLevel = 9, kHintLevel = 10, kColonyLevel = 26;
    static constexpr int kLockedFrame = 1;
    static constexpr double kHintDx = 55, kDialogAbove = 30;

    obj_go_to_map() : MainPageButton(kUnlockLevel, "spr_go_to_map") {}
    void on_create() override;
    void on_timer(int k) override;
    void on_release() override;
};

// Whether the current village is the player's newest, the one a new colony is offered from.
bool is_newest_village(const std::string& village, int villages);

}  // namespace kv
