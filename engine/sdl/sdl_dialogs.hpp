// SdlDialogs: message boxes, yes/no questions and text prompts drawn by the window itself over the last
// picture, each in a small loop of its own until answered (so they look like the game and work anywhere).
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/draw.hpp"
#include "engine/core/text_metrics.hpp"
#include "engine/services/services.hpp"

namespace eng {

class SdlBackend;

class SdlDialogs : public Dialogs {
  public:
    enum class Kind { Message, Question, Prompt };
    struct Button {
        Rect r;
        std::string label;
        bool accept = false;
    };
    // Where everything stands, in the dialog's own layer of gui_w x gui_h (the picture, scaled down
    // when it is much larger than 640 x 480 so the dialog keeps a readable size).
    struct Layout {
        int gui_w = 640, gui_h = 480;
        Rect box, field;
        std::vector<std::string> lines;  // the text, wrapped to the box
        double line_h = 16;
        std::vector<Button> buttons;
    };

    explicit SdlDialogs(SdlBackend& backend);

    void show_message(const std::string& text) override;
    bool show_question(const std::string& text) override;
    std::string get_string(const std::string& text, const std::string& def) override;
    int get_string_async(const std::string& text, const std::string& def) override;
    std::vector<DialogReply> poll() override;

    static Layout layout(Kind kind, const std::string& text, TextMetrics& m, int picture_w, int picture_h);
    static std::vector<DrawCmd> draw(const Layout& l, Kind kind, const std::string& typed, int hover,
                                     bool caret, TextMetrics& m);
    // Longest prompt answer, in bytes.
    static constexpr std::size_t kMaxTyped = 200;

    // Called at the start of every pass of a dialog's loop with the pass number (tests push events here).
    std::function<void(int)> on_pass;

  private:
    struct Answer {
        bool ok = false;
        std::string text;
    };
    Answer run(Kind kind, const std::string& text, const std::string& def);

    struct Pending {
        int id;
        std::string text, def;
    };
    SdlBackend& b_;
    std::deque<Pending> pending_;
    int next_id_ = 1;
};

}  // namespace eng
