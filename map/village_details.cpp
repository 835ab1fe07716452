/*
 * Decides how a village slot looks and what a tap on it leads to, from the slot's values and the
 * game state, changing neither. slot_outcome tests in order for a neutral slot, the player's
 * current village, another village of the player, and last another player's. For that last case
 * attack_target packs the target into the click text, which split_attack_target can take apart
 * again.
 */
#include "map/village_details.hpp"

#include <cmath>

#include "core/dialog_kinds.hpp"
#include "core/game_state.hpp"
#include "core/obj_question_suggestion.hpp"
#include "protocol/json.hpp"
#include "protocol/lists.hpp"

namespace kv {

namespace {

constexpr int kColoniseLevel = 26;

// The number the colonise rule compares: 0 for the main village.
long long colonise_village_number(const GameState& s) {
    // current_village_number counts the same empty text as 1, so the two are not interchangeable.
    return s.village.empty() ? 0 : proto::parse_whole(s.village).value_or(0);
}

std::string own_village_text(const SlotDetails& v) {
    const std::string where = std::to_string(v.x) + " | Y= " + std::to_string(v.y);
    // Every number below 2 reads as the main village, including the 0 that stands for an
    // unreadable one.
    if (v.pvillagenbr < 2) return v.pname + kMainVillageText + where;
    return v.pname + kVillageText + std::to_string(v.pvillagenbr) + "# X= " + where;
}

}  // namespace

int slot_frame(const std::string& pname, long long isProtected, long long allianceId, int frames) {
    long long frame = kNeutralFrame;
    if (!pname.empty()) {
        frame = isProtected == 1 ? kProtectedFrame : kOwnedFrame;
        // An alliance overrides the protected frame: a protected village of alliance 1 shows frame
        // 3.
        if (allianceId > 0) frame = allianceId + kAllianceFrameBase;
    }
    const long long last = frames > 0 ? frames - 1 : 0;
    // With 8 frames, alliance 9 asks for frame 11 and gets 7.
    return int(frame < 0 ? 0 : frame > last ? last : frame);
}

bool slot_abandoned(const std::string& pname, long long isProtected) {
    return !pname.empty() && isProtected == -1;
}

std::string slot_label(const std::string& pname, double view_w) {
    if (pname.empty() || view_w >= kLabelViewWidth) return "";
    return first_characters(pname, kLabelChars);
}

std::string attack_target(const std::string& pid, const std::string& village_nbr, double d) {
    return pid + "|" + village_nbr + "|" + distance_text(d);
}

AttackTarget split_attack_target(const std::string& text) {
    const std::vector<std::string> f = proto::string_split("|", text, 0);
    AttackTarget t;
    if (f.size() > 0) t.pid = f[0];
    if (f.size() > 1) t.village_nbr = f[1];
    if (f.size() > 2) t.distance = f[2];
    return t;
}

long long current_village_number(const GameState& s) {
    // Only empty text means the main village; text that does not parse gives 0.
    return s.village.empty() ? 1 : proto::parse_whole(s.village).value_or(0);
}

SlotOutcome slot_outcome(const SlotDetails& v, const GameState& s) {
    SlotOutcome out;
    if (v.pid.empty()) {
        // With villages at 2, a current number of 2 passes the last test and 3 does not.
        if (s.FreeVillage > 0 && s.lvl >= kColoniseLevel && colonise_village_number(s) < s.villages + 1) {
            out.kind = SlotOutcome::Kind::Colonise;
            out.message = kColoniseQuestion;
        } else {
            out.message = kNeutralText + std::to_string(v.x) + "# Y= " + std::to_string(v.y);
        }
        return out;
    }
    const bool own = v.pid == s.PlayerId;
    // Both sides use 1 for the main village, so the main one matches while `village` is empty.
    if (own && v.pvillagenbr == current_village_number(s)) {
        out.message = own_village_text(v);
        return out;
    }
    out.kind = SlotOutcome::Kind::Dialog;
    out.d = std::hypot(double(v.x - s.X), double(v.y - s.Y));
    const std::string vn = std::to_string(v.pvillagenbr);
    if (own) {
        out.q = kind::relocate;
        // For a move, click is the distance alone, not the three-part target used below.
        out.click = distance_text(out.d);
        out.args[0] = vn;
        out.args[1] = s.PlayerId;
        return out;
    }
    out.q = kind::showPlayerInfo;
    out.click = attack_target(v.pid, vn, out.d);
    // The order is the dialog's arg1 to arg10, so a new value cannot be slipped in between.
    out.args = {v.pid,
                v.pname,
                vn,
                std::to_string(v.pop),
                std::to_string(v.sp),
                std::to_string(v.t),
                std::to_string(v.w),
                distance_text(out.d),
                std::to_string(v.gold),
                std::to_string(v.isProtected)};
    return out;
}

}  // namespace kv
