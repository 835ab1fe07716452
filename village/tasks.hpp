// The quest line's 15 tasks as rules: when each one pays, what it pays, its message and whether it asks
// for a typed answer with a pointer at the panel.
#pragma once

#include <optional>
#include <string>

namespace kv {

struct GameState;

inline constexpr int kTaskCount = 15;

// Tasks 3, 4, 6 and 8 are answered by a number typed into the answer box.
bool task_typed(int n);
// A typed answer as a whole number: blanks around it are fine; empty or anything else is no number,
// which no task takes.
std::optional<long long> typed_number(const std::string& answer);
// Whether task n pays now, for this state and the last typed answer; task 15 and unknown tasks never do.
bool task_done(int n, const GameState& s, const std::string& answer);
// The gold task n pays: 100 x n.
long long task_reward(int n);
// The message shown when task n pays; empty for task 15.
const char* task_message(int n);

// Where the pointer stands while a typed task waits for its answer: the panel's figure it asks for.
struct TaskPointer {
    double x, y;
};
std::optional<TaskPointer> task_pointer(int n);

}  // namespace kv
