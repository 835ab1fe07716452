// The gold button: sells 1000 gold as the consumable store product korvandel_gold. The store confirms a
// purchase, the button consumes it, and the gold comes with the consumption.
#pragma once

#include <map>
#include <string>

#include "engine/core/instance.hpp"

namespace kv {

inline constexpr const char* kGoldProduct = "korvandel_gold";
inline constexpr const char* kPurchaseFile = "iap_data.json";

// Product id -> 0 (may be bought) or 1 (bought, waiting to be consumed).
using PurchaseMap = std::map<std::string, int>;
PurchaseMap& purchaseMap();
// The record as the file keeps it, and back; a file that does not read gives the empty record.
std::string purchase_record_json(const PurchaseMap& m);
PurchaseMap read_purchase_record(const std::string& json);

class objBuyGold : public eng::Instance {
  public:
    static constexpr long long kGold = 1000;
    static constexpr double kAnimSpeed = 0.3;

    void on_create() override;
    void on_press() override;
    void on_platform(const eng::PlatformEvent& e) override;
};

}  // namespace kv
