// The art build: checks a recipe against the game's manifests and makes every picture and sound the
// manifests name from the installed package and our own drawn pieces.
#pragma once

#include <string>
#include <vector>

#include "engine/core/assets.hpp"
#include "tools/art/recipe.hpp"

namespace art {

// What is wrong between the recipe and the manifests: a file the manifests name that neither our assets
// folder holds nor the recipe makes, an entry for an unknown sprite or sound or one without a file, a
// frame count that differs from the registered one, a drawn piece that does not exist, an entry twice.
std::vector<std::string> check_recipe(const Recipe& recipe, const eng::Assets& manifests,
                                      const std::string& source_assets_dir);

struct BuildPaths {
    std::string package;  // the package's folder, which the recipe's paths are under
    std::string out;      // the build's assets folder
};

// Makes everything; false with one line per problem in problems.
bool build_art(const Recipe& recipe, const eng::Assets& manifests, const BuildPaths& paths,
               std::vector<std::string>* problems);

}  // namespace art
