// The content readers on any text: sprite, sound and font manifests, waves, dialog texts, prices,
// story and task texts and the client config. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/waves.hpp"
#include "core/client_config.hpp"
#include "core/dialog_content.hpp"
#include "engine/core/assets.hpp"
#include "village/story_texts.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    switch (data[0] % 8) {
        case 0: {
            eng::Assets a;
            a.load_sprites(text, "sprites.txt", &error);
            break;
        }
        case 1: {
            eng::Assets a;
            a.load_sounds(text, "sounds.txt", &error);
            break;
        }
        case 2: {
            eng::Assets a;
            a.load_fonts(text, "fonts.txt", &error);
            break;
        }
        case 3: {
            kv::WaveTable t;
            kv::parse_waves(text, &t, &error);
            break;
        }
        case 4:
            kv::parse_dialog_texts(text, "dialog_texts.txt", &error);
            break;
        case 5:
            kv::parse_prices(text, "prices.txt", &error);
            break;
        case 6: {
            // Story and task texts split at the first NUL.
            std::size_t cut = text.find('\0');
            kv::StoryTexts st;
            kv::parse_story_texts(text.substr(0, cut), cut == std::string::npos ? "" : text.substr(cut + 1),
                                  st, &error);
            break;
        }
        default: {
            kv::ClientConfig c;
            kv::parse_client_config(text, c, &error);
            break;
        }
    }
    return 0;
}
