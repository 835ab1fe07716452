// The page arrows of a paged screen (help, battle list): next page, and previous page drawn as its mirror
// image. They turn the screen's PageList; only the help screen labels them.
#pragma once

#include "engine/core/instance.hpp"

namespace kv {

class obj_next_page : public eng::Instance {
  public:
    static constexpr int kFrameIdle = 0, kFramePressed = 1;
    // From the screen's side and bottom edges.
    static constexpr double kMargin = 50, kRise = 60;

    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_draw() override;

  protected:
    virtual int step() const { return 1; }
    virtual const char* label() const { return "Next Page"; }
    virtual double label_dx() const { return -40; }
};

class obj_previous_page : public obj_next_page {
  public:
    void on_create() override;

  protected:
    int step() const override { return -1; }
    const char* label() const override { return "Previous Page"; }
    double label_dx() const override { return -46; }
};

// Whether a next-page button stands (a previous one is not counted).
bool any_next_page();

}  // namespace kv
