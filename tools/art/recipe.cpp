/*
 * Turns the recipe's text into lists of sprite, drawn and sound entries. parse_recipe cuts each
 * line into words and chooses by the first; a sprite line goes to parse_sprite, which reads
 * options up to a lone ':' and passes the later words through expand_braces and then parse_frame.
 * Both parsers return false with a reason in why, and parse_recipe puts the line number before it
 * and stops.
 */
#include "tools/art/recipe.hpp"

#include <charconv>
#include <sstream>

#include "engine/core/text_parse.hpp"

namespace art {

namespace {

// Takes exactly six hex digits: the whole string must be consumed, so 0x12ab, six characters long,
// fails because reading stops at the x.
bool parse_hex(const std::string& s, unsigned* out) {
    if (s.size() != 6) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), *out, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Package paths stay inside the package's folder.
bool safe_path(const std::string& p) {
    if (p.empty() || p[0] == '/') return false;
    std::istringstream in(p);
    std::string part;
    // Only a whole part equal to '..' is refused, so 'a/../b' fails while 'a..b/c.png' passes.
    while (std::getline(in, part, '/'))
        if (part == "..") return false;
    return true;
}

// The word is split at each '@': the first piece is the path, the rest are key=value changes. From
// 'a/walk.png@turn=15@dy=-2' come turn 15 and dy -2, with alpha keeping its default of 1.
bool parse_frame(const std::string& word, FrameSource* f, std::string* why) {
    std::istringstream in(word);
    std::string part;
    std::getline(in, f->path, '@');
    if (!safe_path(f->path)) return *why = "bad path '" + f->path + "'", false;
    while (std::getline(in, part, '@')) {
        auto eq = part.find('=');
        std::string key = part.substr(0, eq), val = eq == std::string::npos ? "" : part.substr(eq + 1);
        double* slot = key == "turn" ? &f->turn : key == "alpha" ? &f->alpha : key == "dy" ? &f->dy : nullptr;
        if (!slot || !eng::parse_real(val, slot)) return *why = "bad frame change '" + part + "'", false;
    }
    return true;
}

bool parse_sprite(const std::vector<std::string>& w, SpriteRecipe* s, std::string* why) {
    if (w.size() < 4) return *why = "expected sprite NAME [options] : FRAMES", false;
    s->name = w[1];
    size_t i = 2;
    // The ':' must stand as a word of its own; i stops on it, or at w.size() when there is none.
    for (; i < w.size() && w[i] != ":"; ++i) {
        const std::string& opt = w[i];
        auto eq = opt.find('=');
        std::string key = opt.substr(0, eq), val = eq == std::string::npos ? "" : opt.substr(eq + 1);
        unsigned hex = 0;
        if (opt == "flip") {
            s->flip = true;
        } else if (opt == "centre") {
            s->anchor = Anchor::Centre;
        } else if (opt == "clip") {
            s->clip = true;
        } else if (opt == "corner") {
            s->anchor = Anchor::Corner;
        } else if (key == "team" && parse_hex(val, &hex)) {
            // Sets mid and leaves max and min at their defaults; a malformed colour fails the
            // condition and ends as an unknown option.
            s->team = TeamColour{hex};
        } else if (key == "tint" && parse_hex(val, &hex)) {
            s->tint = hex;
        } else if (key == "shrink" && eng::parse_real(val, &s->shrink) && s->shrink > 0 && s->shrink <= 1) {
        } else {
            return *why = "unknown option '" + opt + "'", false;
        }
    }
    if (i >= w.size()) return *why = "missing ':' before the frames", false;
    for (++i; i < w.size(); ++i) {
        // Braces are expanded before '@' is split, so 'walk{1..3}.png@dy=2' gives three frames,
        // each with dy 2.
        auto words = expand_braces(w[i]);
        if (words.empty()) return *why = "bad braces in '" + w[i] + "'", false;
        for (const auto& word : words) {
            FrameSource f;
            if (!parse_frame(word, &f, why)) return false;
            s->frames.push_back(f);
        }
    }
    if (s->frames.empty()) return *why = "no frames", false;
    return true;
}

}  // namespace

std::vector<std::string> expand_braces(const std::string& word) {
    auto open = word.find('{');
    if (open == std::string::npos) {
        if (word.find('}') != std::string::npos) return {};
        return {word};
    }
    auto close = word.find('}', open);
    if (close == std::string::npos) return {};
    std::string head = word.substr(0, open), body = word.substr(open + 1, close - open - 1),
                tail = word.substr(close + 1);
    if (tail.find_first_of("{}") != std::string::npos) return {};
    std::vector<std::string> out;
    auto dots = body.find("..");
    if (dots != std::string::npos) {
        int a = 0, b = 0;
        if (!eng::parse_int(body.substr(0, dots), &a) || !eng::parse_int(body.substr(dots + 2), &b))
            return {};
        // Counts down when a is greater, so {3..1} gives 3 2 1. The end is tested after the push,
        // so {2..2} still gives one word. to_string adds no leading zeros; padding has to stand in
        // the head, as in walk0{1..9}.
        for (int k = a;; k += a <= b ? 1 : -1) {
            out.push_back(head + std::to_string(k) + tail);
            if (k == b) break;
        }
        return out;
    }
    std::istringstream in(body);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) return {};
        out.push_back(head + item + tail);
    }
    return out;
}

bool parse_recipe(const std::string& text, Recipe* out, std::string* error) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    // Filled apart from *out, which changes only when the whole text has parsed.
    Recipe r;
    while (std::getline(in, raw)) {
        ++n;
        auto hash = raw.find('#');
        auto w = eng::split_words(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (w.empty()) continue;
        std::string why;
        bool ok = true;
        if (w[0] == "sprite") {
            SpriteRecipe s;
            s.line = n;
            ok = parse_sprite(w, &s, &why);
            if (ok) r.sprites.push_back(std::move(s));
        } else if (w[0] == "drawn" && w.size() == 3) {
            r.drawn.push_back({w[1], w[2], n});
        } else if (w[0] == "sound" && (w.size() == 3 || w.size() == 4)) {
            SoundRecipe s{w[1], w[2], 0, n};
            ok = safe_path(s.source);
            if (!ok) why = "bad path '" + s.source + "'";
            // Testing ok first keeps the path's reason. 'max=2.5' gives 2.5; zero is refused
            // because 0 already means the whole sound.
            if (ok && w.size() == 4 &&
                !(w[3].rfind("max=", 0) == 0 && eng::parse_real(w[3].substr(4), &s.max_seconds) &&
                  s.max_seconds > 0))
                ok = false, why = "bad option '" + w[3] + "'";
            if (ok) r.sounds.push_back(std::move(s));
        } else {
            ok = false, why = "expected sprite, drawn or sound";
        }
        if (!ok) {
            if (error) *error = "line " + std::to_string(n) + ": " + why;
            return false;
        }
    }
    *out = std::move(r);
    return true;
}

}  // namespace art
