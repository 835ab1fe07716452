// The market's menu: the house, tower, wall and pitch buttons, in the order the market makes them.
#pragma once

#include <string>

#include "village/menu_button.hpp"

namespace kv {

class obj_build_house : public MenuButton {
  public:
    obj_build_house();

  protected:
    bool looks_active() const override;
    bool acts() const override { return looks_active(); }
    std::string purchase_kind() const override;
};

class obj_update_tower : public MenuButton {
  public:
    obj_update_tower();
    void on_draw() override;

    static constexpr const char* kMaxText = "   Max #  Levels# Reached";
    static constexpr const char* kThirdText = "Upgrade#  Third #   Level";
    static constexpr const char* kSecondText = "Upgrade#  Second#   Level";
    static constexpr const char* kFirstText = "Upgrade#   First#   Level";

  protected:
    bool looks_active() const override;
    bool acts() const override { return looks_active(); }
    std::string purchase_kind() const override;
};

class obj_build_wall : public MenuButton {
  public:
    obj_build_wall();

  protected:
    bool looks_active() const override;
    bool acts() const override { return looks_active(); }
    std::string purchase_kind() const override;
};

class obj_buy_pitch : public MenuButton {
  public:
    obj_buy_pitch();
    void on_draw() override;

  protected:
    bool looks_active() const override;
    bool acts() const override;
    std::string purchase_kind() const override;
};

// The tower upgrade the market offers at a tower level.
std::string tower_purchase(int tower_level);

// Creates the market's four buttons.
void open_shop_menu();

}  // namespace kv
