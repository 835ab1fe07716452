// The tasks screen's controller: it checks the current task every 60 frames, pays it, moves the quest
// line on, stores the task number and uploads the new gold.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_mission : public eng::Instance {
  public:
    static constexpr int kCheckTimer = 0;
    static constexpr int kFirstCheckFrames = 45, kCheckFrames = 60, kAnswerFrames = 5;
    static constexpr double kScale = 1.1;
    static constexpr double kBoxDx = 30, kBoxDy = 110;
    static constexpr double kTickX = 4;
    // Where the panel draws the task list and at what scale.
    static constexpr double kListTop = 5, kListScale = 0.9;
    static constexpr int kDepth = 20;
    static constexpr std::size_t kAnswerLength = 7;

    std::string answer;   // the last typed answer, kept until the next one
    int currenttask = 0;  // the task number when the running check began

    void on_create() override;
    void on_timer(int k) override;
    void on_key_press(eng::Key k) override;
    void on_draw() override;

    // The check of the current task (timer 0's work).
    void check();
};

// Leaves the tasks screen for the first screen unless an upload holds the lock.
void leave_tasks_screen();

}  // namespace kv
