// The names a raiser puts in `q` (the DialogKind) and, for the village menus, in `click` (the PurchaseKind).
#pragma once

#include <string>

namespace kv {

// The DialogKind values a raiser puts in `q`.
namespace kind {
inline constexpr const char* shop = "shop";
inline constexpr const char* barrack = "barrack";
inline constexpr const char* rate = "rate";
inline constexpr const char* newvillage = "newvillage";
inline constexpr const char* attack = "attack";
inline constexpr const char* relocate = "relocate";
inline constexpr const char* showPlayerInfo = "showPlayerInfo";
inline constexpr const char* showSkeletonInfo = "showSkeletonInfo";
inline constexpr const char* donateArmyToRP = "donateArmyToRP";
inline constexpr const char* showEnemyRP = "showEnemyRP";
inline constexpr const char* join = "join";
inline constexpr const char* leave = "leave";
inline constexpr const char* researchAlliancePlace = "researchAlliancePlace";
inline constexpr const char* donate = "donate";
inline constexpr const char* withdraw = "withdraw";
inline constexpr const char* declareWar = "declareWar";
inline constexpr const char* newgame = "newgame";
inline constexpr const char* login = "login";
}  // namespace kind

// The kinds that send soldiers and so need some to offer YES.
bool is_soldier_kind(const std::string& q);

// The PurchaseKind names the village menus put in `click`.
namespace purchase {
inline constexpr const char* house = "house";
inline constexpr const char* TowerRange = "TowerRange";
inline constexpr const char* TowerSpeed = "TowerSpeed";
inline constexpr const char* TowerExplosion = "TowerExplosion";
inline constexpr const char* wall = "wall";
inline constexpr const char* pitch = "pitch";
inline constexpr const char* arrows = "arrows";
inline constexpr const char* shield = "shield";
inline constexpr const char* bow = "bow";
inline constexpr const char* hirespearman = "hirespearman";
}  // namespace purchase

}  // namespace kv
