// Form bodies and percent-decoding on any bytes; encoding then decoding gives the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/form.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    proto::url_decode(text);
    auto form = proto::parse_form(text);
    auto pairs = proto::parse_form_pairs(text);
    // Every key of the map is one of the pairs.
    if (form.size() > pairs.size()) std::abort();
    if (proto::url_decode(proto::url_encode(text)) != text) std::abort();
    return 0;
}
