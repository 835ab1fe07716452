// A button of the market's or the barrack's menu: it slides out from the screen's centre to its place,
// shows itself active or grey, and a release it allows raises the purchase dialog. The first button of
// a menu also keeps the menu's close timer: a press anywhere but on the menu's buttons closes it.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class MenuButton : public eng::Instance {
  public:
    static constexpr double kStartX = 320, kStartY = 240;
    static constexpr int kSlideFrames = 5, kCloseFrames = 10;
    static constexpr int kSlideTimer = 0, kCloseTimer = 1;
    static constexpr int kDepth = -20;

    void on_create() override;
    void on_timer(int k) override;
    void on_global_press() override;
    void on_press() override;
    void on_release() override;

    const std::string& menu() const { return menu_; }

  protected:
    // When the click sound plays: on the release that raises the dialog, on every press, or on the
    // press with the pressed picture.
    enum class Click { OnRaise, OnPress, OnPressPictured };
    struct Shape {
        const char* menu;  // the DialogKind of its menu
        const char* sprite;
        double speed;    // pixels a frame while it slides
        double final_x;  // where it rests on the line y 240
        bool first;      // holds the menu's close timer
        Click click;
    };
    explicit MenuButton(const Shape& shape) : shape_(shape), menu_(shape.menu) {}

    // Whether the picture is the active one, chosen when the menu opens.
    virtual bool looks_active() const = 0;
    // Whether a release raises the dialog, tested at the release.
    virtual bool acts() const = 0;
    // The PurchaseKind the dialog is raised for.
    virtual std::string purchase_kind() const = 0;
    // A release that does not raise the dialog.
    virtual void refused() {}
    // The picture of an active button and of a grey one.
    virtual int active_frame() const { return 0; }
    int grey_frame() const { return 1 - active_frame(); }
    // Where it rests once the slide ends.
    virtual void rest() { x = shape_.final_x; }

    const Shape shape_;

  private:
    void close_menu();
    std::string menu_;
};

}  // namespace kv
