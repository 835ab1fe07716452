// The Recall button beside one of the player's own attacks in the march list: asks to confirm the
// Military Points it costs, posts the recall and, once the server agrees, brings the soldiers home.
#pragma once

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

// The Military Points a recall of that many soldiers costs.
inline int recall_penalty(int soldiers) {
    return soldiers / 10 + 1;
}

class obj_recall : public eng::Instance {
  public:
    static constexpr int kLockFrames = 240;
    static constexpr const char* kQuestionStart =
        "My Lord, recalling an army is sign of bad organisation and it will lead to loose ";
    static constexpr const char* kQuestionEnd = " Military Points! Are you sure you want to proceed?";

    int attackID = 0;
    int attackSpearmen = 0;
    int attackerVillage = 0;
    int go = 0;  // 1 from the confirmation until the server's "1" is handled
    RequestHandle recall;

    void on_create() override;
    void on_release() override;
    void on_timer(int k) override;
    void on_http(const eng::HttpReply& r) override;
};

}  // namespace kv
