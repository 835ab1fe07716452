/*
 * Turns the three figures of one defence into decimal text, posts them in a single request and
 * returns its handle to the caller.
 */
#include "battle/battle_result.hpp"

#include <string>

namespace kv {

RequestHandle sendBattleResult(int battleID, int populationLost, int spearmenLost) {
    return post_request("Battle/battleResult.php", {{"battleID", std::to_string(battleID)},
                                                    {"populationLost", std::to_string(populationLost)},
                                                    {"spearmenLost", std::to_string(spearmenLost)}});
}

}  // namespace kv
