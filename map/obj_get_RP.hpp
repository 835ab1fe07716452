// The rally-point loader: asks for the 16 rally points after the map is ready; a good answer starts the
// map's march layer and the four castles at once and fills the points a little later, then the loader
// goes. A lost answer is asked again after a while.
#pragma once

#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_get_RP : public eng::Instance {
  public:
    static constexpr int kApplyDelay = 5;
    static constexpr int kRetryDelay = 300;

    RequestHandle getAllRP;
    std::string allRP;

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_timer(int k) override;
    void on_draw() override {}
};

// One getAllRP record applied to the rally point it names: rp1 to rp16, alliance, owner, troops, level,
// x and y. False when no rally point has that name or a number field is not one.
bool apply_rally_point(const std::vector<std::string>& fields);

}  // namespace kv
