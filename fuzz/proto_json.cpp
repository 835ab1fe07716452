// The JSON reader on any bytes: never throws, and every value it hands back reads as a number or not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    proto::parse_whole(text);
    auto m = proto::json_decode(text);
    if (!m) return 0;
    for (const auto& [k, v] : *m) {
        v.whole();
        v.number();
        // Nested objects keep their JSON text; the game decodes those again.
        if (!v.is_string && !v.text.empty() && v.text.front() == '{') proto::json_decode(v.text);
    }
    return 0;
}
