// The rules of a village slot: its frame and label, the AttackTarget and distance texts, and which
// dialog (or box) a slot's details open.
#pragma once

#include <array>
#include <string>

#include "map/map_region.hpp"

namespace kv {

struct GameState;

// Frames of spr_village: 0 neutral, 1 owned, 2 protected, 3 to 7 alliance 1 to 5.
inline constexpr int kNeutralFrame = 0, kOwnedFrame = 1, kProtectedFrame = 2, kAllianceFrameBase = 2;
// The owner's name shows above the slot while the view is narrower than this, cut to so many characters.
inline constexpr double kLabelViewWidth = 1300;
inline constexpr std::size_t kLabelChars = 7;

inline constexpr const char* kNeutralText = "Neutral Village# X= ";
inline constexpr const char* kMainVillageText = "'s Main Village# X= ";
inline constexpr const char* kVillageText = "'s Village ";
inline constexpr const char* kColoniseQuestion = "Are you sure you want to colonise this village?";

// The frame of a slot's state, kept within the sprite's frames (an alliance id from the server may be
// anything).
int slot_frame(const std::string& pname, long long isProtected, long long allianceId, int frames);
// An owned, abandoned village carries the chest marker.
bool slot_abandoned(const std::string& pname, long long isProtected);
// The owner's label at this view width; empty when none is drawn.
std::string slot_label(const std::string& pname, double view_w);

// Player id, village number and distance joined by "|".
std::string attack_target(const std::string& pid, const std::string& village_nbr, double d);
// The three fields of an AttackTarget; missing ones are empty.
struct AttackTarget {
    std::string pid, village_nbr, distance;
};
AttackTarget split_attack_target(const std::string& text);

// The number of the current village: 1 for the main one (`village` empty), else the number it holds.
long long current_village_number(const GameState& s);

// What a slot knows once its details are read.
struct SlotDetails {
    std::string pid, pname;
    long long pvillagenbr = 0;
    long long pop = 0, sp = 0, t = 0, w = 0, gold = 0;
    long long isProtected = 0;
    long long x = 0, y = 0;
};

// What the details open: a message box, the colonise question or a question dialog with its arguments.
struct SlotOutcome {
    enum class Kind { Message, Colonise, Dialog };
    Kind kind = Kind::Message;
    std::string message;  // the box's text
    double d = 0;         // the distance to the current village, for the dialogs
    std::string q, click;
    std::array<std::string, 10> args{};  // arg1 to arg10
};
SlotOutcome slot_outcome(const SlotDetails& v, const GameState& s);

}  // namespace kv
