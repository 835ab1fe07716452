// The rally-point loader: asks once for the 16 rally points after the map is ready and fills them,
// then goes.
#pragma once

#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_get_RP : public eng::Instance {
  public:
    static constexpr int kApplyDelay = 5;

    RequestHandle getAllRP;
    std::string list;

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_timer(int k) override;
    void on_draw() override {}
};

// One getAllRP record applied to the rally point it names: rp1 to rp16, alliance, owner, troops, level,
// x and y. False when no rally point has that name or a number field is not one.
bool apply_rally_point(const std::vector<std::string>& fields);

}  // namespace kv
