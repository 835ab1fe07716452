// The village upload: every field checked, then laid over the stored village with the pending
// server-made adjustments on top.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "protocol/village_rules.hpp"
#include "server/storage/storage.hpp"

namespace kvs {

using proto::kMaxCount;
using proto::kMaxGold;
using proto::kMinGold;

struct VillageUpload {
    int vn = 1;
    std::string name;
    std::string pid;
    std::int64_t gold = 0, pop = 0, sp = 0, wall = 0, tower = 1, level = -1, house = 2, pitch = 0;
    std::string vers;
    std::string ip;
    // The main village also carries what belongs to the player.
    std::int64_t arrows = 0, shield = 60, bow = 1;
};

// nullopt when a field is missing or out of range. An ip that is no address is kept as "".
std::optional<VillageUpload> parse_village_upload(int vn, const std::map<std::string, std::string>& form);

// Writes the upload into the settled village and its player as the client's view plus what the
// server changed since the client last downloaded. A stored level -2 becomes -1; an empty name keeps
// the old one.
void apply_village_upload(const VillageUpload& u, const Adjustment& pending, VillageRecord& v,
                          PlayerRecord& p, std::int64_t now_ms);

}  // namespace kvs
