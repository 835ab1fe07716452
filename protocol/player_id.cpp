/*
 * Tests an id byte by byte against plain ASCII ranges, so neither the locale nor the signedness of
 * char matters.
 */
#include "protocol/player_id.hpp"

namespace proto {

bool valid_player_id(std::string_view id) {
    if (id.empty() || id.size() > kMostPlayerIdChars) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace proto
