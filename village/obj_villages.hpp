// The main page's village switch: it blinks in the current village's two pictures and opens a row of
// one entry per village owned; choosing an entry makes that village current and downloads it.
#pragma once

#include "core/main_page_button.hpp"

namespace kv {

class obj_villages : public MainPageButton {
  public:
    static constexpr int kBlinkFrames = 5;

    obj_villages() : MainPageButton(2, "spr_villages") {}
    void on_create() override;
    void on_timer(int k) override;
    void on_release() override;
};

// An entry of the switch's row, for VillageNumber n: it slides out from the button and, when chosen,
// makes its village current.
class VillageEntry : public eng::Instance {
  public:
    static constexpr double kSpeedPerNumber = 22;
    static constexpr int kSlideFrames = 5;

    void on_create() override;
    void on_timer(int k) override;
    void on_release() override;

    int number() const { return number_; }

  protected:
    explicit VillageEntry(int number) : number_(number) {}

  private:
    void choose();
    int number_;
};

class obj_v1 : public VillageEntry {
  public:
    obj_v1() : VillageEntry(1) {}
};
class obj_v2 : public VillageEntry {
  public:
    obj_v2() : VillageEntry(2) {}
};
class obj_v3 : public VillageEntry {
  public:
    obj_v3() : VillageEntry(3) {}
};
class obj_v4 : public VillageEntry {
  public:
    obj_v4() : VillageEntry(4) {}
};

// The `village` text of a VillageNumber: "" for the main village, else its digit.
std::string village_text(int number);

}  // namespace kv
