// Settling marches: each exactly once, by the defender's posted result, a recall or the server.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/storage/storage.hpp"

namespace kvs {

// attack and castle marches wait this long past arrival once armed, so a fighting defender can post.
inline constexpr std::int64_t kArmedGraceMs = 900'000;
// A castle sends its next army this long after its last one was settled.
inline constexpr std::int64_t kCastleRestMs = 3'600'000;
inline constexpr int kBattlesKept = 5000;
inline constexpr std::int64_t kReportsKeptMs = 30LL * 86'400'000;

inline const std::string kCastleName = "Mighty Castle";
inline const std::string kHouseName = "Skeleton House";
inline const std::string kUnnamed = "NoName";

bool is_hostile(std::string_view kind);

// Settles march id by the server when it is still marching; false when it was not.
bool settle_march(StorageTx& tx, std::int64_t id, std::int64_t now_ms);

// The defender's posted losses end the fight as a held defence; false when the march was no longer
// marching. pl and sl are already clamped to what the village holds.
bool settle_by_result(StorageTx& tx, const MarchRecord& m, std::int64_t pl, std::int64_t sl,
                      std::int64_t now_ms);

// Every castle without an army on its way sends one when its rest is over and a target is found.
void spawn_castle_marches(StorageTx& tx, std::int64_t now_ms);

// Spawns and settles whatever is due, in one write only when something is: readers call it first.
void settle_due(Storage& storage, std::int64_t now_ms, bool spawn);

// The sweeper's round: settle_due with the castles, then old battles and reports go.
void sweep_world(Storage& storage, std::int64_t now_ms);

}  // namespace kvs
