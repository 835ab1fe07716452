// The dialog kinds the world map raises: a village's, a skeleton house's and a rally point's details,
// the relocation of troops between the player's own villages, and the colonisation the map button
// offers once the campaign is won.
#pragma once

namespace kv {

void register_map_dialogs();

}  // namespace kv
