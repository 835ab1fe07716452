// The four reply list formats and string_split on any text. The first byte picks the split's
// delimiter length, so split and count are also tried with delimiters taken from the text itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/lists.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t dlen = data[0] % 4;
    const std::string all(reinterpret_cast<const char*>(data) + 1, size - 1);
    proto::split_pipe_comma(all);
    proto::split_tilde_pipe(all);
    proto::split_tilde_pipe_tilde(all);
    proto::split_dash_fields(all);
    const std::string delim = all.substr(0, dlen);
    const std::string text = all.substr(std::min(dlen, all.size()));
    auto kept = proto::string_split(delim, text, 0);
    proto::string_split(delim, text, 1);
    int n = proto::string_count(delim, text);
    // Keeping empty pieces gives one piece more than there are delimiters.
    if (!delim.empty() && kept.size() != std::size_t(n) + 1) std::abort();
    return 0;
}
