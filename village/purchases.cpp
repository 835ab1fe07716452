/*
 * Decides what the question dialog says about a purchase, and carries the purchase out.
 * purchase_view only reads the state: it sends the kind to a view builder, which fills in the
 * texts and settles whether YES stands. apply_purchase takes the gold and changes the state, and
 * does not refuse for lack of gold or a reached maximum, so the gates must be applied before it is
 * called. Houses have their own gate in house_gate_withholds, and a colony needs colony_affordable
 * before pay_colony.
 */
#include "village/purchases.hpp"

#include "core/dialog_content.hpp"

namespace kv {

namespace {

// The line starts empty and yes starts true, so a builder that never calls pick shows no status
// line and leaves YES standing.
PurchaseView view(Txt title, Txt explanation) {
    PurchaseView v;
    v.known = true;
    v.title = txt(title);
    v.explanation = txt(explanation);
    return v;
}

// The first condition that holds gives the line; `yes` says whether that line leaves YES standing.
void pick(PurchaseView& v, Txt line, bool yes) {
    v.line = txt(line);
    v.yes = yes;
}

// The explanation tests the present count with <, while house_price tests the count after buying
// with <=. Both change at the same house: with a band end of 6, 5 houses still fall in the band
// and 6 fall in the next.
PurchaseView house_view(const GameState& s) {
    Txt explanation = s.house < price(Price::house_band_1)   ? Txt::house_explanation_1
                      : s.house < price(Price::house_band_2) ? Txt::house_explanation_2
                      : s.house < price(Price::house_band_3) ? Txt::house_explanation_3
                                                             : Txt::house_explanation_4;
    PurchaseView v = view(Txt::house_title, explanation);
    // Lack of gold changes only the wording here and yes stays true; withholding the button is
    // left to house_gate_withholds.
    bool short_of_gold = s.money < house_price(s.house + 1);
    if (s.house < price(Price::house_band_1))
        pick(v, short_of_gold ? Txt::house_no_gold : Txt::house_question, true);
    else if (short_of_gold)
        pick(v, Txt::house_upgrade_no_gold, true);
    if (s.house == price(Price::house_max)) v.extra = txt(Txt::house_max);
    return v;
}

// A wall value of 0 means none is built, 1 that it stands, and 2 that it has to be rebuilt, which
// has a price of its own.
PurchaseView wall_view(const GameState& s) {
    PurchaseView v = view(Txt::wall_title, Txt::wall_explanation);
    if (s.wall == 2 && s.money >= price(Price::wall_rebuild))
        pick(v, Txt::wall_rebuild_question, true);
    else if (s.wall == 2)
        pick(v, Txt::wall_rebuild_no_gold, false);
    else if (s.wall == 1)
        pick(v, Txt::wall_built, false);
    else if (s.wall == 0 && s.money < price(Price::wall_build))
        pick(v, Txt::wall_no_gold, false);
    else if (s.wall == 0)
        pick(v, Txt::wall_question, true);
    return v;
}

// A purchase whose only gate is its price.
PurchaseView priced_view(const GameState& s, Txt title, Txt explanation, Price p, Txt no_gold, Txt question) {
    PurchaseView v = view(title, explanation);
    if (s.money < price(p))
        pick(v, no_gold, false);
    else
        pick(v, question, true);
    return v;
}

// A purchase with a maximum that is tested before its price.
PurchaseView capped_view(const GameState& s, bool at_max, Txt title, Txt explanation, Txt full, Price p,
                         Txt no_gold, Txt question) {
    // With the maximum tested first, a player who is both full and out of gold is told about the
    // maximum.
    if (!at_max) return priced_view(s, title, explanation, p, no_gold, question);
    PurchaseView v = view(title, explanation);
    pick(v, full, false);
    return v;
}

}  // namespace

PurchaseView purchase_view(const std::string& kind, const GameState& s) {
    if (kind == purchase::hirespearman)
        return priced_view(s, Txt::hire_title, Txt::hire_explanation, Price::spearman, Txt::hire_no_gold,
                           Txt::hire_question);
    if (kind == purchase::shield)
        return capped_view(s, s.shield == price(Price::shield_full), Txt::shield_title,
                           Txt::shield_explanation, Txt::shield_done, Price::shield, Txt::shield_no_gold,
                           Txt::shield_question);
    if (kind == purchase::arrows)
        return capped_view(s, s.arrow_left >= price(Price::arrows_max), Txt::arrows_title,
                           Txt::arrows_explanation, Txt::arrows_full, Price::arrow, Txt::arrows_no_gold,
                           Txt::arrows_question);
    if (kind == purchase::bow)
        return capped_view(s, s.arrow == price(Price::bow_max), Txt::bow_title, Txt::bow_explanation,
                           Txt::bow_done, Price::bow, Txt::bow_no_gold, Txt::bow_question);
    if (kind == purchase::TowerRange)
        return priced_view(s, Txt::range_title, Txt::range_explanation, Price::tower_range,
                           Txt::range_no_gold, Txt::range_question);
    if (kind == purchase::TowerSpeed)
        return priced_view(s, Txt::speed_title, Txt::speed_explanation, Price::tower_speed,
                           Txt::speed_no_gold, Txt::speed_question);
    if (kind == purchase::TowerExplosion)
        return priced_view(s, Txt::explosion_title, Txt::explosion_explanation, Price::tower_explosion,
                           Txt::explosion_no_gold, Txt::explosion_question);
    if (kind == purchase::pitch)
        return capped_view(s, s.pitch == price(Price::pitch_max), Txt::pitch_title, Txt::pitch_explanation,
                           Txt::pitch_full, Price::pitch, Txt::pitch_no_gold, Txt::pitch_question);
    if (kind == purchase::wall) return wall_view(s);
    if (kind == purchase::house) return house_view(s);
    // An unknown kind gets a default view, whose known is false.
    return {};
}

long long house_price(int houses_after) {
    if (houses_after <= price(Price::house_band_1)) return price(Price::house_price_1);
    if (houses_after <= price(Price::house_band_2)) return price(Price::house_price_2);
    if (houses_after <= price(Price::house_band_3)) return price(Price::house_price_3);
    return price(Price::house_price_4);
}

bool house_gate_withholds(const GameState& s) {
    return s.house >= price(Price::house_max) || s.money < house_price(s.house + 1);
}

bool apply_purchase(const std::string& kind, GameState& s, int picked, long long gold_left) {
    if (kind == purchase::TowerRange) {
        s.money -= price(Price::tower_range);
        s.TowerLevel = 2;
    } else if (kind == purchase::TowerSpeed) {
        s.money -= price(Price::tower_speed);
        s.TowerLevel = 3;
    } else if (kind == purchase::TowerExplosion) {
        s.money -= price(Price::tower_explosion);
        s.TowerLevel = 4;
    } else if (kind == purchase::house) {
        // The count goes up first because house_price expects the number of houses after buying;
        // this charges the same price that the view and the gate tested with house + 1.
        s.house += 1;
        s.money -= house_price(s.house);
        if (s.house > price(Price::house_max)) s.house = int(price(Price::house_max));
    } else if (kind == purchase::pitch) {
        s.money -= price(Price::pitch);
        s.pitch += 1;
    } else if (kind == purchase::wall) {
        // The price depends on the old wall value, so it has to be taken before the wall is marked
        // as standing.
        s.money -= s.wall == 0 ? price(Price::wall_build) : price(Price::wall_rebuild);
        s.wall = 1;
    } else if (kind == purchase::shield) {
        s.money -= price(Price::shield);
        s.shield = int(price(Price::shield_full));
    } else if (kind == purchase::bow) {
        s.money -= price(Price::bow);
        s.arrow += 1;
    } else if (kind == purchase::arrows) {
        long long each = price(Price::arrow);
        // The cost of filling up completely. If an arrow cost 10 and 5 were missing, fill would be
        // 50: with 80 gold the quiver is filled and 30 stays, with 37 gold 3 arrows are bought and
        // 7 stays. Exactly 50 takes the other branch and still ends full, with 0 left.
        long long fill = each * (price(Price::arrows_max) - s.arrow_left);
        if (s.money > fill) {
            s.money -= fill;
            s.arrow_left = int(price(Price::arrows_max));
        } else {
            // Not enough for a full quiver: as many arrows as the gold buys, the small change stays.
            s.arrow_left += int(s.money / each);
            s.money %= each;
        }
    } else if (kind == purchase::hirespearman) {
        // Nothing picked leaves the village as it was, whatever the gold did meanwhile.
        if (picked > 0) {
            // The gold is replaced, not reduced, so gold_left must already have the cost of the
            // picked men taken off. Each new spearman is one villager fewer.
            s.money = gold_left;
            s.recruit_spearman += picked;
            s.population -= picked;
        }
    } else {
        // Only an unknown kind gives false; hiring with nothing picked still returns true.
        return false;
    }
    return true;
}

// The price grows with the square of the villages owned: one village pays colony_gold once, two
// pay it 4 times, three 9 times.
long long colony_price(int villages) {
    return price(Price::colony_gold) * villages * villages;
}

bool colony_affordable(const GameState& s) {
    return s.money >= colony_price(s.villages) && s.recruit_spearman >= price(Price::colony_soldiers) &&
           s.population >= price(Price::colony_villagers);
}

// Nothing is tested here, so without colony_affordable first the gold, villagers or soldiers could
// fall below zero. The number of villages stays as it was; only FreeVillage records the pending
// colony.
void pay_colony(GameState& s) {
    s.money -= colony_price(s.villages);
    s.population -= int(price(Price::colony_villagers));
    s.recruit_spearman -= int(price(Price::colony_soldiers));
    s.FreeVillage = 1;
}

}  // namespace kv
