// The wars table of the alliance rankings: asked for once as the screen opens, at most six wars with
// their status, scores, start, time left and stake, a finished war's winner marked.
#pragma once

#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"
#include "rivals/alliance_lists.hpp"

namespace kv {

class obj_get_wars : public eng::Instance {
  public:
    static constexpr int kReadTimer = 0, kShownRows = 6;
    static constexpr double kTop = 200, kLabelsHeight = 40, kRowHeight = 26, kLeft = 10;

    int count = -1;  // the "~" of the reply read; -1 before
    std::vector<WarRow> warsGrid;
    int gridExist = 0;
    std::string text2;
    RequestHandle getWar;

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;

  private:
    void draw_row(const WarRow& row, double y) const;
};

}  // namespace kv
