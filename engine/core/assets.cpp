/*
 * Reads line-based manifests into registries of sprites, sounds and fonts. load picks the files of
 * each kind and hands their text to that kind's loader, which runs each line through each_line and
 * a parser that checks the fields, then the options, then duplicates, before adding the entry. An
 * id is the entry's index in its vector, and nothing is removed, so ids stay valid. Failed lookups
 * give -1 by name and null by id. A load that fails midway keeps the entries added before the bad
 * line.
 */
#include "engine/core/assets.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "engine/core/text_parse.hpp"

namespace eng {

namespace {

// Takes six hex digits with or without a leading '#'. The end pointer is checked because
// from_chars stops at the first bad character: "12g456" would otherwise pass as 0x12. On failure
// the output is left alone.
bool parse_colour(std::string s, Colour* out) {
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6) return false;
    unsigned v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    *out = Colour(v);
    return true;
}

// Art and sound files live under assets/: a manifest may not point outside it.
bool safe_relative(const std::string& p) {
    // Backslashes are refused as well, since some platforms treat them as separators. The parts
    // are compared whole, so "a/../b" is refused while "a..b" passes.
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos) return false;
    std::filesystem::path path(p);
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

// Walks a manifest's lines, skipping blanks and comments, and reports the first bad one.
template <class F>
bool each_line(const std::string& text, const std::string& file, std::string* error, F&& fn) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in the error matches the one an editor
        // shows.
        ++n;
        // getline leaves the '\r' of a CRLF line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto words = split_words(line);
        // A word starting with '#' starts a comment to the end of the line.
        auto hash =
            std::find_if(words.begin(), words.end(), [](const std::string& w) { return w[0] == '#'; });
        words.erase(hash, words.end());
        if (words.empty()) continue;
        std::string why;
        if (!fn(words, &why)) {
            // A bad width on the third line reads "sprites.txt:3: bad size: hero 1 x 32 0 0".
            if (error) *error = file + ":" + std::to_string(n) + ": " + why + ": " + line;
            return false;
        }
    }
    return true;
}

}  // namespace

bool Assets::load_sprites(const std::string& text, const std::string& file, std::string* error) {
    return each_line(text, file, error, [&](const std::vector<std::string>& w, std::string* why) {
        if (w.size() < 6) {
            *why = "expected NAME FRAMES WIDTH HEIGHT ORIGIN_X ORIGIN_Y";
            return false;
        }
        SpriteInfo s;
        s.name = w[0];
        // The comma expression stores the reason and then returns false; the loaders below report
        // errors the same way.
        if (!parse_int(w[1], &s.frames) || s.frames < 1) return *why = "bad frame count", false;
        if (!parse_int(w[2], &s.width) || !parse_int(w[3], &s.height) || s.width < 0 || s.height < 0)
            return *why = "bad size", false;
        if (!parse_real(w[4], &s.origin_x) || !parse_real(w[5], &s.origin_y))
            return *why = "bad origin", false;
        // The hit box is the whole picture unless a box option replaces it: "box=4,2,24,30" starts
        // at 4, 2 and is 24 wide and 30 high.
        s.box = Rect{0, 0, double(s.width), double(s.height)};
        for (size_t i = 6; i < w.size(); ++i) {
            const std::string& opt = w[i];
            auto eq = opt.find('=');
            // Without '=' the whole word is the key and the value is empty, so a bare "file" fails
            // the path check and a bare "box" fails the count of parts.
            std::string key = opt.substr(0, eq), val = eq == std::string::npos ? "" : opt.substr(eq + 1);
            if (key == "box") {
                std::vector<std::string> parts;
                std::istringstream in(val);
                std::string part;
                while (std::getline(in, part, ',')) parts.push_back(part);
                double b[4];
                if (parts.size() != 4) return *why = "bad box (X,Y,W,H)", false;
                for (int k = 0; k < 4; ++k)
                    if (!parse_real(parts[k], &b[k])) return *why = "bad box (X,Y,W,H)", false;
                if (b[2] < 0 || b[3] < 0) return *why = "bad box (X,Y,W,H)", false;
                s.box = Rect{b[0], b[1], b[2], b[3]};
            } else if (key == "file") {
                if (!safe_relative(val)) return *why = "file must be a path under assets/", false;
                s.file = val;
            } else if (key == "colour") {
                if (!parse_colour(val, &s.colour)) return *why = "bad colour (RRGGBB)", false;
            } else {
                return *why = "unknown option '" + key + "'", false;
            }
        }
        // The registry is shared by all manifests, so this also catches a name from an earlier
        // file. add_sprite does not check: the name would keep leading to the first entry.
        if (sprite(s.name) >= 0) return *why = "sprite '" + s.name + "' given twice", false;
        add_sprite(std::move(s));
        return true;
    });
}

bool Assets::load_sounds(const std::string& text, const std::string& file, std::string* error) {
    return each_line(text, file, error, [&](const std::vector<std::string>& w, std::string* why) {
        if (w.size() < 2) return *why = "expected NAME NUMBER", false;
        SoundInfo s;
        s.name = w[0];
        // A sound without a number is written "-"; a typed "-1" is refused as negative.
        if (w[1] == "-")
            s.number = -1;
        else if (!parse_int(w[1], &s.number) || s.number < 0)
            return *why = "bad number (a whole number or -)", false;
        for (size_t i = 2; i < w.size(); ++i) {
            const std::string& opt = w[i];
            auto eq = opt.find('=');
            std::string key = opt.substr(0, eq), val = eq == std::string::npos ? "" : opt.substr(eq + 1);
            // music is a bare word: "music=1" ends up as an unknown option.
            if (key == "music" && eq == std::string::npos) {
                s.music = true;
            } else if (key == "file") {
                if (!safe_relative(val)) return *why = "file must be a path under assets/", false;
                s.file = val;
            } else {
                return *why = "unknown option '" + key + "'", false;
            }
        }
        if (sound(s.name) >= 0) return *why = "sound '" + s.name + "' given twice", false;
        // Unnumbered sounds all carry -1, so just real numbers have to be unique.
        if (s.number >= 0 && sound_by_number(s.number) >= 0)
            return *why = "sound number " + std::to_string(s.number) + " given twice", false;
        add_sound(std::move(s));
        return true;
    });
}

bool Assets::load_fonts(const std::string& text, const std::string& file, std::string* error) {
    return each_line(text, file, error, [&](const std::vector<std::string>& w, std::string* why) {
        if (w.size() < 3) return *why = "expected NAME FILE SIZE", false;
        FontInfo f;
        f.name = w[0];
        f.file = w[1];
        // Unlike sprite and sound files, a font may have an absolute path, such as one of the
        // system's fonts. Indexing [0] is fine because the word is not empty.
        if (f.file[0] != '/' && !safe_relative(f.file))
            return *why = "font file must be absolute or under assets/", false;
        if (!parse_int(w[2], &f.size) || f.size < 1 || f.size > 400) return *why = "bad size", false;
        for (size_t i = 3; i < w.size(); ++i) {
            if (w[i] == "bold")
                f.bold = true;
            else
                return *why = "unknown option '" + w[i] + "'", false;
        }
        if (font(f.name) >= 0) return *why = "font '" + f.name + "' given twice", false;
        add_font(std::move(f));
        return true;
    });
}

bool Assets::load(const std::string& content_dir, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(content_dir, ec)) {
        if (error) *error = content_dir + ": content folder missing";
        return false;
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(content_dir, ec))
        if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
    // A directory is listed in no particular order. Sorting makes the ids, which follow the order
    // of adding, the same on every machine with the same files.
    std::sort(names.begin(), names.end());

    struct Kind {
        const char* prefix;
        bool (Assets::*load)(const std::string&, const std::string&, std::string*);
    };
    const Kind kinds[] = {
        {"sprites", &Assets::load_sprites}, {"sounds", &Assets::load_sounds}, {"fonts", &Assets::load_fonts}};
    for (const auto& k : kinds) {
        std::string prefix = k.prefix;
        int found = 0;
        for (const auto& n : names) {
            // The length test comes first so that size - 4 cannot wrap and prefix and ending
            // cannot overlap. For "sounds", both "sounds.txt" (10 characters, the least allowed)
            // and "sounds_core.txt" match.
            if (n.size() < prefix.size() + 4 || n.compare(0, prefix.size(), prefix) != 0 ||
                n.compare(n.size() - 4, 4, ".txt") != 0)
                continue;
            std::string path = (fs::path(content_dir) / n).string();
            std::string text;
            if (!read_text_file(path, &text)) {
                if (error) *error = path + ": cannot be read";
                return false;
            }
            // The loader has already put path and line into error, so it is passed on unchanged.
            if (!(this->*k.load)(text, path, error)) return false;
            ++found;
        }
        // Each kind needs at least one file, though that file may hold no entries.
        if (found == 0) {
            if (error) *error = (fs::path(content_dir) / (prefix + ".txt")).string() + ": missing";
            return false;
        }
    }
    return true;
}

std::string Assets::asset_path(const std::string& file) const {
    // An empty name stays empty instead of becoming the assets folder itself, so "no file" can
    // still be told apart.
    if (file.empty() || file[0] == '/') return file;
    return (std::filesystem::path(assets_dir) / file).string();
}

int Assets::add_sprite(SpriteInfo s) {
    int id = int(sprites_.size());
    // Indexed before the push because the move below may empty the name. An unnamed sprite still
    // gets an id but cannot be found by name.
    if (!s.name.empty()) sprite_names_.emplace(s.name, id);
    sprites_.push_back(std::move(s));
    return id;
}

int Assets::sprite(const std::string& name) const {
    auto it = sprite_names_.find(name);
    return it == sprite_names_.end() ? -1 : it->second;
}

// The pointer leads into the vector, and a later add_sprite may move the elements. Keep the id and
// ask again rather than holding the pointer.
const SpriteInfo* Assets::sprite_info(int id) const {
    return id >= 0 && id < int(sprites_.size()) ? &sprites_[id] : nullptr;
}

SpriteInfo* Assets::sprite_info_mut(int id) {
    return id >= 0 && id < int(sprites_.size()) ? &sprites_[id] : nullptr;
}

int Assets::add_sound(SoundInfo s) {
    int id = int(sounds_.size());
    if (!s.name.empty()) sound_names_.emplace(s.name, id);
    // A second index from the game's number to the id: number 21 may belong to id 3. Negative
    // numbers are left out, so sound_by_number(-1) finds nothing.
    if (s.number >= 0) sound_numbers_.emplace(s.number, id);
    sounds_.push_back(std::move(s));
    return id;
}

int Assets::sound(const std::string& name) const {
    auto it = sound_names_.find(name);
    return it == sound_names_.end() ? -1 : it->second;
}

int Assets::sound_by_number(int number) const {
    auto it = sound_numbers_.find(number);
    return it == sound_numbers_.end() ? -1 : it->second;
}

// As with sprites, the pointer may dangle after the next add_sound.
const SoundInfo* Assets::sound_info(int id) const {
    return id >= 0 && id < int(sounds_.size()) ? &sounds_[id] : nullptr;
}

int Assets::add_font(FontInfo f) {
    int id = int(fonts_.size());
    if (!f.name.empty()) font_names_.emplace(f.name, id);
    fonts_.push_back(std::move(f));
    return id;
}

int Assets::font(const std::string& name) const {
    auto it = font_names_.find(name);
    return it == font_names_.end() ? -1 : it->second;
}

// Valid until the next add_font, which may move the fonts.
const FontInfo* Assets::font_info(int id) const {
    return id >= 0 && id < int(fonts_.size()) ? &fonts_[id] : nullptr;
}

}  // namespace eng
