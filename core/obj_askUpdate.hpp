// The update prompt over the paused game: YES opens the download page, CANCEL (optional update only)
// closes it.
#pragma once

#include <string>

#include "engine/core/instance.hpp"

namespace kv {

class obj_askUpdate : public eng::Instance {
  public:
    std::string text;  // the question shown; the creator sets it right after creating the prompt

    static constexpr const char* kOptionalQuestion = "New Version Available!#Would you like to update now?";
    static constexpr const char* kForcedQuestion = "New Version Available!#Click 'YES' to Update it?";
    static constexpr double kTop = 150;
    static constexpr double kButtonDx = 150, kButtonDy = 160;

    void on_create() override;
    void on_timer(int k) override;
    void on_draw() override;
};

}  // namespace kv
