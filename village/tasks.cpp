/*
 * Holds the quest rules as functions of a task number, with the game state and the typed answer
 * passed in for the test. task_done() decides, task_reward() and task_message() give the gold and
 * the words that go with it, and task_typed() and task_pointer() cover the tasks that ask for a
 * figure. The state is only read here, so paying and moving on to the next task are up to the
 * caller.
 */
#include "village/tasks.hpp"

#include "core/game_state.hpp"
#include "engine/core/text_parse.hpp"

namespace kv {

namespace {

// A village starts with two houses; task 10 wants one more.
constexpr int kStartHouses = 2;
// Task 14 wants the tower two levels up from its first.
constexpr int kTowerTwoUp = 3;
constexpr int kFullShield = 100;
constexpr int kBigVillage = 200;

// Entry 0 belongs to task 1. The amounts are written out in the texts, so a change to
// task_reward() has to be made here as well.
const char* const kMessages[kTaskCount] = {
    "Congratulation my lord for making your first battle, you will get 100 Gold",
    "Congratulation my lord for reaching level 3, you will be rewarded by 200 Gold",
    "Congratulation my lord you earned 300 Gold from this task!",
    "Congratulation my lord you earned 400 Gold from this task!",
    "Congratulation my lord you earned 500 Gold from this task!",
    "Congratulation my lord you earned 600 Gold from this task!",
    "Congratulation my lord for reaching level 10, you will be rewarded by 700 Gold",
    "Congratulation my lord you earned 800 Gold from this task!",
    "Congratulation my lord for the great fight, you will be rewarded by 900 Gold",
    "Congratulation my lord for constructing another house, you will be rewarded by 1000 Gold",
    "Congratulation my lord, our village become bigger, you will be rewarded by 1100 Gold for this task",
    "Congratulation my lord, you will be rewarded by 1200 Gold for this task!",
    "Congratulation my lord, you will be rewarded by 1300 Gold for this task!",
    "Congratulation my lord for upgrading your tower, you will be rewarded by 1400 Gold for this task!",
    "",
};

// An answer that is no number never matches, so an empty box does not count as 0 when the value is
// 0.
bool answered(const std::string& answer, long long value) {
    std::optional<long long> n = typed_number(answer);
    return n && *n == value;
}

}  // namespace

// The same four numbers appear in task_pointer() and in the answered() cases of task_done(); keep
// the three in step.
bool task_typed(int n) {
    return n == 3 || n == 4 || n == 6 || n == 8;
}

std::optional<long long> typed_number(const std::string& answer) {
    long long n = 0;
    if (!eng::parse_int(eng::trim(answer), &n)) return std::nullopt;
    return n;
}

bool task_done(int n, const GameState& s, const std::string& answer) {
    switch (n) {
        case 1:
            return s.lvl >= 1;
        case 2:
            return s.lvl >= 3;
        case 3:
            return answered(answer, s.arrow_left);
        case 4:
            return answered(answer, s.money);
        case 5:
            // Needs exactly 100, unlike the population test of task 11, which also accepts more.
            return s.shield == kFullShield;
        case 6:
            return answered(answer, s.population);
        case 7:
            return s.lvl > 9;
        case 8:
            return answered(answer, s.recruit_spearman);
        case 9:
            // Pays from level 13 on.
            return s.lvl > 12;
        case 10:
            return s.house > kStartHouses;
        case 11:
            return s.population >= kBigVillage;
        case 12:
            return s.arrow > 1;
        case 13:
            return s.pitch > 0;
        case 14:
            return s.TowerLevel >= kTowerTwoUp;
        default:
            return false;
    }
}

long long task_reward(int n) {
    // Task 14 pays 1400; task 15 is left out by the strict comparison and gives 0, as do unknown
    // numbers.
    return n >= 1 && n < kTaskCount ? 100LL * n : 0;
}

const char* task_message(int n) {
    return n >= 1 && n <= kTaskCount ? kMessages[n - 1] : "";
}

std::optional<TaskPointer> task_pointer(int n) {
    switch (n) {
        case 3:
            return TaskPointer{190, 423};
        case 4:
            return TaskPointer{320, 440};
        case 6:
            return TaskPointer{520, 440};
        case 8:
            return TaskPointer{350, 410};
        default:
            return std::nullopt;
    }
}

}  // namespace kv
