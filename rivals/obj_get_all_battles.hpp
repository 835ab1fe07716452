// The realm's battle list: one page of ten battles as the server orders them, the player's own in red
// and the winner marked, with the page arrows under it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/page_list.hpp"
#include "core/server_request.hpp"

namespace kv {

// One battle of a page, every field as the server sent it; `filled` false for a short record.
struct BattleListRow {
    bool filled = false;
    std::array<std::string, 9> f;  // attacker, its village, its losses, defender, village, losses, damage,
                                   // attacker's id, defender's id
    bool attacker_won() const;
    bool concerns(const std::string& player_id) const;
};

// The rows of a page reply, row k from record k.
std::vector<BattleListRow> read_battle_page(const std::string& reply);

class obj_get_all_battles : public PageList {
  public:
    static constexpr int kRows = 10, kRetryFrames = 30, kPageChangeFrames = 2;
    static constexpr double kArrowDx = 100, kArrowRise = 40;

    int pageid = 1;
    std::string pageData;  // the latest good reply, "" while a page is asked for
    int recordCount = -1;  // "~" in the latest good reply
    std::vector<BattleListRow> rows;
    RequestHandle getBattles;

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_timer(int k) override;
    void on_draw() override;
    void turn_page(int by) override;
};

}  // namespace kv
