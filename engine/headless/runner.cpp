/*
 * Turns script text into timed commands, runs a game for a number of frames and writes what
 * happens as single lines of text. parse_script builds the command list, and run hands out its
 * answers frame by frame. The other commands are not touched by run, so they must be scheduled on
 * the back end beforehand. The text helpers only build strings; HeadlessRunner sends them to its
 * stream through line.
 */
#include "engine/headless/runner.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"

namespace eng {

// Commands gather in a local list and reach out only after the last line parses, so a bad script
// leaves the caller's list as it was. error may be null, out may not.
bool parse_script(const std::string& text, std::vector<ScriptCommand>* out, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(n) + ": " + why + ": " + raw;
        return false;
    };
    std::vector<ScriptCommand> cmds;
    while (std::getline(in, raw)) {
        ++n;
        // getline stops at \n alone; the \r of a Windows line ending would otherwise end up in an
        // answer's text.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t start = raw.find_first_not_of(" \t");
        if (start == std::string::npos || raw[start] == '#') continue;
        std::istringstream words(raw);
        std::string frame_word, verb;
        words >> frame_word >> verb;
        ScriptCommand c;
        // Frame 0 passes here because an answer may use it; input commands in frame 0 are turned
        // away further down.
        if (!parse_int(frame_word, &c.frame) || c.frame < 0) return fail("the frame must be a whole number");
        if (verb == "answer") {
            c.kind = ScriptCommand::Kind::Answer;
            // The answer is the rest of the line, inner spaces kept.
            size_t at = raw.find("answer", raw.find(frame_word) + frame_word.size()) + 6;
            // Only one separator is dropped. For "5 answer  yes" with two spaces, at is 8 after
            // the word, then 9, and the text keeps the second space.
            if (at < raw.size() && (raw[at] == ' ' || raw[at] == '\t')) ++at;
            c.text = at < raw.size() ? raw.substr(at) : "";
            cmds.push_back(std::move(c));
            continue;
        }
        if (c.frame < 1) return fail("input starts in frame 1");
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (verb == "press" || verb == "release" || verb == "tap" || verb == "move") {
            c.kind = verb == "press"     ? ScriptCommand::Kind::Press
                     : verb == "release" ? ScriptCommand::Kind::Release
                     : verb == "tap"     ? ScriptCommand::Kind::Tap
                                         : ScriptCommand::Kind::Move;
            if (args.size() != 2 || !parse_real(args[0], &c.x) || !parse_real(args[1], &c.y))
                return fail("expected F " + verb + " X Y");
        } else if (verb == "key") {
            c.kind = ScriptCommand::Kind::Key;
            if (args.size() != 1) return fail("expected F key NAME");
            c.key = key_from_name(args[0]);
            if (c.key == Key::None)
                return fail("unknown key (Escape, Backspace, Enter, KP_Add, KP_Subtract)");
        } else if (verb == "wheel") {
            c.kind = ScriptCommand::Kind::Wheel;
            // Stays 1 when no count is given. "3 wheel down 4" ends with n = -4, and the cap of
            // 100 keeps the cast to int in range.
            long long steps = 1;
            if (args.empty() || args.size() > 2 || (args[0] != "up" && args[0] != "down") ||
                (args.size() == 2 && (!parse_int(args[1], &steps) || steps < 1 || steps > 100)))
                return fail("expected F wheel up|down [N]");
            c.n = int(args[0] == "up" ? steps : -steps);
        } else if (verb == "touch") {
            c.kind = ScriptCommand::Kind::Touch;
            long long finger = -1;
            if (args.size() != 4 || !parse_int(args[0], &finger) || finger < 0 || finger > 1 ||
                (args[1] != "down" && args[1] != "up") || !parse_real(args[2], &c.x) ||
                !parse_real(args[3], &c.y))
                return fail("expected F touch 0|1 down|up X Y");
            c.n = int(finger);
            c.down = args[1] == "down";
        } else {
            return fail(verb.empty() ? "missing command" : "unknown command '" + verb + "'");
        }
        cmds.push_back(std::move(c));
    }
    *out = std::move(cmds);
    return true;
}

std::string number_text(double v) {
    // The size check comes first so that the cast to long long cannot overflow; 12.0 gives "12"
    // and -0.0 gives "0".
    if (std::fabs(v) < 1e15 && v == std::floor(v)) return std::to_string((long long)v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    // 2.00001 was "2.0000", is now "2." and loses its point here. -0.00001 ends as "-0", which the
    // return turns into "0".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out + "\"";
}

std::string message_line(const std::string& text) {
    return "message " + quoted(text);
}
std::string question_line(const std::string& text) {
    return "question " + quoted(text);
}
std::string prompt_line(const std::string& text) {
    return "prompt " + quoted(text);
}

std::string request_line(const HttpRequest& r) {
    // Only what the request carries in the open; the device key travels in a header and never shows.
    std::string s = "request " + r.method + " " + r.url;
    if (r.method != "GET") s += " " + r.body;
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

std::vector<std::string> draw_lines(long long k, const Frame& f, const Assets& assets) {
    std::vector<std::string> out;
    std::string head = "draw " + std::to_string(k) + " ";
    // Kinds other than text and sprites print nothing, and a sprite part looks the same as a whole
    // sprite.
    auto emit = [&](const DrawCmd& c) {
        if (c.kind == DrawKind::Text) {
            out.push_back(head + "text " + quoted(c.text) + " " + number_text(c.x) + " " + number_text(c.y));
        } else if (c.kind == DrawKind::Sprite || c.kind == DrawKind::SpritePart) {
            const SpriteInfo* s = assets.sprite_info(c.sprite);
            std::string name = s ? s->name : std::to_string(c.sprite);
            out.push_back(head + "sprite " + name + " " + std::to_string(c.frame) + " " + number_text(c.x) +
                          " " + number_text(c.y));
        }
    };
    // The screen layer is drawn after the room, so it is listed after it too.
    for (const DrawCmd& c : f.list.cmds)
        if (!c.gui) emit(c);
    for (const DrawCmd& c : f.list.cmds)
        if (c.gui) emit(c);
    return out;
}

void HeadlessRunner::line(const std::string& s) {
    out_ << s << '\n';
    // Flushed line by line, so a reader sees each event as it happens and the output survives a
    // later crash.
    out_.flush();
}

long long HeadlessRunner::run(Game& game, long long frames, const std::vector<ScriptCommand>& script,
                              const std::set<long long>& dump,
                              const std::function<void(const std::string&)>& answer) {
    // Scans the whole script for each frame, so commands need not be sorted; answers of one frame
    // keep their script order. An answer for a frame that is not reached is not handed out.
    auto answers_of = [&](long long f) {
        if (!answer) return;
        for (const ScriptCommand& c : script)
            if (c.kind == ScriptCommand::Kind::Answer && c.frame == f) answer(c.text);
    };
    answers_of(0);
    game.start();
    long long ran = 0;
    for (long long f = 1; f <= frames; ++f) {
        // Tested before a frame, not after: a quit during frame 5 still lets that frame be dumped
        // and passed to after_frame, and run returns 5.
        if (game.ended() || game.backend().quit_requested()) break;
        answers_of(f);
        game.run_frame();
        ran = f;
        if (dump.count(f))
            for (const std::string& s : draw_lines(f, game.last_frame(), game.assets())) line(s);
        if (after_frame) after_frame(f);
    }
    return ran;
}

}  // namespace eng
