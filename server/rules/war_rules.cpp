/*
 * Carries an alliance war from declaration to payout. The phase is worked out from the war's times
 * on each call, so it moves on without a write. Fights settled while the war runs add points
 * through count_war_damage; after the end, pay_finished_wars fixes the winner and hands over the
 * stake. Both look at paid_ms, where 0 means not yet paid.
 */
#include "server/rules/war_rules.hpp"

#include <vector>

#include "server/rules/list_date.hpp"

namespace kvs {

namespace {

constexpr std::size_t kListedWars = 6;

// Adding 59,999 before dividing rounds up: 1 ms and 60,000 ms both give 1 minute, 60,001 ms gives
// 2.
std::int64_t minutes_up(std::int64_t ms) {
    return ms <= 0 ? 0 : (ms + 59'999) / 60'000;
}

std::string alliance_name(const std::vector<AllianceRecord>& all, std::int64_t id) {
    for (const AllianceRecord& a : all)
        if (a.id == id) return a.name;
    // A war whose alliance is not found still gets its list entry, with an empty name.
    return "";
}

}  // namespace

// Each boundary belongs to the later phase: at counting_from_ms exactly the war is running, at
// ends_ms exactly it is finished.
WarPhase war_phase(const WarRecord& w, std::int64_t now_ms) {
    if (now_ms < w.counting_from_ms) return WarPhase::Pending;
    if (now_ms < w.ends_ms) return WarPhase::Running;
    return WarPhase::Finished;
}

const char* war_phase_word(WarPhase p) {
    switch (p) {
        case WarPhase::Pending:
            return "pending";
        case WarPhase::Running:
            return "running";
        default:
            return "finished";
    }
}

std::int64_t war_minutes_left(const WarRecord& w, std::int64_t now_ms) {
    switch (war_phase(w, now_ms)) {
        case WarPhase::Pending:
            return minutes_up(w.counting_from_ms - now_ms);
        case WarPhase::Running:
            return minutes_up(w.ends_ms - now_ms);
        default:
            return 0;
    }
}

std::int64_t war_winner(const WarRecord& w) {
    return w.att_points > w.def_points ? w.att : w.def;
}

// Only fills a record; nothing is saved or charged here. Counting starts 8 hours after now_ms and
// the end lies 48 hours after that, 56 in total.
WarRecord new_war(std::int64_t att, std::int64_t def, std::int64_t now_ms) {
    WarRecord w;
    w.att = att;
    w.def = def;
    w.declared_ms = now_ms;
    w.counting_from_ms = now_ms + kWarPendingMs;
    w.ends_ms = w.counting_from_ms + kWarRunningMs;
    w.stake = kWarStake;
    return w;
}

WarScore war_score(const BattleDamage& d) {
    // With 50 defenders lost, 20 villagers and 1,250 gold taken, the attacker scores 50 + 20 + 12
    // = 82.
    return {d.defender_lost + d.villagers + d.gold / 100, d.attacker_lost};
}

bool count_war_damage(RivalsTx& tx, std::int64_t attacker_alliance, std::int64_t defender_alliance,
                      const BattleDamage& d, std::int64_t settled_ms) {
    if (attacker_alliance <= 0 || defender_alliance <= 0 || attacker_alliance == defender_alliance)
        return false;
    for (WarRecord w : tx.wars()) {
        // The alliance that attacked in this fight may be the one the war was declared on. In that
        // case the scores swap columns, so att_points stays with the declaring side.
        const bool forward = w.att == attacker_alliance && w.def == defender_alliance;
        const bool backward = w.att == defender_alliance && w.def == attacker_alliance;
        if (!(forward || backward) || war_phase(w, settled_ms) != WarPhase::Running || w.paid_ms != 0)
            continue;
        const WarScore s = war_score(d);
        w.att_points += forward ? s.attacker : s.defender;
        w.def_points += forward ? s.defender : s.attacker;
        tx.put_war(w);
        // One fight counts in one war at most, the first match in the order of wars().
        return true;
    }
    return false;
}

void pay_finished_wars(RivalsTx& tx, std::int64_t now_ms) {
    std::vector<WarRecord> due = tx.unpaid_wars_ended(now_ms);
    if (due.empty()) return;
    // Loaded once and changed in place, so an alliance that wins two due wars gets both stakes:
    // the second is added to the treasury that already holds the first.
    std::vector<AllianceRecord> all = tx.alliances();
    for (WarRecord w : due) {
        w.winner = war_winner(w);
        w.paid_ms = now_ms;
        tx.put_war(w);
        for (AllianceRecord& a : all)
            if (a.id == w.winner) {
                a.treasury += w.stake;
                tx.put_alliance(a);
            }
    }
}

std::string war_list(RivalsTx& tx, std::int64_t now_ms) {
    const std::vector<AllianceRecord> all = tx.alliances();
    std::vector<WarRecord> listed;
    const std::vector<WarRecord> wars = tx.wars();
    // Two passes over the newest-first wars put the unfinished ones ahead. They share one limit,
    // so six unfinished wars leave no room for finished ones.
    for (bool finished : {false, true})
        for (const WarRecord& w : wars)
            if ((war_phase(w, now_ms) == WarPhase::Finished) == finished && listed.size() < kListedWars)
                listed.push_back(w);
    std::string out;
    for (const WarRecord& w : listed) {
        if (!out.empty()) out += '~';
        out += std::string(war_phase_word(war_phase(w, now_ms))) + "|" + alliance_name(all, w.att) + "|" +
               std::to_string(w.att_points) + "|" + alliance_name(all, w.def) + "|" +
               std::to_string(w.def_points) + "|" + list_date(w.declared_ms) + "|" +
               std::to_string(war_minutes_left(w, now_ms)) + "|" + std::to_string(w.stake);
    }
    return out;
}

}  // namespace kvs
