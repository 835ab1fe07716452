// Changes the server makes to players' villages and scores, booked in the ledger so that the owner's
// next upload (absolute values) keeps them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "server/storage/storage.hpp"

namespace kvs {

// Mirrored: the client makes the same change itself, so only the stored village moves. Server-only:
// the client learns of it from its next download, so it is also added to pending.
enum class ChangeSort { Mirrored, ServerOnly };

// Settles the village first, then adds delta: villagers and spearmen never below 0, and a deduction
// never takes gold below 0. Returns what was applied; nullopt when the village does not exist.
std::optional<Adjustment> change_village(StorageTx& tx, std::string_view pid, int vn, Adjustment delta,
                                         ChangeSort sort, std::int64_t now_ms);

// Adds delta to the player's Military Points; nothing for an unknown player.
void change_score(StorageTx& tx, std::string_view pid, std::int64_t delta, ChangeSort sort);

// The village a settled copy of which the map and the checks read, without storing anything.
std::optional<VillageRecord> effective_village(StorageTx& tx, std::string_view pid, int vn,
                                               std::int64_t now_ms);

}  // namespace kvs
