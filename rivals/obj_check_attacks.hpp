// The main page's list of the player's own marches and of those coming at his villages: asks once,
// settles the due ones, arms the defence against the first march on the current village and puts a
// Recall button beside each own attack.
#pragma once

#include <string>
#include <vector>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

// One march of the list, every field as the server sent it.
struct AttackListRow {
    std::string battle_id, kind, name, fourth, soldiers, from, to, time_left;
};

// What one reading of the list decides.
struct MarchListReading {
    int count = -1;                   // "~" in the reply; stays -1 when the reply holds no march at all
    std::vector<AttackListRow> rows;  // the live marches, in reply order
    std::vector<int> due;             // battle ids whose time is up, to be settled
    int armed = -1;                   // index in rows of the march that arms the defence, -1 none
};

// Reads a list reply for the current village's number (1 the main village).
MarchListReading read_march_list(const std::string& reply, int current_village);
// The village number of `village` as the game state holds it ("" the main village, 1).
int current_village_number(const std::string& village);

class obj_check_attacks : public eng::Instance {
  public:
    static constexpr double kX = 120, kY = 150, kRowGap = 40;
    static constexpr int kShownRows = 6, kRecallFrames = 15, kReportFrames = 30;
    static constexpr const char* kOwnAttack = "attacking";
    static constexpr const char* kIncoming = "defending";
    static constexpr const char* kRelocation = "Relocate";

    int count = -1;  // marches in the last list read; below 0 until a list was read
    std::string reply;
    RequestHandle attackHandle;
    std::vector<AttackListRow> rows;
    bool shown = true;

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_timer(int k) override;
    void on_draw() override;
    void on_destroy() override;

    // Where row i's line stands.
    double row_y(int i) const { return y + 20 + kRowGap * i; }
};

}  // namespace kv
