#include "core/objBuyGold.hpp"

#include "core/account.hpp"
#include "core/assets_ids.hpp"
#include "core/game_state.hpp"
#include "core/obj_send_and_save.hpp"
#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "protocol/json.hpp"

namespace kv {

namespace pe = eng::platform_event;

namespace {

constexpr const char* kNoStore = "Store is not available.";

void save_record() {
    if (eng::Files* f = eng::game().services().files)
        f->write(kPurchaseFile, purchase_record_json(purchaseMap()));
}

}  // namespace

PurchaseMap& purchaseMap() {
    static PurchaseMap m;
    return m;
}

std::string purchase_record_json(const PurchaseMap& m) {
    std::string out = "{";
    for (const auto& [product, state] : m) {
        if (out.size() > 1) out += ",";
        // Product ids are the game's own: letters, digits and underscores, nothing to escape.
        out += "\"" + product + "\":" + std::to_string(state);
    }
    return out + "}";
}

PurchaseMap read_purchase_record(const std::string& json) {
    PurchaseMap m;
    auto decoded = proto::json_decode(json);
    if (!decoded) return m;
    for (const auto& [product, value] : *decoded) {
        auto v = value.whole();
        if (v && (*v == 0 || *v == 1)) m[product] = int(*v);
    }
    return m;
}

void objBuyGold::on_create() {
    sprite_index = spr("spr_buy_gold");
    image_speed = kAnimSpeed;
    eng::Game& g = game();
    PurchaseMap& m = purchaseMap();
    std::string kept;
    if (eng::Files* f = g.services().files; f && f->read(kPurchaseFile, &kept))
        m = read_purchase_record(kept);
    m.try_emplace(kGoldProduct, 0);
    if (eng::Platform* p = g.services().platform) {
        p->store_register(kGoldProduct);
        // Bought in an earlier game but never consumed: the gold is still owed.
        if (m[kGoldProduct] == 1) p->store_consume(kGoldProduct);
    }
}

void objBuyGold::on_press() {
    eng::Platform* p = game().services().platform;
    if (!p || !p->store_available()) {
        show_message(kNoStore);
        return;
    }
    // A second purchase waits until the first one is consumed.
    if (purchaseMap()[kGoldProduct] == 0) p->store_purchase(kGoldProduct);
}

void objBuyGold::on_platform(const eng::PlatformEvent& e) {
    eng::Platform* p = game().services().platform;
    if (!p) return;
    PurchaseMap& m = purchaseMap();
    if (e.kind == pe::purchase) {
        int index = -1;
        auto it = e.data.find(pe::index);
        if (it != e.data.end() && eng::parse_int(it->second, &index)) {
            auto details = p->store_purchase_details(index);
            if (details && details->status == pe::purchase_completed) {
                m[details->product] = 1;
                if (details->product == kGoldProduct) p->store_consume(kGoldProduct);
            }
        }
    } else if (e.kind == pe::consumption) {
        auto product = e.data.find(pe::product);
        auto consumed = e.data.find(pe::consumed);
        if (product == e.data.end()) return;
        if (consumed != e.data.end() && consumed->second == "1") {
            m[product->second] = 0;
            if (product->second == kGoldProduct) {
                gs().money += kGold;
                // The gold reaches the server now, not with some later upload.
                game().create<obj_send_and_save>(0, 0);
            }
        } else if (m.count(product->second) && m[product->second] == 1) {
            // The store holds nothing to consume: the record is free again rather than stuck for good.
            m[product->second] = 0;
        }
    } else {
        return;
    }
    save_record();
}

}  // namespace kv
