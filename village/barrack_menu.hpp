// The barrack's menu: the arrows, shield, bow and hiring buttons, in the order the barrack makes them.
// A colonised village's barrack only hires spearmen: arrows stand off the screen (keeping the close
// timer), shield and bow are not offered.
#pragma once

#include <string>

#include "village/menu_button.hpp"

namespace kv {

class obj_buy_arrows : public MenuButton {
  public:
    obj_buy_arrows();
    void on_create() override;

    static constexpr double kAwayX = -1000, kAwayY = 0;

  protected:
    bool looks_active() const override { return true; }
    bool acts() const override { return true; }
    std::string purchase_kind() const override;
    void rest() override;
};

class obj_buy_shield : public MenuButton {
  public:
    obj_buy_shield();
    void on_create() override;

  protected:
    bool looks_active() const override;
    bool acts() const override;
    std::string purchase_kind() const override;
};

class obj_update_bow : public MenuButton {
  public:
    obj_update_bow();
    void on_create() override;

  protected:
    bool looks_active() const override;
    bool acts() const override;
    std::string purchase_kind() const override;
};

class obj_hire_spearman : public MenuButton {
  public:
    obj_hire_spearman();
    void on_create() override;

    static constexpr int kHireLevel = 15;
    static constexpr double kColonyX = 200;
    static constexpr const char* kLockedText =
        "My lord, we have to reach level 15 to be able to hire soldiers!";

  protected:
    bool looks_active() const override;
    bool acts() const override { return int(image_index) == active_frame(); }
    std::string purchase_kind() const override;
    void refused() override;
    int active_frame() const override { return 1; }
};

// Creates the barrack's four buttons.
void open_barrack_menu();

}  // namespace kv
