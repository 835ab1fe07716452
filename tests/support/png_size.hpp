// Reads a PNG's size from its header, for tests that check art strips against their sprites.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace kvtest {

// Width and height from a PNG's header; false when the file is missing or not a PNG.
inline bool png_size(const std::string& path, std::uint32_t* w, std::uint32_t* h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    auto be = [&](int at) {
        return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 |
               std::uint32_t(b[at + 3]);
    };
    *w = be(16);
    *h = be(20);
    return true;
}

}  // namespace kvtest
