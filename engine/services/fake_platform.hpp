// A platform for tests: records every call and lets the test report any event.
#pragma once

#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

class FakePlatform : public Platform {
  public:
    void push_register() override { calls.push_back("push_register"); }
    void ad_init(const std::string& publisher_id, int mode) override;
    void ad_load_rewarded() override { calls.push_back("ad_load_rewarded"); }
    bool ad_rewarded_ready() override { return rewarded_ready; }
    void ad_show_rewarded() override { calls.push_back("ad_show_rewarded"); }
    void ad_show_banner(int setting = 1) override;
    void ad_hide_banner() override;
    bool ad_banner_visible() override { return banner_visible; }
    bool store_available() override { return available; }
    void store_register(const std::string& product) override { calls.push_back("store_register " + product); }
    void store_purchase(const std::string& product) override { calls.push_back("store_purchase " + product); }
    std::optional<StorePurchase> store_purchase_details(int index) override;
    void store_consume(const std::string& product) override { calls.push_back("store_consume " + product); }
    std::vector<PlatformEvent> poll() override;

    // Events go out on the next poll(), in the order given.
    void emit(const PlatformEvent& e) { events_.push_back(e); }
    void emit_ad(const std::string& kind, bool value);
    void emit_register(const std::string& id, bool ok = true, const std::string& error = {});
    void emit_notification(const std::string& tag);
    // Records a purchase the store finished with that status and reports it; returns its index.
    int emit_purchase(const std::string& product, const std::string& status);
    void emit_consumption(const std::string& product, bool consumed);

    int count(const std::string& call) const;  // calls equal to call

    std::vector<std::string> calls;  // "ad_show_banner 1", "store_purchase <product>", ...
    bool rewarded_ready = false;
    bool banner_visible = false;
    bool available = true;
    std::vector<StorePurchase> purchases;

  private:
    std::vector<PlatformEvent> events_;
};

}  // namespace eng
