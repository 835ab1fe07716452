/*
 * Logs platform calls as text lines and queues events made up by a test, so both directions can be
 * checked without a real platform. The emit helpers turn plain arguments into an event's string
 * data and pass it to emit(); poll() hands over the whole queue and leaves it empty. Purchases
 * also go into a list that polling does not touch, so their details can still be looked up by
 * index after the event was taken.
 */
#include "engine/services/fake_platform.hpp"

#include <algorithm>

namespace eng {

namespace pe = platform_event;

void FakePlatform::ad_init(const std::string& publisher_id, int mode) {
    calls.push_back("ad_init " + publisher_id + " " + std::to_string(mode));
}

void FakePlatform::ad_show_banner(int setting) {
    calls.push_back("ad_show_banner " + std::to_string(setting));
    banner_visible = true;
}

void FakePlatform::ad_hide_banner() {
    calls.push_back("ad_hide_banner");
    banner_visible = false;
}

std::optional<StorePurchase> FakePlatform::store_purchase_details(int index) {
    for (auto& p : purchases)
        if (p.index == index) return p;
    return std::nullopt;
}

std::vector<PlatformEvent> FakePlatform::poll() {
    std::vector<PlatformEvent> out;
    out.swap(events_);
    return out;
}

void FakePlatform::emit_ad(const std::string& kind, bool value) {
    emit({kind, {{pe::type, std::string(pe::ad_type_prefix) + kind}, {pe::value, value ? "1" : "0"}}});
}

void FakePlatform::emit_register(const std::string& id, bool ok, const std::string& error) {
    PlatformEvent e{pe::push_register,
                    {{pe::id, id}, {pe::status, ok ? pe::status_success : pe::status_failure}}};
    if (!ok) e.data[pe::error] = error;
    emit(e);
}

void FakePlatform::emit_notification(const std::string& tag) {
    emit({pe::notification, {{pe::tag, tag}}});
}

int FakePlatform::emit_purchase(const std::string& product, const std::string& status) {
    // The index is the list size before the push, so the first purchase gets 0 and the third gets
    // 2.
    int index = int(purchases.size());
    purchases.push_back({index, product, status});
    emit({pe::purchase, {{pe::index, std::to_string(index)}, {pe::product, product}, {pe::status, status}}});
    return index;
}

void FakePlatform::emit_consumption(const std::string& product, bool consumed) {
    emit({pe::consumption, {{pe::product, product}, {pe::consumed, consumed ? "1" : "0"}}});
}

int FakePlatform::count(const std::string& call) const {
    // Whole strings are compared: "ad_show_banner" does not count the entry "ad_show_banner 1".
    return int(std::count(calls.begin(), calls.end(), call));
}

}  // namespace eng
