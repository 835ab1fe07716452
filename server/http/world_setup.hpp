// The world as a fresh database gets it: slots, skeleton houses, castles and rally points.
#pragma once

#include <cstdint>

#include "server/storage/storage.hpp"

namespace kvs {

// Lays the world out once; on later starts checks that the stored slots are the ones laid out.
// Throws std::runtime_error when they differ.
void ensure_world(Storage& storage, std::int64_t now_ms);

}  // namespace kvs
