#include "server/storage/sqlite/wal_check.hpp"

#include <cstdint>
#include <fstream>
#include <vector>

namespace kvs {

namespace {

constexpr std::size_t kHeader = 32;
constexpr std::size_t kFrameHeader = 24;
constexpr std::uint32_t kMagicLittle = 0x377f0682;
constexpr std::uint32_t kMagicBig = 0x377f0683;

std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// SQLite's log checksum: pairs of 32-bit words, in the byte order the magic number names.
void checksum(const unsigned char* p, std::size_t n, bool big, std::uint32_t& s0, std::uint32_t& s1) {
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::uint32_t a = big ? be32(p + i)
                              : (std::uint32_t{p[i + 3]} << 24 | std::uint32_t{p[i + 2]} << 16 |
                                 std::uint32_t{p[i + 1]} << 8 | p[i]);
        std::uint32_t b = big ? be32(p + i + 4)
                              : (std::uint32_t{p[i + 7]} << 24 | std::uint32_t{p[i + 6]} << 16 |
                                 std::uint32_t{p[i + 5]} << 8 | p[i + 4]);
        s0 += a + s1;
        s1 += b + s0;
    }
}

}  // namespace

std::optional<std::string> damaged_wal(const std::filesystem::path& wal) {
    std::ifstream in(wal, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) return std::nullopt;
    const std::string name = wal.string();
    if (data.size() < kHeader) return name + " is cut short in its header";
    const unsigned char* h = data.data();
    const std::uint32_t magic = be32(h);
    if (magic != kMagicLittle && magic != kMagicBig) return name + " has no log header";
    const bool big = magic == kMagicBig;
    const std::uint32_t page = be32(h + 8);
    std::uint32_t s0 = 0, s1 = 0;
    checksum(h, 24, big, s0, s1);
    if (s0 != be32(h + 24) || s1 != be32(h + 28)) return name + " has a damaged header";
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0)
        return name + " names an impossible page size";
    const std::uint32_t salt1 = be32(h + 16), salt2 = be32(h + 20);

    const std::size_t frame = kFrameHeader + page;
    const std::size_t frames = (data.size() - kHeader) / frame;
    std::size_t broken = frames;
    for (std::size_t i = 0; i < frames; ++i) {
        const unsigned char* f = data.data() + kHeader + i * frame;
        // Frames of an older round of the log carry other salts: the log ends before them.
        if (be32(f + 8) != salt1 || be32(f + 12) != salt2) return std::nullopt;
        checksum(f, 8, big, s0, s1);
        checksum(f + kFrameHeader, page, big, s0, s1);
        if (s0 != be32(f + 16) || s1 != be32(f + 20)) {
            broken = i;
            break;
        }
    }
    if (broken == frames) return std::nullopt;
    // A frame that fails its checksum is where SQLite stops reading. Only a torn last transaction may
    // end there; a commit of this round of the log from there on would be lost.
    for (std::size_t i = broken; i < frames; ++i) {
        const unsigned char* f = data.data() + kHeader + i * frame;
        if (be32(f + 8) == salt1 && be32(f + 12) == salt2 && be32(f + 4) != 0)
            return name + " is damaged at frame " + std::to_string(broken + 1) +
                   ": transactions committed after it would be lost";
    }
    return std::nullopt;
}

}  // namespace kvs
