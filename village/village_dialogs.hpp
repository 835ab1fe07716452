// The dialog kinds the village raises: the market's and the barrack's purchases, the rating and the
// colonisation offer, with the main page's level-26 rule and the house gate.
#pragma once

namespace kv {

void register_village_dialogs();

}  // namespace kv
