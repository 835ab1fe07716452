// Keeps a real transport in step with frames that run without pacing: at the start of each frame it waits
// until every request made so far has its reply, so a reply always arrives in the frame after its
// request, as it does with the fake transport, however fast the frames run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

class LockstepTransport : public Transport {
  public:
    // The inner transport's own time-out bounds each wait; limit_ms is a last guard.
    explicit LockstepTransport(Transport& inner, long limit_ms = 30000)
        : inner_(inner), limit_ms_(limit_ms) {}
    int post(const std::string& url, const std::string& body) override;
    int get(const std::string& url) override;
    std::vector<HttpReply> poll() override;
    bool wait(long max_ms) override { return inner_.wait(max_ms); }
    void set_device_key(const std::string& key, const std::string& server_prefix) override {
        inner_.set_device_key(key, server_prefix);
    }
    void set_server_header(const std::string& name, const std::string& value) override {
        inner_.set_server_header(name, value);
    }
    int outstanding() const { return int(waiting_.size()); }

  private:
    Transport& inner_;
    long limit_ms_;
    std::set<int> waiting_;
};

}  // namespace eng
