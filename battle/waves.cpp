/*
 * Turns the text of the wave file into a table of waves, and a wave into spawns on the battle's
 * timeline. Parser reads line by line, expanding points, groups, counts and repeats as it goes, so
 * a finished moment holds nothing but plain steps with a frame. load_waves checks the result and
 * puts it in the one shared table, which wave_table fills on first use. wave_timeline then
 * schedules run_moment for each moment. counted_enemies foretells from the same steps how many
 * enemies will count, so its rules must stay in line with those of run_moment.
 */
#include "battle/waves.hpp"

#include <cstdio>
#include <optional>
#include <sstream>

#include "battle/eagle.hpp"
#include "battle/en_arch.hpp"
#include "battle/en_spearman.hpp"
#include "battle/king_en_arch.hpp"
#include "battle/monster1.hpp"
#include "battle/skeleton.hpp"
#include "core/game_state.hpp"
#include "engine/core/game.hpp"
#include "engine/core/text_parse.hpp"
#include "protocol/json.hpp"

namespace kv {

namespace {

struct KindName {
    EnemyKind kind;
    const char* code;
    int weight;
};
// A new EnemyKind needs a row here and a case in spawn_enemy. Without the row its code is refused
// in the wave file, its weight falls back to 1 and kind_code gives an empty string.
constexpr KindName kKinds[] = {
    {EnemyKind::SK, "SK", 1}, {EnemyKind::RS, "RS", 1}, {EnemyKind::SA, "SA", 1}, {EnemyKind::AD, "AD", 1},
    {EnemyKind::KA, "KA", 6}, {EnemyKind::EA, "EA", 1}, {EnemyKind::ES, "ES", 1},
};

bool kind_from(const std::string& s, EnemyKind* k) {
    for (const KindName& n : kKinds)
        if (s == n.code) {
            *k = n.kind;
            return true;
        }
    return false;
}

// Keeps empty pieces: "a;b;" gives "a", "b" and "". A stray or trailing semicolon therefore
// reaches step as an empty text and is refused there.
std::vector<std::string> split(const std::string& s, char c) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == c) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out.push_back(cur);
    return out;
}

// The bounds of a million either way keep the cast to int exact. On failure *v keeps its old
// value.
bool whole(const std::string& s, int* v) {
    std::optional<long long> n = proto::parse_whole(s);
    if (!n || *n < -1000000 || *n > 1000000) return false;
    *v = int(*n);
    return true;
}

// State carried from line to line. Points and groups are looked up while a step is read and copied
// into it, so they must be defined above their first use, and defining one again leaves earlier
// moments as they were.
struct Parser {
    WaveTable table;
    std::map<std::string, std::pair<double, double>> points;
    std::map<std::string, std::vector<WaveStep>> groups;
    // Points into table.waves. A std::map does not move its elements when others are added, so it
    // stays good as the table grows.
    Wave* wave = nullptr;
    // Frame of the current wave's latest moment; -1 while the wave has none.
    int last_frame = -1;
    std::string why;

    // With "r" for y the lane is left open and drawn in run_moment at each spawn, so "3*SK 700 r"
    // gives three separately drawn lanes.
    bool point_or_number(const std::string& xs, const std::string& ys, WaveStep* st) {
        int xv = 0, yv = 0;
        if (!whole(xs, &xv)) return fail("bad x \"" + xs + "\"");
        st->x = xv;
        if (ys == "r") {
            st->random_lane = true;
            return true;
        }
        if (!whole(ys, &yv)) return fail("bad y \"" + ys + "\"");
        st->y = yv;
        return true;
    }

    // Returns false so that a caller can leave with the reason in one statement; parse_waves puts
    // the line number in front.
    bool fail(const std::string& s) {
        why = s;
        return false;
    }

    // One step, appended to out (a group or a multiplied spawn adds several).
    bool step(std::string text, std::vector<WaveStep>* out) {
        text = eng::trim(text);
        WaveStep::Branch branch = WaveStep::Branch::All;
        if (text.rfind("main:", 0) == 0) {
            branch = WaveStep::Branch::Main;
            text = eng::trim(text.substr(5));
        } else if (text.rfind("colony:", 0) == 0) {
            branch = WaveStep::Branch::Colony;
            text = eng::trim(text.substr(7));
        }
        std::vector<std::string> w = eng::split_words(text);
        if (w.empty()) return fail("empty step");
        // "kingarcher" and "defence" are tested before the groups, so a group with either name
        // could not be called.
        if (w[0] == "kingarcher") {
            WaveStep st;
            st.type = WaveStep::Type::KingArcher;
            st.branch = branch;
            if (w.size() != 2 || !whole(w[1], &st.value)) return fail("kingarcher takes 0 or 1");
            out->push_back(st);
            return true;
        }
        if (w[0] == "defence") {
            WaveStep st;
            st.type = WaveStep::Type::Defence;
            st.branch = branch;
            int g1 = 0, g2 = 0;
            // The first pair is for the castle's attack, the second for other attackers: "defence
            // SK 50 ES 45" sends Skeletons 50 apart or enemy spearmen 45 apart.
            if (w.size() != 5 || !kind_from(w[1], &st.castle_kind) || !whole(w[2], &g1) ||
                !kind_from(w[3], &st.other_kind) || !whole(w[4], &g2))
                return fail("defence takes KIND GAP KIND GAP");
            st.castle_gap = g1;
            st.other_gap = g2;
            out->push_back(st);
            return true;
        }
        if (w.size() == 1) {
            auto g = groups.find(w[0]);
            if (g == groups.end()) return fail("unknown step \"" + w[0] + "\"");
            for (WaveStep st : g->second) {
                // A prefix on the call overrides the branch of every step in the group; without
                // one, each step keeps its own.
                if (branch != WaveStep::Branch::All) st.branch = branch;
                out->push_back(st);
            }
            return true;
        }
        int times = 1;
        std::string code = w[0];
        // "3*SK" splits into times 3 and code "SK"; the same step is then appended three times to
        // one moment.
        if (size_t star = code.find('*'); star != std::string::npos) {
            if (!whole(code.substr(0, star), &times) || times < 1)
                return fail("bad count in \"" + code + "\"");
            code = code.substr(star + 1);
        }
        WaveStep st;
        st.branch = branch;
        if (!kind_from(code, &st.kind)) return fail("unknown kind \"" + code + "\"");
        if (w.size() == 2) {
            auto p = points.find(w[1]);
            if (p == points.end()) return fail("unknown point \"" + w[1] + "\"");
            st.x = p->second.first;
            st.y = p->second.second;
        } else if (w.size() == 3) {
            if (!point_or_number(w[1], w[2], &st)) return false;
        } else {
            return fail("a spawn is KIND X Y or KIND POINT");
        }
        for (int i = 0; i < times; ++i) out->push_back(st);
        return true;
    }

    bool line(const std::string& raw) {
        std::string text = eng::trim(raw);
        // A # opens a comment only at the start of a line; after a step it would be read as one
        // more word.
        if (text.empty() || text[0] == '#') return true;
        std::vector<std::string> w = eng::split_words(text);
        // trim keeps a vertical tab or form feed, which split_words takes as white space.
        if (w.empty()) return true;
        if (w[0] == "point") {
            int xv = 0, yv = 0;
            if (w.size() != 4 || !whole(w[2], &xv) || !whole(w[3], &yv)) return fail("point takes NAME X Y");
            points[w[1]] = {xv, yv};
            return true;
        }
        if (w[0] == "group") {
            size_t eq = text.find('=');
            if (w.size() < 4 || w[2] != "=" || eq == std::string::npos)
                return fail("group takes NAME = STEPS");
            std::vector<WaveStep> steps;
            for (const std::string& s : split(text.substr(eq + 1), ';'))
                if (!step(s, &steps)) return false;
            // Stored only once all its steps are read, so a group may use groups defined before
            // it, and its own name inside still means the earlier definition.
            groups[w[1]] = steps;
            return true;
        }
        if (w[0] == "wave") {
            int n = 0, gap = 0;
            if (w.size() != 4 || !whole(w[1], &n) || w[2] != "gap" || !whole(w[3], &gap) || gap < 0)
                return fail("wave takes NUMBER gap FRAMES");
            // A repeated wave is an error, unlike a repeated point or group, which replaces the
            // earlier one.
            if (table.waves.count(n)) return fail("wave " + w[1] + " given twice");
            Wave& nw = table.waves[n];
            nw.number = n;
            nw.gap = gap;
            wave = &nw;
            last_frame = -1;
            return true;
        }
        // Point and group lines may stand between moments: they leave the current wave and its
        // last frame alone.
        if (!wave) return fail("a moment before the first wave");
        // [xN] [+F] steps
        int repeat = 1, after = -1;
        std::string rest = text;
        for (;;) {
            std::vector<std::string> head = eng::split_words(rest);
            if (head.empty()) return fail("a moment without steps");
            const std::string& h = head[0];
            // An x word that is no valid count is not refused here but left for step to read as a
            // group or kind, whereas a bad + word fails at once.
            if (h.size() > 1 && h[0] == 'x' && whole(h.substr(1), &repeat) && repeat >= 1) {
                rest = eng::trim(rest.substr(rest.find(h) + h.size()));
                continue;
            }
            if (h.size() > 1 && h[0] == '+') {
                if (!whole(h.substr(1), &after) || after < 1) return fail("bad spacing \"" + h + "\"");
                rest = eng::trim(rest.substr(rest.find(h) + h.size()));
                continue;
            }
            break;
        }
        std::vector<WaveStep> steps;
        for (const std::string& s : split(rest, ';'))
            if (!step(s, &steps)) return false;
        for (int i = 0; i < repeat; ++i) {
            WaveMoment m;
            int gap = after > 0 ? after : wave->gap;
            // In a wave with gap 30, a first moment without + falls on frame 0, a following "x2
            // +10" on 10 and 20, and a plain one after that on 50. A first moment with +10 starts
            // at 10 instead. A gap of 0 still advances one frame, so no two moments of a wave
            // share a frame.
            if (last_frame < 0)
                m.frame = after > 0 ? after : 0;
            else
                m.frame = last_frame + (gap > 0 ? gap : 1);
            last_frame = m.frame;
            m.steps = steps;
            wave->moments.push_back(std::move(m));
        }
        return true;
    }
};

WaveTable& current_table() {
    static WaveTable t;
    return t;
}
// Also set after a failed first load, so wave_table reads the file and reports the error once, not
// at every call.
bool g_loaded = false;

double lane(eng::Game& g) {
    return kLaneTop + g.random().real(kLaneBottom - kLaneTop);
}

// Asked when the moment runs, not when the file is read: an empty gs().village means the main
// village.
bool branch_holds(WaveStep::Branch b) {
    if (b == WaveStep::Branch::All) return true;
    return (b == WaveStep::Branch::Main) == gs().village.empty();
}

}  // namespace

int counted_weight(EnemyKind k) {
    for (const KindName& n : kKinds)
        if (n.kind == k) return n.weight;
    return 1;
}

const char* kind_code(EnemyKind k) {
    for (const KindName& n : kKinds)
        if (n.kind == k) return n.code;
    return "";
}

// The pointer leads into the table and is good only until load_waves puts a new table in its
// place.
const Wave* WaveTable::find(int number) const {
    auto it = waves.find(number);
    return it == waves.end() ? nullptr : &it->second;
}

// *out is written only when every line was accepted; after an error it keeps its old content.
// error may be null.
bool parse_waves(const std::string& text, WaveTable* out, std::string* error) {
    Parser p;
    std::istringstream in(text);
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (!p.line(l)) {
            if (error) *error = "line " + std::to_string(n) + ": " + p.why;
            return false;
        }
    }
    *out = std::move(p.table);
    return true;
}

bool load_waves(const std::string& content_dir, std::string* error) {
    std::string path = content_dir + "/waves.txt";
    std::string text;
    if (!eng::read_text_file(path, &text)) {
        if (error) *error = path + ": cannot be read";
        return false;
    }
    WaveTable t;
    std::string why;
    if (!parse_waves(text, &t, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    // Waves 0 to 25 must all be present, so after a successful load their find needs no null
    // check.
    for (int n = 0; n <= 25; ++n)
        if (!t.find(n)) {
            if (error) *error = path + ": wave " + std::to_string(n) + " is missing";
            return false;
        }
    if (!t.find(kDefenceWave)) {
        if (error) *error = path + ": the defence wave " + std::to_string(kDefenceWave) + " is missing";
        return false;
    }
    // Reached only after every check, so a failed load leaves the table in use untouched.
    current_table() = std::move(t);
    g_loaded = true;
    return true;
}

// If the first load fails, the table stays empty and find gives null for every number, until a
// later load_waves succeeds.
const WaveTable& wave_table() {
    if (!g_loaded) {
        std::string why;
        if (!load_waves(KV_CONTENT_DIR, &why)) std::fprintf(stderr, "%s\n", why.c_str());
        g_loaded = true;
    }
    return current_table();
}

eng::Instance* spawn_enemy(EnemyKind k, double x, double y) {
    eng::Game& g = eng::game();
    switch (k) {
        case EnemyKind::SK:
            return g.create<obj_skeleton_walking>(x, y);
        case EnemyKind::RS:
            return g.create<obj_skeleton_create>(x, y);
        case EnemyKind::SA:
            return g.create<obj_en_arch_walking>(x, y);
        case EnemyKind::AD:
            return g.create<obj_monster1_walking>(x, y);
        case EnemyKind::KA:
            return g.create<obj_king_en_arch_walking>(x, y);
        case EnemyKind::EA:
            return g.create<obj_eagle>(x, y);
        case EnemyKind::ES:
            return g.create<obj_en_spearman_walking>(x, y);
    }
    return nullptr;
}

void run_moment(const WaveMoment& m) {
    eng::Game& g = eng::game();
    GameState& s = gs();
    // Steps run in file order, so a kingarcher step sets the flag before the spawns that follow it
    // in the same moment.
    for (const WaveStep& st : m.steps) {
        if (!branch_holds(st.branch)) continue;
        switch (st.type) {
            case WaveStep::Type::KingArcher:
                s.kingarcher = st.value;
                break;
            case WaveStep::Type::Spawn:
                spawn_enemy(st.kind, st.x, st.random_lane ? lane(g) : st.y);
                break;
            case WaveStep::Type::Defence: {
                bool castle = s.AttackingName == kCastleName;
                EnemyKind k = castle ? st.castle_kind : st.other_kind;
                double gap = castle ? st.castle_gap : st.other_gap;
                // Counting from 1 puts the first enemy one gap beyond the right edge: with a gap
                // of 50 and an army of 3 they stand 50, 100 and 150 past it. An army of 0 spawns
                // nobody.
                for (int i = 1; i <= s.AttackingArmy; ++i) spawn_enemy(k, g.room_width() + gap * i, lane(g));
                break;
            }
        }
    }
}

eng::Timeline wave_timeline(const Wave& w) {
    eng::Timeline tl;
    // The moment is captured by value, so the timeline goes on working if the wave or the table is
    // replaced.
    for (const WaveMoment& m : w.moments) tl.add(m.frame, [m](eng::Instance&) { run_moment(m); });
    return tl;
}

int counted_enemies(const Wave& w, bool main_village, int army) {
    // A King sent away by the wave counts once as he leaves; one that stays counts with his five Skeletons.
    int king_flag = 1;
    // A pass of its own, because the flag may be set after the King's spawn; the last value in the
    // wave decides for all its Kings. Two SK and one KA count 2 + 6 = 8, or 2 + 1 = 3 when that
    // value is 0.
    for (const WaveMoment& m : w.moments)
        for (const WaveStep& st : m.steps)
            if (st.type == WaveStep::Type::KingArcher) king_flag = st.value;
    int n = 0;
    for (const WaveMoment& m : w.moments)
        for (const WaveStep& st : m.steps) {
            // The same choice as branch_holds, but with the village given by the caller; the count
            // matches the field only if main_village agrees with gs().village being empty.
            if (st.branch == WaveStep::Branch::Main && !main_village) continue;
            if (st.branch == WaveStep::Branch::Colony && main_village) continue;
            if (st.type == WaveStep::Type::Spawn)
                n += st.kind == EnemyKind::KA && king_flag == 0 ? 1 : counted_weight(st.kind);
            if (st.type == WaveStep::Type::Defence) n += army;
        }
    return n;
}

}  // namespace kv
