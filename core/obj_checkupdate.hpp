// The version check: asks the server about this client's version until it answers, then may raise
// the update prompt over a paused game.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_checkupdate : public eng::Instance {
  public:
    std::string text;  // the accepted version reply, "" while none came
    RequestHandle handleVersion;

    static constexpr int kPollFrames = 210;
    static constexpr const char* kOptional = "1";
    static constexpr const char* kForced = "2";
    static constexpr const char* kNotice = "Update Available";

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;
};

// Posts the version check for the version text; the caller keeps the handle.
RequestHandle check_update(const std::string& version);

}  // namespace kv
