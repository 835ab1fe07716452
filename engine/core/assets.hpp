// Registries of sprites, sounds and fonts, loaded from the manifests in content/.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/types.hpp"

namespace eng {

struct SpriteInfo {
    std::string name;
    int frames = 1;
    int width = 0, height = 0;
    double origin_x = 0, origin_y = 0;
    Rect box;                // hit box in sprite pixels, relative to the top-left corner
    std::string file;        // image under assets/, empty: drawn from shapes
    Colour colour = c_gray;  // colour of the box drawn when the art is missing
    bool captured = false;   // made from a captured frame at run time
    int capture_slot = -1;   // back-end handle of the captured picture
};

struct SoundInfo {
    std::string name;
    int number = -1;   // the game's number for it, -1 none
    std::string file;  // under assets/, empty: a generated fallback tone
    bool music = false;
};

struct FontInfo {
    std::string name;
    std::string file;  // a TrueType file: absolute, or under assets/
    int size = 12;
    bool bold = false;
};

class Assets {
  public:
    // Reads every sprites*.txt, sounds*.txt and fonts*.txt of a content folder (each kind in file-name
    // order, so every part of the game keeps its own file). Returns false and fills error on a missing
    // or malformed file, or a name given twice. The line formats are described at the top of
    // content/sprites.txt, content/sounds.txt and content/fonts.txt.
    bool load(const std::string& content_dir, std::string* error);
    // One manifest's text; file is only used in error messages.
    bool load_sprites(const std::string& text, const std::string& file, std::string* error);
    bool load_sounds(const std::string& text, const std::string& file, std::string* error);
    bool load_fonts(const std::string& text, const std::string& file, std::string* error);

    // Where sprite, sound and relative font files are found (this build's assets/ by default).
    std::string assets_dir = KV_ASSETS_DIR;
    std::string asset_path(const std::string& file) const;  // an absolute path stays as it is

    int add_sprite(SpriteInfo s);
    int sprite(const std::string& name) const;  // -1 when unknown
    const SpriteInfo* sprite_info(int id) const;
    SpriteInfo* sprite_info_mut(int id);
    int sprite_count() const { return int(sprites_.size()); }

    int add_sound(SoundInfo s);
    int sound(const std::string& name) const;  // -1 when unknown
    int sound_by_number(int number) const;     // -1 when unknown
    const SoundInfo* sound_info(int id) const;
    int sound_count() const { return int(sounds_.size()); }

    int add_font(FontInfo f);
    int font(const std::string& name) const;  // -1 when unknown
    const FontInfo* font_info(int id) const;
    int font_count() const { return int(fonts_.size()); }

  private:
    std::vector<SpriteInfo> sprites_;
    std::vector<SoundInfo> sounds_;
    std::vector<FontInfo> fonts_;
    std::unordered_map<std::string, int> sprite_names_, sound_names_, font_names_;
    std::unordered_map<int, int> sound_numbers_;
};

}  // namespace eng
