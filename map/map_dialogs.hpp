// The dialog kinds the world map raises: a village's, a skeleton house's and a rally point's details,
// and the relocation of troops between the player's own villages.
#pragma once

namespace kv {

void register_map_dialogs();

}  // namespace kv
