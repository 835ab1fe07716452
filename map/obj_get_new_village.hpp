// The colonisation request: asks the server for the village in slot `vid` (the automatic first
// village when it is 0) and, once granted, makes the main village current and rebuilds the main page.
#pragma once

#include <string>

#include "core/server_request.hpp"
#include "engine/core/instance.hpp"

namespace kv {

inline constexpr const char* kColonisedText = "You successfully colonized this village!";

// Posts Village/getNewVillage.php for a slot (1 when it is 0) in the player's realm.
RequestHandle get_new_village(int slot);

class obj_get_new_village : public eng::Instance {
  public:
    RequestHandle newvillage;

    // True while its request waits for an answer.
    bool pending() const { return newvillage.set; }

    void on_create() override;
    void on_http(const eng::HttpReply& r) override;
    void on_draw() override {}
};

}  // namespace kv
