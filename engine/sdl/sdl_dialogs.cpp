/*
 * Runs modal boxes by working out a layout once, turning it into draw commands on every pass and
 * looping over window events until the player answers. Layout and drawing are static and need only
 * a text measurer and sizes, while run joins them to the backend, which maps the mouse, paints the
 * commands over the last picture and is told at the end which keys went down. Synchronous calls go
 * straight to run; asynchronous prompts wait in a queue until poll runs them one after another.
 * Mouse hits are tested against that one layout, so the picture size must not change while a
 * dialog is open.
 */
#include "engine/sdl/sdl_dialogs.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/sdl_backend.hpp"

namespace eng {

namespace {

// The colours of the game's own panels: dark wood with a gold rim.
constexpr Colour kPanelMiddle = 0x4A3826, kPanelRim = 0x1E150C, kGold = 0xC9A45C, kInk = 0xF2E6C8;
constexpr Colour kButton = 0x6B4F2E, kButtonHover = 0x8C6A3E, kButtonRim = 0x2A1D10, kField = 0x140E08;
// kPad is the margin inside the box and kGap the space between text, field and buttons, both in
// units of the dialog's layer.
constexpr double kPad = 20, kGap = 14;

// Breaks one line at spaces so that no part is wider than max_w (a single long word stays whole).
void wrap(const std::string& line, double max_w, TextMetrics& m, std::vector<std::string>* out) {
    // A line that fits goes out with its spaces untouched, and an empty line still gives an entry,
    // so blank lines keep their height.
    if (line.empty() || m.width(-1, line) <= max_w) {
        out->push_back(line);
        return;
    }
    std::string cur;
    size_t i = 0;
    while (i < line.size()) {
        size_t sp = line.find(' ', i);
        std::string word = line.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        std::string next = cur.empty() ? word : cur + " " + word;
        // cur is pushed only when it holds something, so an overlong first word brings no empty
        // line before it. With max_w 120, words of 50 and a space of 10, two words make 110 and
        // stay together; a third would make 170 and starts a new line.
        if (!cur.empty() && m.width(-1, next) > max_w) {
            out->push_back(cur);
            cur = word;
        } else {
            cur = next;
        }
        if (sp == std::string::npos) break;
        i = sp + 1;
    }
    out->push_back(cur);
}

// Takes bytes off the end until one that is not a UTF-8 continuation byte (10xxxxxx) has gone, so
// a two-byte letter disappears whole and no half character is left.
void pop_utf8(std::string* s) {
    while (!s->empty()) {
        unsigned char c = static_cast<unsigned char>(s->back());
        s->pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

DrawCmd cmd(DrawKind kind, double x, double y, double x2, double y2, Colour c, double alpha = 1) {
    DrawCmd d;
    d.kind = kind;
    d.gui = true;
    d.x = x, d.y = y, d.x2 = x2, d.y2 = y2;
    d.colour = c;
    // The painter colours text from the four corners and not from colour, so both must be filled.
    d.colours = {c, c, c, c};
    d.alpha = alpha;
    return d;
}

DrawCmd label(double x, double y, const std::string& text, HAlign h, VAlign v, Colour c) {
    DrawCmd d = cmd(DrawKind::Text, x, y, x, y, c);
    d.text = text;
    d.halign = h;
    d.valign = v;
    return d;
}

DrawCmd panel(const Rect& r, Colour middle, Colour rim, double radius) {
    DrawCmd d = cmd(DrawKind::RoundRect, r.x, r.y, r.x + r.w, r.y + r.h, middle);
    d.shaded = true;
    // A shaded round box reads the first entry as its middle and the second as its rim.
    d.colours = {middle, rim, rim, rim};
    d.radius = radius;
    return d;
}

DrawCmd outline(const Rect& r, Colour c, double radius) {
    DrawCmd d = cmd(DrawKind::RoundRect, r.x, r.y, r.x + r.w, r.y + r.h, c);
    d.filled = false;
    d.radius = radius;
    return d;
}

}  // namespace

// Only a reference is kept, so the backend must outlive the dialogs.
SdlDialogs::SdlDialogs(SdlBackend& backend) : b_(backend) {}

SdlDialogs::Layout SdlDialogs::layout(Kind kind, const std::string& text, TextMetrics& m, int pw, int ph) {
    Layout l;
    // A 1920 x 1080 picture gives min(3, 2.25) = 2.25 and a layer of 853 x 480. The floor of 1
    // means a small picture is not scaled up: 320 x 240 keeps a layer of that size.
    double s = std::max(1.0, std::min(pw / 640.0, ph / 480.0));
    l.gui_w = std::max(1, int(pw / s)), l.gui_h = std::max(1, int(ph / s));
    l.line_h = m.line_height(-1);
    // On a 640 wide layer this is 568, so a wrapped line needs a box of at most 608, within the
    // 624 that the limit on w below allows.
    double max_text = std::max(100.0, l.gui_w - 32 - 2 * kPad);
    for (const auto& line : text_lines(text)) wrap(line, max_text, m, &l.lines);
    double text_w = 0;
    for (const auto& line : l.lines) text_w = std::max(text_w, m.width(-1, line));

    std::vector<std::pair<std::string, bool>> labels;
    if (kind == Kind::Message) labels = {{"OK", true}};
    if (kind == Kind::Question) labels = {{"YES", true}, {"NO", false}};
    if (kind == Kind::Prompt) labels = {{"OK", true}, {"CANCEL", false}};
    double bh = l.line_h + 14, bw = 90;
    // All buttons share the width the longest label needs, at least 90; two of 90 with 20 between
    // them make a row of 200.
    for (const auto& [name, accept] : labels) bw = std::max(bw, m.width(-1, name) + 32);
    double row_w = bw * double(labels.size()) + 20 * double(labels.size() - 1);

    double min_w = kind == Kind::Prompt ? 360 : 300;
    double w = std::min(std::max({text_w + 2 * kPad, row_w + 2 * kPad, min_w}), l.gui_w - 16.0);
    double text_h = l.line_h * double(l.lines.size());
    double field_h = kind == Kind::Prompt ? l.line_h + 12 + kGap : 0;
    double h = kPad + text_h + field_h + kGap + bh + kPad;
    l.box = Rect{std::floor((l.gui_w - w) / 2), std::floor((l.gui_h - h) / 2), w, h};
    if (kind == Kind::Prompt)
        l.field = Rect{l.box.x + kPad, l.box.y + kPad + text_h + kGap, w - 2 * kPad, l.line_h + 12};
    double bx = l.box.x + (w - row_w) / 2, by = l.box.y + h - kPad - bh;
    for (const auto& [name, accept] : labels) {
        l.buttons.push_back(Button{Rect{std::floor(bx), by, bw, bh}, name, accept});
        bx += bw + 20;
    }
    return l;
}

std::vector<DrawCmd> SdlDialogs::draw(const Layout& l, Kind kind, const std::string& typed, int hover,
                                      bool caret, TextMetrics& m) {
    std::vector<DrawCmd> out;
    out.push_back(cmd(DrawKind::Rect, 0, 0, l.gui_w, l.gui_h, c_black, 0.55));
    out.push_back(panel(l.box, kPanelMiddle, kPanelRim, 10));
    out.push_back(outline(l.box, kGold, 10));
    std::string joined;
    // The wrapped lines go out as one text command, joined by the mark at which the painter splits
    // them again, so the block is centred as a whole.
    for (size_t i = 0; i < l.lines.size(); ++i) joined += (i ? "#" : "") + l.lines[i];
    out.push_back(label(l.box.x + l.box.w / 2, l.box.y + kPad, joined, HAlign::Center, VAlign::Top, kInk));
    if (kind == Kind::Prompt) {
        const Rect& f = l.field;
        out.push_back(cmd(DrawKind::Rect, f.x, f.y, f.x + f.w, f.y + f.h, kField));
        DrawCmd rim = cmd(DrawKind::Rect, f.x, f.y, f.x + f.w, f.y + f.h, kGold);
        rim.filled = false;
        out.push_back(rim);
        // A long answer shows its end, where the typing happens.
        std::string shown = typed;
        double room = f.w - 14;
        while (!shown.empty() && m.width(-1, shown) > room) {
            // Drops one whole character from the front per round, stepping over its continuation
            // bytes, and then measures again.
            size_t cut = 1;
            while (cut < shown.size() && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) ++cut;
            shown.erase(0, cut);
        }
        double ty = f.y + (f.h - l.line_h) / 2;
        out.push_back(label(f.x + 6, ty, shown, HAlign::Left, VAlign::Top, kInk));
        if (caret) {
            // The text starts 6 units into the field, so the caret stands one unit after its end;
            // the 14 taken off room leave space for it on the right.
            double cx = f.x + 7 + m.width(-1, shown);
            out.push_back(cmd(DrawKind::Line, cx, ty + 2, cx, ty + l.line_h - 2, kInk));
        }
    }
    for (size_t i = 0; i < l.buttons.size(); ++i) {
        const Button& b = l.buttons[i];
        out.push_back(panel(b.r, int(i) == hover ? kButtonHover : kButton, kButtonRim, 6));
        out.push_back(outline(b.r, kGold, 6));
        out.push_back(
            label(b.r.x + b.r.w / 2, b.r.y + b.r.h / 2, b.label, HAlign::Center, VAlign::Middle, kInk));
    }
    return out;
}

// Blocks until there is an answer: each pass drains the events, redraws the box and sleeps.
// Nothing else of the game runs meanwhile.
SdlDialogs::Answer SdlDialogs::run(Kind kind, const std::string& text, const std::string& def) {
    TextMetrics& m = b_.metrics();
    Layout l = layout(kind, text, m, b_.picture_width(), b_.picture_height());
    std::string typed = kind == Kind::Prompt ? def : "";
    int hover = -1, pressed = -1;
    std::vector<Key> keys_seen;
    Answer answer;
    bool done = false;
    auto finish = [&](bool ok) {
        answer.ok = ok;
        // A refused dialog gives an empty text, whatever was typed before.
        answer.text = ok ? typed : "";
        done = true;
    };
    auto button_at = [&](int wx, int wy) {
        double px = 0, py = 0;
        b_.window_to_picture(wx, wy, &px, &py);
        // Buttons are placed in layer units, so the picture point is scaled down: with a 1280 wide
        // picture and a 640 wide layer, x 600 becomes 300.
        double gx = px * l.gui_w / b_.picture_width(), gy = py * l.gui_h / b_.picture_height();
        for (size_t i = 0; i < l.buttons.size(); ++i)
            if (l.buttons[i].r.contains(gx, gy)) return int(i);
        return -1;
    };
    if (kind == Kind::Prompt) SDL_StartTextInput();
    for (int pass = 0; !done; ++pass) {
        if (on_pass) on_pass(pass);
        SDL_Event e;
        // Stops polling at the answer, so later events stay queued for the game.
        while (!done && SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    b_.note_quit();
                    // Closing the window counts as OK for a message, which has no other answer,
                    // and as NO or CANCEL for the rest.
                    finish(kind == Kind::Message);
                    break;
                case SDL_MOUSEMOTION:
                    hover = button_at(e.motion.x, e.motion.y);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT)
                        pressed = hover = button_at(e.button.x, e.button.y);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    // A button acts when the press and the release both land on it.
                    if (int at = button_at(e.button.x, e.button.y); at >= 0 && at == pressed)
                        finish(l.buttons[size_t(at)].accept);
                    // Forgotten on every left release, so a press on one button cannot pair with a
                    // later release.
                    pressed = -1;
                    break;
                // The limit is in bytes and a chunk that would pass it is refused whole, which
                // avoids cutting a character in two.
                case SDL_TEXTINPUT:
                    if (kind == Kind::Prompt && typed.size() + SDL_strlen(e.text.text) <= kMaxTyped)
                        typed += e.text.text;
                    break;
                case SDL_KEYDOWN: {
                    SDL_Keycode k = e.key.keysym.sym;
                    // Noted before the key is acted on, so the key that closes the dialog is in
                    // the list too.
                    if (Key gk = SdlBackend::map_key(k); gk != Key::None) keys_seen.push_back(gk);
                    if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_RETURN2) {
                        finish(true);
                    } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                        finish(kind == Kind::Message);
                    } else if (kind == Kind::Question && (k == SDLK_y || k == SDLK_n)) {
                        finish(k == SDLK_y);
                    } else if (kind == Kind::Prompt && k == SDLK_BACKSPACE) {
                        pop_utf8(&typed);
                    } else if (kind == Kind::Prompt && k == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
                        if (char* clip = SDL_GetClipboardText()) {
                            std::string paste = clip;
                            SDL_free(clip);
                            // The field has one line, so only the part before the first line break
                            // is pasted; without a break, substr keeps everything.
                            paste = paste.substr(0, paste.find_first_of("\r\n"));
                            if (typed.size() + paste.size() <= kMaxTyped) typed += paste;
                        }
                    } else if (kind == Kind::Message && k == SDLK_SPACE) {
                        finish(true);
                    }
                    break;
                }
                default:
                    break;
            }
        }
        if (done) break;
        // The caret shows for 15 passes and hides for 15, roughly a quarter of a second each at 16
        // ms a pass.
        bool caret = (pass / 15) % 2 == 0;
        b_.show_overlay(draw(l, kind, typed, hover, caret, m), l.gui_w, l.gui_h);
        SDL_Delay(16);
    }
    if (kind == Kind::Prompt) SDL_StopTextInput();
    b_.dialog_closed(keys_seen);
    return answer;
}

void SdlDialogs::show_message(const std::string& text) {
    run(Kind::Message, text, "");
}

bool SdlDialogs::show_question(const std::string& text) {
    return run(Kind::Question, text, "").ok;
}

// Cancelling and confirming an empty field both return an empty string; only the asynchronous
// reply carries ok to tell them apart.
std::string SdlDialogs::get_string(const std::string& text, const std::string& def) {
    return run(Kind::Prompt, text, def).text;
}

// Shows nothing yet and returns at once; the number, counted up from 1, matches the later reply to
// this request.
int SdlDialogs::get_string_async(const std::string& text, const std::string& def) {
    int id = next_id_++;
    pending_.push_back(Pending{id, text, def});
    return id;
}

std::vector<DialogReply> SdlDialogs::poll() {
    // The same prompt as the modal one, shown at the start of the next frame; its answer is the reply.
    std::vector<DialogReply> out;
    // Each queued prompt blocks in turn, so the replies come back in the order of the requests.
    while (!pending_.empty()) {
        Pending p = pending_.front();
        pending_.pop_front();
        Answer a = run(Kind::Prompt, p.text, p.def);
        out.push_back(DialogReply{p.id, a.ok, a.text});
    }
    return out;
}

}  // namespace eng
