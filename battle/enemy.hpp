// The shared forms of every enemy unit: a living form with hit points, the ground walker, the striking
// form and the dying form. Each state of a unit is an object of its own; a change of state makes the next
// form at the same point and hands it the hit points directly.
#pragma once

#include "battle/arrow_target.hpp"
#include "battle/battle_common.hpp"
#include "core/sounds.hpp"
#include "engine/core/game.hpp"

namespace kv {

// What the tower's rocks, the explosions and burning pitch do to one form, in hundredths of a hit point.
struct Weakness {
    bool rock = false;               // hit by the tower's rocks
    int explosion = 0;               // lost per frame of touch; 0: explosions pass it
    bool explosion_stays = false;    // the explosion goes on hitting it instead of ending
    int fire = 0;                    // lost per frame in burning pitch; 0: fire does not hurt it
    bool kill_releases_all = false;  // killed by a rock or an explosion, every fighting spearman is free
};

// A living form: hit points in hundredths.
class EnemyForm : public ArrowTarget {
  public:
    int hp = 0;
    // An arrow took the last hit points: the form dies at the start of the next frame.
    bool arrow_killed = false;

    virtual const Weakness& weakness() const;
    // Replaced by its death form here and now (a form that cannot die stays).
    virtual void kill();
    // Damage from a rock, an explosion, fire or a spearman: at 0 or less the death form at once. True when
    // it died of it.
    bool hurt(int damage);
    void on_begin_step() override;

  protected:
    // The kind's death form at this point.
    virtual void die() {}
    // The start of the frame after an arrow took the last hit points.
    virtual void arrow_death() { kill(); }
    // Takes an arrow's damage; at 0 or less the form dies on the next frame.
    void take_arrow(int damage);
    // The walking forms' bar: 2 pixels per hit point from (dx1, dy1), dy2 its lower edge.
    void draw_health_bar(double dx1, double dy1, double dy2) const;
    // The next form already stands; at the start of the next frame it takes the hit points and this one
    // goes.
    void hand_over_next_frame(const EnemyForm& next);

  private:
    int heir_ = 0;
};

// How one kind walks and what it costs when it gets through.
struct WalkerRule {
    int hp = 1;                      // whole hit points
    bool hp_grows_in_colony = true;  // plus the village factor
    double speed = 1;                // toward the gate
    double exit_x = -50, exit_y = 365, exit_speed = 1;
    double escape_x = -15;  // removed and counted left of this
    int wait_wall = 60, wait_spearman = 60;
    bool start_delay = false;  // stands 40 frames before it sets off
    double animation = 0.2;
    int escape_population = 5;
    int escape_sound = -1;  // played when it gets through while villagers are left
    int scream = -1;        // every frame left of scream_x while the hero and villagers live
    double scream_x = -4;
    double bar_top = -55, bar_bottom = -50;
};

// The ground walker: start, escape, turn to the exit, stops at the wall and at fighting spearmen.
class EnemyWalker : public EnemyForm {
  public:
    int spearman = 1;  // 0 once a fighting spearman stopped it
    int wall = 0;      // 1 once the wall stopped it
    int move = 0;      // 1 while the start delay runs

    static constexpr double kGateX = 200, kGateY = 340;
    static constexpr double kTurnY = 330;
    static constexpr int kStartDelay = 40;
    static constexpr int kTimerStart = 0, kTimerStrike = 1;

    void on_create() override;
    void on_step() override;
    void on_timer(int k) override;
    void on_end_step() override;
    void on_draw() override;
    bool hit_by_arrow(obj_arrow& arrow) override;
    // Its full hit points in this village.
    int full_hp() const;

  protected:
    virtual const WalkerRule& rule() const = 0;
    // The walk after the start delay (or at once); the enemy spearman walks in from the right first.
    virtual void set_off();
    // The kind's cost when it gets through, after en_left went down.
    virtual void pay_escape();
    // Strike countdown out: the striking form takes over.
    virtual void begin_strike() = 0;
    // A kind's own answer to the first touch of a fighting spearman.
    virtual void stopped_by_spearman() {}
    void arrow_death() override;

    void stop(bool by_wall);
};

// A kind's walker with its striking and dying forms: the striking form takes over at once.
template <class Strike, class Death>
class GroundWalker : public EnemyWalker {
  protected:
    void begin_strike() override { game().template change<Strike>(this)->hp = hp; }
    void die() override { game().template change<Death>(this); }
};

// The striking form: one animation, then on the next frame a new walker, the strike, and it is gone.
class EnemyStrike : public EnemyForm {
  public:
    void on_create() override;
    void on_animation_end() override;
    void on_begin_step() override;

  protected:
    // A new walker of the kind at this point.
    virtual EnemyForm* new_walker() = 0;

  private:
    bool done_ = false;
};

template <class Walker, class Death>
class GroundStrike : public EnemyStrike {
  protected:
    EnemyForm* new_walker() override { return game().template create<Walker>(x, y); }
    void die() override { game().template change<Death>(this); }
};

// A unit fell where it stood: the fighting spearman nearest to it is free again (none: nothing happens).
void release_nearest_spearman(const eng::Instance& fallen);
// Every fighting spearman is free again.
void release_all_spearmen();

// Rule of the ground kinds' strike: the wall, a standing spearman or a fighting one, by outline distance.
void ground_strike(const eng::Instance& striker);
// The fighting spearman nearest by position dies; none: nothing happens.
void kill_nearest_fighting_spearman(const eng::Instance& striker);
// The outline distance to the nearest fighting spearman; infinite with none.
double distance_to_fighting_spearman(const eng::Instance& from);

// How a kind dies: its score, the frame it ends on and its sounds.
struct DeathRule {
    const char* sprite = "";
    int score = 0;
    int held_frame = 0;
    int sound_at_create = -1, times_at_create = 0;
    int sound_at_end = -1, times_at_end = 0;
};

// The dying form: scores at once, lies on its last frame, and is counted 49 frames after it fell.
class EnemyDeath : public eng::Instance {
  public:
    static constexpr int kCountFrames = 49;
    void on_create() override;
    void on_animation_end() override;
    void on_timer(int k) override;

  protected:
    virtual const DeathRule& death() const = 0;
    // After the count: a kind may leave something behind.
    virtual void counted() {}
};

// One of en_left is gone; the last one sounds the victory.
void count_enemy_gone();

}  // namespace kv
