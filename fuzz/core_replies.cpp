// The JSON reply reader and the village download applied to the game state, on any reply text; and the
// purchase record the game keeps in a file, read from the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/game_state.hpp"
#include "core/objBuyGold.hpp"
#include "core/obj_get_village_info.hpp"
#include "core/server_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kv::read_purchase_record(text);
    kv::is_no_connection(text);
    kv::JsonReplyResult res = kv::read_json_reply(text);
    kv::json_whole(res.map, "gold");
    kv::json_text(res.map, "resp");
    if (res.kind != kv::JsonReply::Ok) return 0;
    kv::gs() = kv::GameState{};
    long long upkeep = 0;
    kv::apply_village_reply(res.map, &upkeep);
    return 0;
}
