// kv_art: makes the game's pictures and sounds in the build folder from the installed art package.
// Usage: kv_art CONTENT_DIR ASSETS_DIR RECIPE PACKAGE_DIR OUT_DIR [STAMP]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <fstream>

#include "engine/core/text_parse.hpp"
#include "tools/art/art_build.hpp"

// Works through stages that each must succeed: SDL's font and PNG support, the manifests, the
// recipe, a check of the recipe, then the build itself. Exit code 2 means missing arguments, 1 a
// failed stage.
int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: kv_art CONTENT_DIR ASSETS_DIR RECIPE PACKAGE_DIR OUT_DIR [STAMP]\n");
        return 2;
    }
    SDL_SetMainReady();
    if (TTF_Init() != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "kv_art: %s\n", SDL_GetError());
        return 1;
    }
    eng::Assets manifests;
    std::string error, text;
    if (!manifests.load(argv[1], &error)) {
        std::fprintf(stderr, "kv_art: %s\n", error.c_str());
        return 1;
    }
    art::Recipe recipe;
    // error is still empty when the file could not be read, because the parser never ran; hence
    // the fallback text below.
    if (!eng::read_text_file(argv[3], &text) || !art::parse_recipe(text, &recipe, &error)) {
        std::fprintf(stderr, "kv_art: %s: %s\n", argv[3], error.empty() ? "cannot be read" : error.c_str());
        return 1;
    }
    std::vector<std::string> problems = art::check_recipe(recipe, manifests, argv[2]);
    // Building starts only after a clean check, and both steps fill the same list, so one loop
    // reports either's problems.
    if (problems.empty()) art::build_art(recipe, manifests, {argv[4], argv[5]}, &problems);
    for (const auto& p : problems) std::fprintf(stderr, "kv_art: %s\n", p.c_str());
    if (!problems.empty()) return 1;
    // Reached only without problems, so a failed run leaves an existing stamp untouched.
    if (argc > 6)
        std::ofstream(argv[6]) << "made " << recipe.sprites.size() + recipe.drawn.size() << " pictures and "
                               << recipe.sounds.size() << " sounds\n";
    TTF_Quit();
    IMG_Quit();
    return 0;
}
