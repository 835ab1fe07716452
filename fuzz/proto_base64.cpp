// Base64 decoding on any text; encoding then decoding gives the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/base64.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto bytes = proto::base64_decode(text)) {
        // What decodes is at most three bytes for every four characters.
        if (bytes->size() > text.size() / 4 * 3) std::abort();
    }
    auto back = proto::base64_decode(proto::base64_encode(text));
    if (!back || *back != text) std::abort();
    return 0;
}
