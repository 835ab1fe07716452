// The art recipe: which of the package's frames, sounds and music make each sprite and sound the game
// registers, and which sprites our own kit draws. One line an entry (see assets/recipe.txt).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/art/picture.hpp"

namespace art {

// One source frame, with the small changes a frame may need on its own.
struct FrameSource {
    std::string path;  // under the package's folder
    double turn = 0;   // degrees, about the frame's feet
    double alpha = 1;
    double dy = 0;  // pixels down, before scaling
};

struct SpriteRecipe {
    std::string name;
    std::vector<FrameSource> frames;
    bool flip = false;  // the package's units face right; ours that walk left are mirrored
    std::optional<TeamColour> team;
    std::optional<unsigned> tint;
    Anchor anchor = Anchor::Feet;
    double shrink = 1;
    bool clip = false;  // the first frame sets the scale, the others are cut at the frame's edges
    int line = 0;
};

struct DrawnRecipe {
    std::string name, piece;
    int line = 0;
};

struct SoundRecipe {
    std::string name, source;
    double max_seconds = 0;  // 0: the whole sound
    int line = 0;
};

struct Recipe {
    std::vector<SpriteRecipe> sprites;
    std::vector<DrawnRecipe> drawn;
    std::vector<SoundRecipe> sounds;
};

// "a{1..3}b" gives a1b a2b a3b, "a{x,y}" gives ax ay; one brace group a word, none leaves it as it is.
// Empty on a malformed group.
std::vector<std::string> expand_braces(const std::string& word);

// False with "line N: why" on the first bad line; paths may not leave the package's folder.
bool parse_recipe(const std::string& text, Recipe* out, std::string* error);

}  // namespace art
