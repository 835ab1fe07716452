/*
 * Runs an enemy's life as a chain of objects: a walker advances and stops at an obstacle, a
 * striking form hits and makes a fresh walker, and a dying form scores and is counted. Hit points
 * are assigned from form to form, because a new walker starts with full ones. Arrows mark a form
 * for death at its next begin step, whereas hurt() kills on the spot. The free functions choose
 * which wall or spearman is struck and free the spearmen whose opponent fell.
 */
#include "battle/enemy.hpp"

#include <limits>

#include "battle/obj_wall.hpp"
#include "battle/spearman.hpp"
#include "core/game_state.hpp"
#include "engine/core/draw.hpp"

namespace kv {

// ---- living forms

const Weakness& EnemyForm::weakness() const {
    static const Weakness kNone;
    return kNone;
}

void EnemyForm::kill() {
    if (!alive()) return;
    // A form that dies while its next form waits to take over takes that one along.
    if (heir_ != 0) {
        // Left standing, the next form would live on beside the death form as a second enemy.
        if (eng::Instance* next = game().find(heir_)) next->destroy();
        heir_ = 0;
    }
    die();
}

bool EnemyForm::hurt(int damage) {
    hp -= damage;
    if (hp > 0) return false;
    kill();
    // A form with an empty die() is still alive here, so the answer is false even with no hit
    // points left.
    return !alive();
}

void EnemyForm::on_begin_step() {
    if (heir_ != 0) {
        auto* next = dynamic_cast<EnemyForm*>(game().find(heir_));
        if (!arrow_killed) {
            heir_ = 0;
            if (next) next->hp = hp;
            destroy();
            return;
        }
        // Shot down in its last frame: it dies, and the next form never comes.
    }
    if (arrow_killed) arrow_death();
}

void EnemyForm::hand_over_next_frame(const EnemyForm& next) {
    // Kept as an id and looked up again next frame, so a form that has gone by then is simply
    // skipped.
    heir_ = next.id();
}

void EnemyForm::take_arrow(int damage) {
    hp -= damage;
    if (hp <= 0) arrow_killed = true;
}

void EnemyForm::draw_health_bar(double dx1, double dy1, double dy2) const {
    eng::draw_set_alpha(1);
    eng::draw_set_colour(eng::c_red);
    // The 2.0 keeps the division from dropping fractions: 750 hundredths draw 15 pixels. The bar
    // shrinks toward its fixed left edge.
    eng::draw_rectangle(x + dx1, y + dy1, x + 2.0 * hp / kHp + dx1, y + dy2, false);
    eng::draw_set_colour(eng::c_white);
}

// ---- walkers

int EnemyWalker::full_hp() const {
    const WalkerRule& r = rule();
    return (r.hp + (r.hp_grows_in_colony ? village_v() : 0)) * kHp;
}

void EnemyWalker::on_create() {
    hp = full_hp();
    image_speed = rule().animation;
    spearman = 1;
    wall = 0;
    on_collision_with<obj_wall>([this](obj_wall&) { stop(true); });
    on_collision_with<obj_spearman_attack>([this](obj_spearman_attack&) { stop(false); });
    if (rule().start_delay) {
        // While this is 1, on_step() does not turn the walker toward the exit.
        move = 1;
        set_timer(kTimerStart, kStartDelay);
    } else {
        move = 0;
        set_off();
    }
}

void EnemyWalker::set_off() {
    image_speed = rule().animation;
    move_towards_point(kGateX, kGateY, rule().speed);
}

void EnemyWalker::stop(bool by_wall) {
    set_speed(0);
    image_speed = 0;
    // The flags let the first touch of each kind start the countdown; restarting it on repeated
    // touches would put the strike off. Both kinds share one timer, so a spearman met 20 frames
    // after the wall restarts it with his own wait.
    if (by_wall && wall == 0) {
        wall = 1;
        set_timer(kTimerStrike, rule().wait_wall);
    } else if (!by_wall && spearman == 1) {
        spearman = 0;
        stopped_by_spearman();
        set_timer(kTimerStrike, rule().wait_spearman);
    }
}

void EnemyWalker::arrow_death() {
    kill();
    release_nearest_spearman(*this);
}

void EnemyWalker::pay_escape() {
    GameState& s = gs();
    const WalkerRule& r = rule();
    // Read before the loss, so the sound also plays for the last villagers: with 3 left and a cost
    // of 5, the population ends at 0 and the sound is still heard.
    bool people = s.population > 0;
    s.population -= r.escape_population;
    if (s.population < 0) s.population = 0;
    if (people && r.escape_sound >= 0) play_snd(Sound(r.escape_sound));
}

void EnemyWalker::on_step() {
    GameState& s = gs();
    const WalkerRule& r = rule();
    if (x < r.escape_x && s.hero_health > 0) {
        destroy();
        // Lowered directly, not through count_enemy_gone(), so an escape does not sound the
        // victory even when it is the last enemy.
        s.en_left -= 1;
        pay_escape();
        return;
    }
    // The gate point lies at y 340, so a walker coming from above turns off at 330, just before
    // it. The three flags keep a stopped or waiting walker from being set moving again.
    if (y > kTurnY && spearman == 1 && wall == 0 && move == 0)
        move_towards_point(r.exit_x, r.exit_y, r.exit_speed);
    if (r.scream >= 0 && x < r.scream_x && s.hero_health > 0 && s.population > 0) play_snd(Sound(r.scream));
}

void EnemyWalker::on_timer(int k) {
    if (k == kTimerStart) {
        move = 0;
        set_off();
    } else if (k == kTimerStrike) {
        begin_strike();
    }
}

void EnemyWalker::on_end_step() {
    obj_spearman_walking::roused_by(*this);
}

void EnemyWalker::on_draw() {
    draw_self();
    draw_health_bar(-10, rule().bar_top, rule().bar_bottom);
}

bool EnemyWalker::hit_by_arrow(obj_arrow&) {
    // At arrow level 2 this is 5 * 2 * 100 = 1000, enough for a walker with 8 hit points (800).
    take_arrow(5 * gs().arrow * kHp);
    return true;
}

// ---- striking forms

void EnemyStrike::on_create() {
    image_index = 0;
    image_speed = 0.2;
    done_ = false;
}

void EnemyStrike::on_animation_end() {
    image_index = image_number() - 1;
    image_speed = 0;
    done_ = true;
}

void EnemyStrike::on_begin_step() {
    if (!done_) return;
    done_ = false;
    // The walker gets the hit points before the strike, and this form goes last because the strike
    // is measured from its position.
    if (EnemyForm* w = new_walker()) w->hp = hp;
    ground_strike(*this);
    destroy();
}

// ---- strikes on the wall and the spearmen

namespace {
constexpr double kFar = std::numeric_limits<double>::infinity();

template <class T>
double nearest_outline(const eng::Instance& from) {
    double best = kFar;
    for (T* t : from.game().all<T>()) best = std::min(best, from.distance_to_object(*t));
    return best;
}

template <class T>
void kill_nearest(const eng::Instance& from) {
    if (T* t = from.game().nearest<T>(from.x, from.y)) from.game().change<obj_spearman_dealth>(t);
}
}  // namespace

void release_nearest_spearman(const eng::Instance& fallen) {
    if (auto* s = fallen.game().nearest<obj_spearman_attack>(fallen.x, fallen.y)) s->finish = 1;
}

void release_all_spearmen() {
    for (obj_spearman_attack* s : eng::game().all<obj_spearman_attack>()) s->finish = 1;
}

double distance_to_fighting_spearman(const eng::Instance& from) {
    return nearest_outline<obj_spearman_attack>(from);
}

void kill_nearest_fighting_spearman(const eng::Instance& striker) {
    kill_nearest<obj_spearman_attack>(striker);
}

void ground_strike(const eng::Instance& striker) {
    eng::Game& g = striker.game();
    double fighting = nearest_outline<obj_spearman_attack>(striker);
    if (obj_wall* w = g.first<obj_wall>()) {
        double to_wall = striker.distance_to_object(*w);
        double standing = nearest_outline<obj_spearman_walking>(striker);
        // With the wall at 10 and a fighting spearman at 30, a standing one at 20 leaves the wall
        // as target, while one at 5 dies instead. A fighting spearman at 8 is chosen even if a
        // standing one is nearer. Ties go against the wall.
        if (to_wall < fighting && to_wall < standing) {
            w->hp -= 1;
        } else if (to_wall < fighting) {
            kill_nearest<obj_spearman_walking>(striker);
        } else {
            kill_nearest<obj_spearman_attack>(striker);
        }
        return;
    }
    // Without a wall, standing spearmen are not considered.
    kill_nearest<obj_spearman_attack>(striker);
}

// ---- dying forms

void count_enemy_gone() {
    GameState& s = gs();
    s.en_left -= 1;
    // Tested for exactly 0, so a count that falls below it does not sound the victory again.
    if (s.en_left == 0) play_snd(snd_victory);
}

void EnemyDeath::on_create() {
    const DeathRule& d = death();
    sprite_index = game().assets().sprite(d.sprite);
    image_index = 0;
    image_speed = 0.2;
    set_speed(0);
    gs().military_points += d.score;
    set_timer(0, kCountFrames);
    for (int i = 0; i < d.times_at_create; ++i) play_snd(Sound(d.sound_at_create));
}

void EnemyDeath::on_animation_end() {
    const DeathRule& d = death();
    image_index = d.held_frame;
    image_speed = 0;
    for (int i = 0; i < d.times_at_end; ++i) play_snd(Sound(d.sound_at_end));
}

void EnemyDeath::on_timer(int k) {
    if (k != 0) return;
    // Counted first, then whatever the kind leaves behind (a King's five Skeletons).
    count_enemy_gone();
    counted();
    destroy();
}

}  // namespace kv
