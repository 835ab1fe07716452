/*
 * Settles one fight by comparing two strengths worked out from the soldiers and, for the defender,
 * its buildings or level. A draw goes to the defender, since the attacker must be strictly
 * stronger. Loot and villager losses arise only in a won attack on a village.
 */
#include "server/rules/battle_outcome.hpp"

#include <algorithm>

namespace kvs {

std::int64_t defence_strength(const Defender& d) {
    switch (d.kind) {
        case Defence::House:
            return kSkeletonStrength * d.soldiers;
        case Defence::RallyPoint:
            return kSpearmanStrength * d.soldiers + 100 * d.level;
        case Defence::Village:
            break;
    }
    return kSpearmanStrength * d.soldiers + 60 * (d.tower - 1) + (d.wall == 1 ? 150 : 0) + 30;
}

Outcome fight(std::int64_t s, const Defender& d) {
    Outcome o;
    const std::int64_t a = kSpearmanStrength * s;
    const std::int64_t p = defence_strength(d);
    if (a > p) {
        o.attacker_won = true;
        // As p is below a, the winner loses under half: 100 against p = 530 lose 100 * 530 / 2000
        // = 26.
        o.la = s * p / (2 * a);
        o.survivors = s - o.la;
        o.ld = d.soldiers;
        if (d.kind == Defence::Village) {
            if (d.castle_attack) {
                o.lp = std::min(d.pop, o.survivors);
            } else {
                std::int64_t pct = std::min<std::int64_t>(50, 10 + 40 * (a - p) / a);
                o.g = std::min(std::max<std::int64_t>(0, d.gold) * pct / 100, 100 * o.survivors);
                o.lp = std::min(d.pop, o.survivors / 5);
            }
            o.lp = std::max<std::int64_t>(0, o.lp);
            o.damage = std::max<std::int64_t>(1, o.g + o.lp);
        }
        return o;
    }
    o.la = s;
    const std::int64_t per = d.kind == Defence::House ? 16 : 20;
    // Integer division: 30 beaten attackers kill 300 / 20 = 15.
    o.ld = std::min(d.soldiers, a / per);
    return o;
}

}  // namespace kvs
