// The question dialog: the game's one modal panel. Its kind (`q`) chooses its texts and its buttons.
#pragma once

#include <string>

#include "core/dialog_kinds.hpp"
#include "engine/core/game.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_q : public eng::Instance {
  public:
    double alfa = 0;  // the panel's opacity while it fades in
    // Filled by the raiser right after creating the dialog; the creation empties them.
    std::string arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9, arg10;

    // Where the buttons stand, from the dialog's centre.
    static constexpr double kButtonDx = 130, kButtonDy = 95, kInfoButtonDx = 43;
    // Depths: the dialog in front of the screen, its buttons in front of the dialog.
    static constexpr int kDepth = -100, kButtonDepth = -110;
    // Where the texts hang from the centre, and the title's sizes (the map's kinds use the bigger).
    static constexpr double kTitleDy = -150, kExplanationDy = -100;
    static constexpr double kTitle = 1.2, kBigTitle = 1.5;

    void on_create() override;
    void on_timer(int k) override;
    void on_step() override;
    void on_draw() override;

  private:
    void make_buttons();
    void apply_gate();
    void draw_texts() const;
};

// A dialog text read as a whole number, as the game reads its arguments: "1", "-1", "12.5" (12);
// anything that is not a number is 0; a number past the range is the range's end on its side.
long long dialog_whole(const std::string& text);

// One line of a dialog's text at scale, in the alignment the caller set (the dialogs centre and hang).
void dialog_line(double px, double py, const std::string& text, double scale, eng::Colour c = eng::c_white);
// The usual three lines of a kind: title, explanation and, unless empty, the question.
void dialog_texts(const obj_q& d, const std::string& title, const std::string& explanation,
                  const std::string& question);
// The word on CANCEL or YES, drawn over the button's image.
void draw_button_label(const eng::Instance& button, const char* label);

// The leave and update prompts: the question dialog and any YES and CANCEL go, the prompt stands at the
// room's middle at top, CANCEL button_dx to its left and YES to its right, button_dy below.
void open_yes_cancel_prompt(eng::Instance& prompt, double top, double button_dx, double button_dy);
// Their panel, 500 wide around x from y1 to y2, with the text hung at text_y.
void draw_prompt_panel(double x, double y1, double y2, double text_y, const std::string& text);

// Destroys every live instance of T.
template <class T>
void remove_every() {
    for (T* t : eng::game().all<T>()) t->destroy();
}

}  // namespace kv
