// The village purchases: for each PurchaseKind its dialog texts, the gates that withhold YES, its price
// and what it does to the game state; and the price of colonising a new village.
#pragma once

#include <string>

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"

namespace kv {

// What the question dialog shows for one purchase with the state as it is now.
struct PurchaseView {
    bool known = false;  // a PurchaseKind at all; otherwise the dialog shows its bare panel
    std::string title, explanation;
    std::string line;   // the status or question line; may be empty (a house upgrade that is affordable)
    std::string extra;  // drawn over the line as well: the house maximum
    bool yes = true;    // false: the line withholds YES (for hiring the picker too)
};
PurchaseView purchase_view(const std::string& kind, const GameState& s);

// The price of a house by the number of houses the village will have after buying it.
long long house_price(int houses_after);
// The gate YES applies when it is made for a house: no money for the next one, or the village is full.
bool house_gate_withholds(const GameState& s);

// Pays for the purchase and applies it to the state. For hiring, picked and gold_left are the amount
// picker's count and the gold it leaves. False for a kind that is not a purchase (nothing changes).
// The objects a house purchase also touches are the dialog's business.
bool apply_purchase(const std::string& kind, GameState& s, int picked, long long gold_left);

// Colonising a new village: its gold price for the villages owned, whether this village can pay all of
// it (gold, villagers, soldiers), and the payment with the pending colonisation noted.
long long colony_price(int villages);
bool colony_affordable(const GameState& s);
void pay_colony(GameState& s);

}  // namespace kv
