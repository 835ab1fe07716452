// The battle controller: picks what is fought, starts the wave or the training, watches for defeat and
// victory, posts a defence's result, closes the battle and draws the head-up display.
#pragma once

#include <array>
#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

enum class BattleKind { defence, training, campaign, none };

// The first rule that holds: a pending attack, the training, a campaign level.
BattleKind battle_kind(int attacking_army, int lvl);

// Counted enemies of campaign levels 0 to 25.
inline constexpr std::array<int, 26> kLevelEnemies{3,  5, 10, 3,  10, 8,  20, 20, 5,  10, 30, 10, 6,
                                                   15, 7, 25, 10, 50, 10, 24, 25, 40, 60, 60, 24, 100};

class obj_controller : public eng::Instance {
  public:
    static constexpr int kHintTimer = 0, kCloseTimer = 1, kResultTimer = 2;
    static constexpr int kResultRetryFrames = 60;
    static constexpr int kTrainingTargets = 5;
    static constexpr const char* kNotCounted =
        "My lord, this battle will not be counted because it is already done OR enemy troops were recalled! "
        "All our defense will be restored.";
    static constexpr const char* kSpearmanHint =
        "Click on the door of the #Fortress to throw out your soldiers";
    static constexpr const char* kShootHint =
        "Click on SHOOT#The longer time you press,#the faster the arrow will go";
    static constexpr const char* kFallen = "Humanity Fallen Down";

    BattleKind kind = BattleKind::none;
    int finish = 1;
    int PopulationBeforeBattle = 0;
    int SpearmenBeforeBattle = 0;
    int battleFinished = 0;
    RequestHandle BattleResult;
    std::string text2;
    int trainingdone = 1;
    int learn = -1;
    int learnEnd = 0;
    double sprCursor = 100;
    // The closing uploads the village (every victory but a defence the server refused).
    bool stateUploaded = false;

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override;

  private:
    void watch();
    void close_battle();
    void hero_death();
    bool won_ = false;
    bool cursor_shown_ = false;
    double cursor_frame_ = 0;
};

}  // namespace kv
