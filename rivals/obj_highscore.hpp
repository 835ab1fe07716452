// Top Military Warriors, the right-hand ranking of the rankings screen; its button is the page toggle
// that both rankings follow.
#pragma once

#include "rivals/player_ranking.hpp"

namespace kv {

class obj_highscore : public PlayerRanking {
  public:
    static constexpr const char* kTitle = "Top Military Warriors";
    static constexpr int kPage1Frame = 0, kPage2Frame = 4;
    static constexpr int kFirstRetry = 30;
    static constexpr double kTableX = 370;

    RequestHandle texthandle;

    obj_highscore();
    void on_create() override;
    void on_release() override;
    void on_draw() override;

  protected:
    RequestHandle& handle() override { return texthandle; }
};

}  // namespace kv
