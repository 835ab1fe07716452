// The --headless runner: reads an input script, plays it into a game frame by frame, and prints one line
// per event (message boxes, questions, prompts, requests, and the draw lists of chosen frames).
#pragma once

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/assets.hpp"
#include "engine/core/backend.hpp"
#include "engine/services/services.hpp"

namespace eng {

class Game;

struct ScriptCommand {
    enum class Kind { Press, Release, Tap, Move, Key, Wheel, Touch, Answer };
    long long frame = 0;
    Kind kind = Kind::Press;
    double x = 0, y = 0;
    Key key = Key::None;
    int n = 0;          // wheel steps (up positive), or the finger (0 or 1)
    bool down = false;  // the finger touches
    std::string text;   // the answer

    bool operator==(const ScriptCommand&) const = default;
};

// One command a line: "F press X Y", "F release X Y", "F tap X Y" (press in F, release in F + 1),
// "F move X Y" (the pointer only, so a held button drags), "F key NAME" (Escape, Backspace, Enter,
// KP_Add, KP_Subtract), "F wheel up|down [N]" (N steps, default 1), "F touch N down|up X Y" (finger 0
// or 1; down on a finger already down moves it), "F answer TEXT" (the answer to the next
// prompt or question from frame F on; "yes" and "no" answer questions). Lines starting with "#" and
// blank lines are skipped. Frames count from 1; an answer may be given in frame 0, before the game
// starts. On a bad line: false, with "line N: why" in error.
bool parse_script(const std::string& text, std::vector<ScriptCommand>* out, std::string* error);

// Hands the input commands to a back end with press/release/tap/move/key/wheel/touch by frame (headless
// or window).
template <class B>
void schedule_input(const std::vector<ScriptCommand>& script, B& backend) {
    for (const ScriptCommand& c : script) {
        switch (c.kind) {
            case ScriptCommand::Kind::Press:
                backend.press(c.frame, c.x, c.y);
                break;
            case ScriptCommand::Kind::Release:
                backend.release(c.frame, c.x, c.y);
                break;
            case ScriptCommand::Kind::Tap:
                backend.tap(c.frame, c.x, c.y);
                break;
            case ScriptCommand::Kind::Move:
                backend.move(c.frame, c.x, c.y);
                break;
            case ScriptCommand::Kind::Key:
                backend.key(c.frame, c.key);
                break;
            case ScriptCommand::Kind::Wheel:
                backend.wheel(c.frame, c.n);
                break;
            case ScriptCommand::Kind::Touch:
                backend.touch(c.frame, c.n, c.x, c.y, c.down);
                break;
            case ScriptCommand::Kind::Answer:
                break;
        }
    }
}

// The printed lines. Texts stand in double quotes as they are ("#" breaks included); a real line break
// is written as \n (and \r) so that every event stays on one line.
std::string quoted(const std::string& text);
std::string message_line(const std::string& text);   // message "TEXT"
std::string question_line(const std::string& text);  // question "TEXT"
std::string prompt_line(const std::string& text);    // prompt "TEXT"
std::string request_line(const HttpRequest& r);      // request METHOD URL BODY (a GET has no body)
// draw K text "TEXT" X Y and draw K sprite NAME FRAME X Y for every text and sprite, drawing order.
std::vector<std::string> draw_lines(long long k, const Frame& f, const Assets& assets);
std::string number_text(double v);  // 12, 12.5, -3.25: no trailing zeros

class HeadlessRunner {
  public:
    explicit HeadlessRunner(std::ostream& out) : out_(out) {}

    // Hook these to the dialogs and the transport; each writes its line at once.
    void message(const std::string& text) { line(message_line(text)); }
    void question(const std::string& text) { line(question_line(text)); }
    void prompt(const std::string& text) { line(prompt_line(text)); }
    void request(const HttpRequest& r) { line(request_line(r)); }

    // Starts the game and runs frames 1..frames (fewer when the game ends or the window closes). Before
    // frame F the answers of frame F go to answer (those of frame 0 before the start); after each frame
    // in dump its draw list is printed. Returns the number of frames run.
    long long run(Game& game, long long frames, const std::vector<ScriptCommand>& script,
                  const std::set<long long>& dump, const std::function<void(const std::string&)>& answer);

    // Called after every frame that ran (the screenshot mode saves its picture here).
    std::function<void(long long)> after_frame;

  private:
    void line(const std::string& s);
    std::ostream& out_;
};

}  // namespace eng
