// Wave: the scripted arrival of one battle's enemies, read from content/waves.txt and run as a timeline.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/instance.hpp"

namespace kv {

// SK Skeleton, RS rising Skeleton, SA Skeleton Archer, AD Armaddon, KA King Archer, EA eagle, ES enemy
// spearman.
enum class EnemyKind { SK, RS, SA, AD, KA, EA, ES };

// How many counted enemies one of a kind stands for. A King who stays until he is killed counts 6, he and
// the five rising Skeletons he leaves; one the wave sends away counts once (counted_enemies knows which).
int counted_weight(EnemyKind k);
const char* kind_code(EnemyKind k);

struct WaveStep {
    enum class Type { Spawn, KingArcher, Defence };
    enum class Branch { All, Main, Colony };
    Type type = Type::Spawn;
    Branch branch = Branch::All;
    // Spawn
    EnemyKind kind = EnemyKind::SK;
    double x = 0, y = 0;
    bool random_lane = false;
    // KingArcher
    int value = 0;
    // Defence: AttackingArmy enemies, the first kind spaced by the first gap when the castle attacks
    EnemyKind castle_kind = EnemyKind::SK, other_kind = EnemyKind::ES;
    double castle_gap = 50, other_gap = 45;
};

struct WaveMoment {
    int frame = 0;  // frames after the wave started
    std::vector<WaveStep> steps;
};

struct Wave {
    int number = 0;
    int gap = 0;  // the usual frames between two moments
    std::vector<WaveMoment> moments;
};

struct WaveTable {
    std::map<int, Wave> waves;
    const Wave* find(int number) const;
};

// Random lanes run from 130 to 320.
constexpr double kLaneTop = 130, kLaneBottom = 320;
// The attacker's name for the monsters of a region's castle, whose defence waves are Skeletons.
inline constexpr const char* kCastleName = "Mighty Castle";

// Parses the text of a wave file; false with "line N: why" on a malformed line.
bool parse_waves(const std::string& text, WaveTable* out, std::string* error);
// Reads content_dir/waves.txt into the table the battle uses; every campaign wave and the defence wave
// must be there.
bool load_waves(const std::string& content_dir, std::string* error);
// The table in use (read from the build's content folder on first use when nobody loaded one).
const WaveTable& wave_table();

// The defence wave's number; campaign level N plays wave N.
constexpr int kDefenceWave = 1000;

// Carries out one moment now, as the timeline does.
void run_moment(const WaveMoment& m);
// The wave as a timeline for the battle controller.
eng::Timeline wave_timeline(const Wave& w);
// Creates one enemy in its first form.
eng::Instance* spawn_enemy(EnemyKind k, double x, double y);

// The counted enemies the wave puts on the field (army: the attacking army of a defence).
int counted_enemies(const Wave& w, bool main_village, int army);

}  // namespace kv
