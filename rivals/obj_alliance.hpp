// The alliance screen's table of the five alliances with their members, reloaded every 90 frames,
// and the Join, Leave, own-alliance and declare-war buttons it makes from each reply it reads.
#pragma once

#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

class obj_alliance : public eng::Instance {
  public:
    static constexpr int kReadTimer = 0, kReloadTimer = 1;
    static constexpr int kReloadFrames = 90, kAfterChangeFrames = 5;
    // Row p (0 the buttons, 1 to 10 the member places) stands this far down.
    static constexpr double kRowTop = 97, kRowHeight = 28;
    static constexpr double kHeaderY = 50, kFrameTop = 35, kTextScale = 0.9;
    static constexpr double kLeaderMarkDx = -60, kWarButtonDx = 45, kOwnAllianceDy = 30;

    std::string text2;  // the last reply
    int count = -1;     // the "~" of the last reply read; the table shows from 4
    std::vector<std::vector<std::string>> battlesGrid;
    RequestHandle getAllAlliances;
    int secondTime = 0;          // 0 while the buttons are to be rebuilt
    long long allianceGold = 0;  // the own alliance's treasury, as its row gave it

    // The centre of column k (1 to 5).
    double column_centre(int k) const;
    double row_y(int p) const { return kRowTop + kRowHeight * p; }
    double table_bottom() const { return row_y(10) + kRowHeight / 2; }

    void on_create() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;

  private:
    void read_table();
    void rebuild_buttons();
    // A Leader or First Officer gets one declare-war button in another alliance's header cell.
    void offer_war(int id);
};

}  // namespace kv
