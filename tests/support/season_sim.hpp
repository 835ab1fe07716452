// A season on a real server over loopback: simulated players on a moved clock download, upload,
// attack, relocate, rally, recall and fight their defences at random, each keeping its own view of
// its main village as the game does. Between steps the checker reads the database and reports every
// broken invariant of the world: nothing below zero, soldiers conserved, each march settled once,
// each fight with its battle row and reports, lists of the sizes the client expects. Several servers
// may share the one database (PostgreSQL), the requests spread over them.
#pragma once

#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "protocol/endpoints.hpp"
#include "server/clock.hpp"
#include "server/http/game_server.hpp"
#include "server/http/identity.hpp"
#include "server/http/march_settlement.hpp"
#include "server/rules/march_time.hpp"
#include "server/rules/world_layout.hpp"
#include "tests/support/test_database.hpp"

namespace kvsim {

using proto::Ep;

// Sets the size of the season. With the defaults there are 14 x 24 x 6 = 2016 steps, and 40
// players acting with chance 0.2 give about 16,000 actions, many of them several requests long.
struct SeasonConfig {
    int players = 40;
    int days = 14;
    // Number of client threads, at least 1. It also sizes each server's thread pool.
    int threads = 4;
    // The clock moves this much a step; a player acts in a step with act_chance.
    int step_seconds = 600;
    double act_chance = 0.2;
    // Check the invariants after this many simulated hours (0: only at the end).
    int check_every_hours = 1;
    // Fixes the players' starting values and their random draws. Keys are random in each run and
    // threads interleave freely, so two runs with one seed need not be identical.
    unsigned seed = 7;
    // The servers that answer, all on one database of this back end.
    kvtest::Backend backend = kvtest::Backend::sqlite;
    int servers = 1;
};

struct SeasonResult {
    long requests = 0;
    // Counts requests without an answer and also those answered with a status other than 200.
    long transport_errors = 0;
    std::vector<double> latencies_ms;
    double request_seconds = 0;  // wall time spent in the request phases
    double sweep_seconds = 0;    // of which settling between the steps
    double wall_seconds = 0;
    long marches = 0;
    long battles = 0;
    // Settled marches by how ("server", "result", "recall") and by kind.
    std::map<std::string, long> settled_by;
    std::map<std::string, long> kinds;
    // Holds at most 50 entries, the first ones reported; an empty list means the season passed.
    std::vector<std::string> problems;  // broken invariants, with the simulated hour

    // Takes q from 0 to 1 and returns the sample at the rank rounded down: 0.95 of 100 samples is
    // index 94. It sorts the stored latencies in place, so their order in time is lost after the
    // first call.
    double percentile(double q) {
        if (latencies_ms.empty()) return 0;
        std::sort(latencies_ms.begin(), latencies_ms.end());
        return latencies_ms[static_cast<std::size_t>(q * static_cast<double>(latencies_ms.size() - 1))];
    }
};

// Runs one season per object. During a step each player belongs to one worker thread, so Player
// needs no lock; the counters all workers share are atomic, and the problem list is guarded by
// mu_. The clock, the sweep and the check run only while the workers wait.
class Season {
  public:
    static constexpr std::int64_t kStart = 1'699'963'200'000;

    explicit Season(SeasonConfig c) : c_(c), clock_(std::make_shared<kvs::ManualClock>(kStart)) {
        // mkdtemp writes the chosen name into this buffer, so it must be a writable array and not
        // a string literal.
        char tmpl[] = "/tmp/kv_season_XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        dir_ = tmpl;
        if (c_.backend == kvtest::Backend::postgresql) {
            db_ = kvtest::TestDatabase::make(c_.backend);
            if (!db_) throw std::runtime_error("KV_TEST_POSTGRES is not set: no PostgreSQL cluster");
        }
        for (int i = 0; i < std::max(1, c_.servers); ++i) {
            kvs::ServerConfig cfg;
            // Port 0 lets the system choose a free port, so several servers and several test runs
            // can share a machine. The real port is read after the start.
            cfg.port = 0;
            cfg.data_dir = dir_ / "data";
            if (db_) db_->configure(cfg);
            // Each worker keeps a connection open to every server, and an open connection can hold
            // a server thread. The pool is therefore larger than the number of workers, or some
            // would wait for others to disconnect.
            cfg.threads = c_.threads + 8;
            // Simulated players send far more than people do; the sweeper's own thread is left out so
            // that settling follows the moved clock and the requests only.
            cfg.rate_burst = 1e9;
            cfg.rate_per_second = 1e9;
            // And they all come from one address.
            cfg.max_new_players_per_address = c_.players;
            cfg.sweep_seconds = 0;
            token_ = cfg.token;
            servers_.push_back(std::make_unique<kvs::GameServer>(cfg, clock_));
            if (!servers_.back()->start()) throw std::runtime_error("cannot start the server");
            ports_.push_back(servers_.back()->port());
        }
    }

    // The servers go first because they hold the database open; only then are the test database
    // and the folder removed. The error code overload keeps a failed removal from throwing out of
    // the destructor.
    ~Season() {
        servers_.clear();
        db_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    SeasonResult run() {
        const auto wall0 = std::chrono::steady_clock::now();
        place_players();
        const int hours = c_.days * 24;
        // One list per worker, so latencies are appended without a lock. It must be sized before
        // the first hour, as the workers index it by their number.
        lat_.assign(static_cast<std::size_t>(c_.threads), {});
        for (int h = 1; h <= hours; ++h) {
            const auto t0 = std::chrono::steady_clock::now();
            run_hour(h);
            result_.request_seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // The last hour is checked even when it is no multiple of the interval or the interval
            // is 0.
            if ((c_.check_every_hours > 0 && h % c_.check_every_hours == 0) || h == hours) check(h);
        }
        // Whatever is still on its way arrives and is settled; then everything must add up.
        clock_->advance_s(3 * 3600);
        sweep();
        check(hours + 3);
        for (auto& l : lat_) result_.latencies_ms.insert(result_.latencies_ms.end(), l.begin(), l.end());
        // Every post adds exactly one latency, failed or not, so the number of samples is the
        // number of requests. Those that placed the players are not included.
        result_.requests = static_cast<long>(result_.latencies_ms.size());
        result_.transport_errors = errors_;
        result_.wall_seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        return result_;
    }

  private:
    // What the player's client believes about its main village. It may lag behind the database,
    // and uploads are built from it, which is how the server's merging of both sides gets
    // exercised.
    struct View {
        std::int64_t gold = 0, pop = 0, sp = 0, score = 0;
    };
    struct Player {
        int index = 0;
        std::string key, pid, name;
        // The slot of the main village. A player without one never marches and is never picked as
        // a target.
        int vid = 0;     // 0: not on the map
        int colony = 0;  // slot of village 2, 0 none
        std::int64_t level = 20, tower = 1, wall = 0;
        std::int64_t alliance = -1;
        View view;
        std::int64_t mark = -1;  // ledger number of the latest download, -1 none yet
        std::vector<std::pair<std::int64_t, std::int64_t>> own;  // marching (id, soldiers) it may recall
        // Ids whose soldiers were already credited back to the view, so that none is credited
        // twice.
        std::set<std::int64_t> recalled;
        // Id of the march, 0 when there is none. Only one is remembered at a time.
        std::int64_t defence = 0;     // an armed march to fight
        std::int64_t armed_at_s = 0;  // simulated second it was armed
        std::mt19937 rng;
    };

    // One thread's connections, one to each server and taken in turn, and the latencies it measured.
    struct Link {
        Link(const std::vector<int>& ports, std::vector<double>& lat, std::atomic<long>& errors)
            : lat(lat), errors(errors) {
            for (int port : ports) {
                clients.push_back(std::make_unique<httplib::Client>("127.0.0.1", port));
                clients.back()->set_keep_alive(true);
                clients.back()->set_tcp_nodelay(true);
            }
        }
        std::vector<std::unique_ptr<httplib::Client>> clients;
        std::size_t next = 0;
        // Both are references: the latency list belongs to this worker alone, the error counter to
        // all of them. They must outlive the link.
        std::vector<double>& lat;
        std::atomic<long>& errors;
        std::string post(const std::string& path, const std::string& body, const std::string& key,
                         std::int64_t mark) {
            // Servers are taken in turn by request and not by player, so one player's download and
            // upload often reach different servers and must still agree through the shared
            // database.
            httplib::Client& cli = *clients[next++ % clients.size()];
            httplib::Headers h = {{"Authorization", "Bearer " + key}};
            // A negative mark means that no download has happened yet or that the request has no
            // use for it; the header is then left out.
            if (mark >= 0) h.emplace("X-Korvandel-Ledger", std::to_string(mark));
            const auto t0 = std::chrono::steady_clock::now();
            auto res = cli.Post(path.c_str(), h, body, "application/x-www-form-urlencoded");
            lat.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!res || res->status != 200) {
                ++errors;
                // A text that matches none of the answers the callers compare with and does not
                // parse as JSON, so a failed request takes their refusal path.
                return "\x01";
            }
            return res->body;
        }
    };

    std::string call(Link& l, Ep ep, const std::map<std::string, std::string, std::less<>>& v,
                     const Player& p, std::int64_t mark = -1) {
        const proto::Endpoint& e = proto::endpoint(ep);
        return l.post(std::string(proto::kPathPrefix) + std::string(e.path), proto::build_body(e, v, token_),
                      p.key, mark);
    }

    // The view is passed separately from the player so that download() can send an outdated one.
    // Name, level, wall and tower never change during the season, so the checks may rely on them.
    std::map<std::string, std::string, std::less<>> upload_values(const Player& p, const View& v) {
        return {{"name", p.name},
                {"pid", p.pid},
                {"gold", std::to_string(v.gold)},
                {"pop1", std::to_string(v.pop)},
                {"sp1", std::to_string(v.sp)},
                {"w1", std::to_string(p.wall)},
                {"t1", std::to_string(p.tower)},
                {"level1", std::to_string(p.level)},
                {"vers", "1.1..94"},
                {"ip", ""},
                {"house", "6"},
                {"pitch", "0"},
                {"arrows", "200"},
                {"shield", "60"},
                {"bow", "1"}};
    }

    // Registers each player by an ordinary upload first, because the transaction after it expects
    // the player records to exist. That transaction then sets alliances, positions and levels, and
    // finally the soldiers are counted as the baseline for check().
    void place_players() {
        players_.resize(static_cast<std::size_t>(c_.players));
        int next_slot = 1;
        // A throwaway list and counter keep the placing requests out of the season's figures.
        std::vector<double> lat;
        std::atomic<long> errs{0};
        Link link(ports_, lat, errs);
        std::mt19937 rng(c_.seed);
        for (int i = 0; i < c_.players; ++i) {
            Player& p = players_[static_cast<std::size_t>(i)];
            p.index = i;
            p.key = kvs::random_hex(32);
            p.pid = "Sim" + std::to_string(i) + "x" + std::to_string(c_.seed);
            p.name = "Sim" + std::to_string(i % 100000);
            // The factor spaces the seeds so that neighbouring seasons do not share player
            // sequences while there are fewer than 7919 players. Seed 7 gives player 3 the value
            // 55,433 + 3.
            p.rng.seed(c_.seed * 7919u + static_cast<unsigned>(i));
            // One in ten stays under protection and never marches; everybody else may be attacked.
            p.level = i % 10 == 9 ? 5 : 12 + static_cast<int>(rng() % 15);
            p.tower = 1 + static_cast<int>(rng() % 4);
            p.wall = rng() % 3 == 0 ? 1 : 0;
            // Every third player joins one of five alliances in turn: players 0, 3 and 12 get 1, 2
            // and 5, and player 15 gets 1 again. The others keep -1.
            p.alliance = i % 3 == 0 ? 1 + (i / 3) % 5 : -1;
            p.view = {5000 + static_cast<std::int64_t>(rng() % 45000),
                      200 + static_cast<std::int64_t>(rng() % 400),
                      50 + static_cast<std::int64_t>(rng() % 200), 0};
            // Main villages take the slots in order. When there are more players than slots, the
            // rest keep 0.
            if (next_slot <= kvs::kSlots) p.vid = next_slot++;
            call(link, Ep::sendVillage1Info, upload_values(p, p.view), p);
        }
        // Some players get a colony on a free slot, to relocate to.
        for (Player& p : players_)
            if (p.vid > 0 && p.index % 20 == 0 && next_slot <= kvs::kSlots) p.colony = next_slot++;
        storage().write([&](kvs::StorageTx& tx) {
            for (Player& p : players_) {
                auto pl = tx.player(p.pid);
                pl->alliance_id = p.alliance;
                tx.put_player(*pl);
                for (int vn : {1, 2}) {
                    const int vid = vn == 1 ? p.vid : p.colony;
                    if (vid == 0) continue;
                    // Village 1 exists from its upload and keeps the gold, villagers and soldiers
                    // sent there. Village 2 starts from an empty record, so it is given its own
                    // stock below.
                    auto v = tx.village(p.pid, vn).value_or(kvs::VillageRecord{});
                    v.player_id = p.pid;
                    v.vn = vn;
                    auto s = tx.slot(vid);
                    v.slot = s->vid, v.x = s->x, v.y = s->y;
                    v.level = vn == 1 ? p.level : 0;
                    v.tower = p.tower, v.wall = p.wall, v.house = 6;
                    if (vn == 2) v.gold = 1000, v.pop = 200, v.sp = 20;
                    // Time-based gains start counting here, so the first download owes nothing
                    // from before.
                    v.mine_ms = v.pop_ms = v.upkeep_ms = v.updated_ms = clock_->now_ms();
                    tx.put_village(v);
                }
            }
            return true;
        });
        std::int64_t total = 0;
        storage().read([&](kvs::StorageTx& tx) {
            for (const Player& p : players_)
                for (const kvs::VillageRecord& v : tx.villages_of(p.pid)) total += v.sp;
        });
        initial_soldiers_ = total;
    }

    // The steps that end inside hour h (1 the first).
    void run_hour(int h) {
        const std::int64_t end_s = static_cast<std::int64_t>(h) * 3600;
        int steps = 0;
        // Counts whole steps from where the last hour stopped, so a step that fits no hour evenly
        // is carried over. With 5400 seconds a step, hour 1 holds none and hours 2 and 3 hold one
        // each.
        for (std::int64_t t = elapsed_s_; t + c_.step_seconds <= end_s; t += c_.step_seconds) ++steps;
        // The extra place is for the main thread. Each step passes the barrier twice, once to
        // start and once to finish, and both sides must keep that count or everybody waits for
        // ever.
        std::barrier sync(c_.threads + 1);
        std::atomic<bool> done{false};
        std::vector<std::thread> workers;
        for (int t = 0; t < c_.threads; ++t) {
            workers.emplace_back([&, t] {
                Link link(ports_, lat_[static_cast<std::size_t>(t)], errors_);
                for (;;) {
                    sync.arrive_and_wait();
                    // Read only after the barrier, so a worker sees the value the main thread set
                    // before arriving there.
                    if (done) return;
                    // Worker t takes players t, t + threads and so on: with 4 threads, worker 1
                    // gets 1, 5, 9. No player is ever changed by two workers.
                    for (std::size_t i = static_cast<std::size_t>(t); i < players_.size();
                         i += static_cast<std::size_t>(c_.threads)) {
                        Player& p = players_[i];
                        std::uniform_real_distribution<double> u(0, 1);
                        if (u(p.rng) < c_.act_chance) act(link, p);
                    }
                    sync.arrive_and_wait();
                }
            });
        }
        for (int s = 0; s < steps; ++s) {
            sync.arrive_and_wait();  // the step runs
            sync.arrive_and_wait();  // and is over
            // Moved only between two barriers, when no request is running, so everything inside
            // one step happens at the same simulated moment.
            clock_->advance_s(c_.step_seconds);
            elapsed_s_ += c_.step_seconds;
            // What a server's sweeper would do between the steps.
            const auto t0 = std::chrono::steady_clock::now();
            sweep();
            result_.sweep_seconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        // Must be set before the last arrival. The other way round, the workers would start
        // another step and wait at a second barrier that nobody completes.
        done = true;
        sync.arrive_and_wait();
        for (auto& w : workers) w.join();
    }

    // Draws until it hits another player on the map, so at least two such players are needed. The
    // result may belong to another worker: only fields fixed since the placement, such as pid and
    // vid, may be read from it.
    const Player& random_other(Player& p) {
        for (;;) {
            const Player& o = players_[p.rng() % players_.size()];
            if (&o != &p && o.vid > 0) return o;
        }
    }

    void download(Link& l, Player& p) {
        // One in twenty uploads goes out built from the view before this download was applied.
        const View before = p.view;
        const std::int64_t before_mark = p.mark;
        const bool race = p.rng() % 20 == 0;
        std::string r = call(l, Ep::getPlayerVillage, {{"pid", p.pid}, {"pvn", "1"}, {"collect", "0"}}, p);
        auto j = nlohmann::json::parse(r, nullptr, false);
        // A refused or unreadable answer leaves the view and the mark as they were.
        if (j.is_discarded() || j.value("resp", "") != "OK") return;
        // The server's figures replace the view entirely, as they already contain what happened
        // while the client was away.
        p.view = {j["gold"], j["pop"], j["sp"], j["score"]};
        p.mark = j["lg"];
        // Sends the old view together with its old mark, so the upload honestly says how far the
        // client had read. The answer is not used, and the newer view stays in place. Before the
        // first download there is no old view to send.
        if (race && before_mark >= 0) call(l, Ep::sendVillage1Info, upload_values(p, before), p, before_mark);
    }

    void upload(Link& l, Player& p) {
        // Spent and earned in the village, as the client's purchases and battles do; now and then
        // spearmen are hired.
        p.view.gold =
            std::max<std::int64_t>(0, p.view.gold + static_cast<std::int64_t>(p.rng() % 2001) - 1000);
        std::int64_t hire = p.rng() % 3 == 0 ? 10 + static_cast<std::int64_t>(p.rng() % 90) : 0;
        p.view.sp += hire;
        std::string r = call(l, Ep::sendVillage1Info, upload_values(p, p.view), p, p.mark);
        if (r == R"({"resp":"OK"})") {
            // Hired soldiers count only once the server has accepted them; otherwise the view
            // gives them back. Counting a refused hire would make the soldier sum in check() fail.
            hired_ += hire;
        } else {
            p.view.sp -= hire;
        }
    }

    void order(Link& l, Player& p, const std::string& target, const std::string& to_vn) {
        // A player off the map, without soldiers or below level 12 sends nothing. The level rule
        // keeps the protected players protected, as they never attack.
        if (p.vid == 0 || p.view.sp < 1 || p.level < 12) return;
        const std::int64_t s =
            1 + static_cast<std::int64_t>(p.rng() % std::min<std::int64_t>(300, p.view.sp));
        std::string r = call(l, Ep::sendAttack,
                             {{"attacking_pid", p.pid},
                              {"defending_pid", target},
                              {"attack_army_sp", std::to_string(s)},
                              {"a_village_nbr", "1"},
                              {"d_village_nbr", to_vn},
                              {"realm", "1"},
                              {"distance", "0"}},
                             p);
        if (r != "sendAttackOK") return;
        p.view.sp -= s;
        // Now and then the order is thought better of at once.
        if (p.rng() % 5 != 0) return;
        // The answer to the order carries no march id, so the attack list is read first. This also
        // refreshes the view, which then already lacks the soldiers sent.
        main_page(l, p);
        if (!p.own.empty()) recall(l, p, p.own.back().first, p.own.back().second);
    }

    void recall(Link& l, Player& p, std::int64_t id, std::int64_t soldiers) {
        if (p.recalled.count(id)) return;
        std::string r = call(l, Ep::recallAttack, {{"battleId", std::to_string(id)}, {"realm", "1"}}, p);
        if (r == "1") {
            p.recalled.insert(id);
            p.view.sp += soldiers;
            // The view pays a score penalty of a tenth of the soldiers plus one: recalling 25
            // costs 2 + 1 = 3.
            p.view.score -= soldiers / 10 + 1;
        }
    }

    void main_page(Link& l, Player& p) {
        download(l, p);
        std::string rows = call(l, Ep::checkAttacks, {{"pid", p.pid}}, p);
        // The list is rebuilt from each answer, so marches that have ended drop out and are not
        // recalled later.
        p.own.clear();
        std::size_t start = 0;
        while (start <= rows.size() && !rows.empty()) {
            auto end = rows.find('~', start);
            // For the last record end is npos, and the length is then larger than what remains, so
            // substr takes everything to the end.
            std::string rec = rows.substr(start, end - start);
            std::vector<std::string> f;
            std::size_t a = 0;
            for (;;) {
                auto b = rec.find('|', a);
                f.push_back(rec.substr(a, b - a));
                if (b == std::string::npos) break;
                a = b + 1;
            }
            // Shorter records are skipped, which also covers the marker text of a failed request.
            if (f.size() >= 8) {
                const std::int64_t id = std::stoll(f[0]);
                if (f[1] == "attacking") p.own.emplace_back(id, std::stoll(f[4]));
                // Only a march flagged 1 in the seventh field can be fought, and only while no
                // other is waiting. The moment is kept so that act() can let some time pass before
                // the fight.
                if (f[1] == "defending" && f[6] == "1" && p.defence == 0) {
                    p.defence = id;
                    p.armed_at_s = (clock_->now_ms() - kStart) / 1000;
                }
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }

    void fight(Link& l, Player& p) {
        const std::int64_t id = p.defence;
        // Cleared before asking, so a defence the server has settled meanwhile is tried once and
        // not over and over.
        p.defence = 0;
        const std::int64_t pl = static_cast<std::int64_t>(p.rng() % 20);
        // At most half of the soldiers in view are reported lost. The added 1 keeps the divisor
        // above zero when there are none.
        const std::int64_t sl = static_cast<std::int64_t>(p.rng() % (1 + p.view.sp / 2));
        auto body = std::map<std::string, std::string, std::less<>>{{"battleID", std::to_string(id)},
                                                                    {"populationLost", std::to_string(pl)},
                                                                    {"spearmenLost", std::to_string(sl)}};
        std::string first = call(l, Ep::battleResult, body, p);
        // The same result is posted twice, as a client does that missed the answer. Both answers
        // must agree, and the soldier sum in check() shows whether the losses were taken only
        // once.
        std::string again = call(l, Ep::battleResult, body, p);
        if (first != again)
            problem("battleResult " + std::to_string(id) + " answered " + first + " then " + again);
        if (first != "1") return;
        // The client deducts what it fought away; the server's clamped figures are the ones it kept.
        storage().read([&](kvs::StorageTx& tx) {
            auto m = tx.march(id);
            p.view.pop -= m->pl;
            p.view.sp -= m->sl;
        });
    }

    // One roll from 0 to 99 picks the action. A branch whose condition fails falls through to
    // later ones: a roll of 67 without an alliance may become an order to the colony, a recall or
    // a visit to the main page.
    void act(Link& l, Player& p) {
        const int roll = static_cast<int>(p.rng() % 100);
        const std::int64_t now_s = (clock_->now_ms() - kStart) / 1000;
        // A waiting defence comes before the roll once it is at least 10 simulated seconds old. As
        // the clock stands still within a step, that is in a later step at the earliest.
        if (p.defence != 0 && now_s - p.armed_at_s >= 10) return fight(l, p);
        if (roll < 30) return download(l, p);
        if (roll < 50) return upload(l, p);
        if (roll < 62) return order(l, p, random_other(p).pid, "1");
        if (roll < 66 && p.vid > 0)
            return order(l, p, "SKH" + std::to_string(kvs::region_of_slot(p.vid)),
                         std::to_string(kvs::region_of_slot(p.vid)));
        if (roll < 70 && p.alliance > 0 && p.vid > 0)
            return order(
                l, p,
                "rp" + std::to_string(4 * kvs::region_of_slot(p.vid) - 3 + static_cast<int>(p.rng() % 4)),
                "-1");
        if (roll < 73 && p.colony > 0) return order(l, p, p.pid, "2");
        if (roll < 78 && !p.own.empty()) {
            auto [id, soldiers] = p.own[p.rng() % p.own.size()];
            return recall(l, p, id, soldiers);
        }
        if (roll < 92) return main_page(l, p);
        if (roll < 95) {
            std::string r = call(l, Ep::checkNewBattles, {{"playerid", p.pid}, {"realm", "1"}}, p);
            if (!r.empty() && r.find("||") == std::string::npos) problem("checkNewBattles: " + r);
            return;
        }
        readers(l, p);
    }

    void readers(Link& l, Player& p) {
        auto count = [](const std::string& s, char c) { return std::count(s.begin(), s.end(), c); };
        const int region = 1 + static_cast<int>(p.rng() % 4);
        std::string map = call(l, Ep::getAllVillages, {{"regionid", std::to_string(region)}}, p);
        // Separators are counted, so 200 of them mean 201 records; likewise 15 in the rally list
        // below mean 16 points.
        if (count(map, '|') != 200)
            problem("getAllVillages holds " + std::to_string(count(map, '|') + 1) + " records");
        std::string rp = call(l, Ep::getAllRP, {}, p);
        if (count(rp, '|') != 15) problem("getAllRP: " + rp);
        std::string all = call(l, Ep::getAllAttacks, {}, p);
        if (all.empty()) problem("getAllAttacks answered nothing");
        std::string list = call(l, Ep::getAllBattles, {{"realm", "1"}, {"pageNbr", "1"}}, p);
        if (list.empty()) problem("getAllBattles answered nothing");
    }

    // All servers work on the same database, so the first one's storage stands for all of them.
    kvs::Storage& storage() { return servers_.front()->storage(); }

    // Every server sweeps at the same moment, as their sweepers might without the lock that keeps
    // them apart: the rules that must happen once still happen once.
    void sweep() {
        std::vector<std::thread> sweeps;
        for (auto& server : servers_)
            sweeps.emplace_back([&, s = server.get()] {
                // An exception leaving a thread would end the whole program, so it becomes a
                // reported problem instead.
                try {
                    kvs::sweep_world(s->storage(), clock_->now_ms());
                } catch (const std::exception& e) {
                    problem(std::string("a sweep failed: ") + e.what());
                }
            });
        for (auto& t : sweeps) t.join();
    }

    void problem(const std::string& what) {
        std::lock_guard lock(mu_);
        // Workers and sweeps may report at the same time, hence the lock. The limit keeps one
        // broken rule, found again at every check, from filling the list.
        if (result_.problems.size() < 50) result_.problems.push_back(what);
    }

    // The checker's own connection: one snapshot of either back end, rows as texts.
    class Snapshot {
      public:
        Snapshot(const kvtest::TestDatabase* db, const std::filesystem::path& file) {
            if (db) {
                pg_ = PQconnectdb(db->url().c_str());
                ok_ = PQstatus(pg_) == CONNECTION_OK;
                // Repeatable read makes all later queries see one state. Otherwise a count of
                // villages and a count of marches could come from different moments and not add
                // up.
                if (ok_) PQclear(PQexec(pg_, "BEGIN ISOLATION LEVEL REPEATABLE READ"));
                return;
            }
            // Opened read-only, so the checker cannot change what it examines. The transaction
            // below holds one snapshot across its reads, and the timeout waits for a lock instead
            // of failing at once.
            ok_ = sqlite3_open_v2(file.c_str(), &lite_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
            if (!ok_) return;
            sqlite3_busy_timeout(lite_, 5000);
            sqlite3_exec(lite_, "BEGIN", nullptr, nullptr, nullptr);
        }
        ~Snapshot() {
            if (pg_) {
                PQclear(PQexec(pg_, "COMMIT"));
                // PQfinish is needed for a failed connection too, since PQconnectdb allocates the
                // object either way.
                PQfinish(pg_);
            }
            if (lite_) {
                sqlite3_exec(lite_, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(lite_);
            }
        }
        bool ok() const { return ok_; }
        // nullopt when the query failed.
        std::optional<std::vector<std::vector<std::string>>> rows(const std::string& sql) {
            std::vector<std::vector<std::string>> out;
            if (pg_) {
                PGresult* r = PQexec(pg_, sql.c_str());
                const bool good = PQresultStatus(r) == PGRES_TUPLES_OK;
                for (int i = 0; good && i < PQntuples(r); ++i) {
                    out.emplace_back();
                    // The value is copied before PQclear frees it. A NULL arrives as an empty text
                    // here and is turned into one for SQLite below, so both back ends give equal
                    // rows.
                    for (int j = 0; j < PQnfields(r); ++j) out.back().push_back(PQgetvalue(r, i, j));
                }
                PQclear(r);
                return good ? std::optional(out) : std::nullopt;
            }
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(lite_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return std::nullopt;
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                out.emplace_back();
                for (int j = 0; j < sqlite3_column_count(st); ++j) {
                    auto t = reinterpret_cast<const char*>(sqlite3_column_text(st, j));
                    out.back().push_back(t ? t : "");
                }
            }
            sqlite3_finalize(st);
            // Anything but SQLITE_DONE means that the reading broke off, and the rows gathered so
            // far are dropped so that no partial result is taken for a full one.
            return rc == SQLITE_DONE ? std::optional(out) : std::nullopt;
        }

      private:
        bool ok_ = false;
        PGconn* pg_ = nullptr;
        sqlite3* lite_ = nullptr;
    };

    // The invariants, read straight from the database.
    void check(int hour) {
        Snapshot db(db_.get(), dir_ / "data" / "korvandel.db");
        if (!db.ok()) {
            problem("cannot open the database");
            return;
        }
        const std::string at = "hour " + std::to_string(hour) + ": ";
        // Reports are kept for 30 days, and only battles of the last 29 are required to have them.
        // The day between keeps a row about to be removed from raising a false alarm.
        const std::int64_t recent_ms = clock_->now_ms() - 29LL * 86'400'000;
        // Reads a single number. A failed query is reported as a problem of its own, so the 0 it
        // returns cannot pass for a clean result; an empty text counts as 0.
        auto one = [&](const std::string& sql) {
            auto r = db.rows(sql);
            if (!r || r->empty() || r->front().empty()) {
                problem(at + "query failed: " + sql);
                return std::int64_t{0};
            }
            const std::string& v = r->front().front();
            return v.empty() ? std::int64_t{0} : static_cast<std::int64_t>(std::stoll(v));
        };
        // Each query counts the rows that break a rule, so any number but 0 is a problem.
        auto none = [&](const char* what, const std::string& sql) {
            if (std::int64_t n = one(sql)) problem(at + what + " (" + std::to_string(n) + ")");
        };
        // Gold has a floor far below zero and not at it, because a village may owe gold after a
        // lost defence.
        none("a village below zero",
             "SELECT count(*) FROM villages WHERE sp < 0 OR pop < 0 OR gold < -1000000 "
             "OR goldmine < 0 OR goldmine > 5400");
        none("a point or house below zero",
             "SELECT (SELECT count(*) FROM rally_points WHERE troops < 0) + (SELECT count(*) FROM "
             "skeleton_houses "
             "WHERE pop < 0 OR skeletons < 0)");
        none("a march in an unknown state",
             "SELECT count(*) FROM marches WHERE state NOT IN ('marching', 'settled', 'recalled') OR "
             "(state = 'settled') != (settled_by IN ('server', 'result')) OR (state = 'recalled') != "
             "(settled_by = 'recall')");
        // At most one march against an enemy and three in all may be under way per player. Castles
        // are left out here and have their own rule next.
        none("a player with two hostile marches or more than three",
             "SELECT count(*) FROM (SELECT owner_pid FROM marches WHERE state = 'marching' AND kind <> "
             "'castle' "
             "GROUP BY owner_pid HAVING sum(CASE WHEN kind IN ('attack', 'house', 'rally_attack') THEN 1 "
             "ELSE 0 "
             "END) > 1 OR count(*) > 3) AS t");
        none("a castle with two marches",
             "SELECT count(*) FROM (SELECT owner_pid FROM marches WHERE state = "
             "'marching' AND kind = 'castle' GROUP BY owner_pid HAVING count(*) > 1) AS t");
        none(
            "a march at a protected village",
            "SELECT count(*) FROM marches m JOIN villages v ON v.player_id = m.target AND v.vn = 1 "
            "WHERE m.kind = 'attack' AND v.level < 12 AND (SELECT protection_dropped FROM players WHERE id = "
            "m.target) = 0");
        // The list keeps the newest 5000 battles, the reports 30 days.
        none("a fight without its battle row",
             "SELECT count(*) FROM marches m WHERE m.state = 'settled' AND (m.kind IN ('attack', 'castle', "
             "'house') OR (m.kind = 'rally_attack' AND m.la + m.ld > 0)) AND ((SELECT count(*) FROM battles) "
             "< "
             "5000 OR m.settled_ms > (SELECT min(settled_ms) FROM battles)) AND NOT EXISTS "
             "(SELECT 1 FROM battles b WHERE b.id = m.id)");
        none("a battle row without its fight",
             "SELECT count(*) FROM battles b WHERE NOT EXISTS (SELECT 1 FROM marches m WHERE m.id = b.id AND "
             "m.state = 'settled')");
        none("a battle without its reports",
             ("SELECT count(*) FROM battles b WHERE b.settled_ms > " + std::to_string(recent_ms) +
              " AND (SELECT count(*) FROM reports r WHERE r.battle_id = b.id) != CASE b.kind WHEN 'attack' "
              "THEN 2 "
              "ELSE 1 END"));
        none(
            "a report that disagrees with its march",
            "SELECT count(*) FROM reports r JOIN marches m ON m.id = r.battle_id WHERE m.kind = 'attack' AND "
            "r.pid = m.owner_pid AND r.text <> CASE WHEN m.damage > 0 THEN 'win~' || m.g || '~' || (SELECT "
            "CASE name WHEN '' THEN 'NoName' ELSE name END "
            "FROM players WHERE id = m.target) || '~' || (m.ld + m.lp + m.g / 1000) ELSE 'defenderWin~' || "
            "m.la "
            "|| '~' || m.target_vn END");
        none("a battle row that disagrees with its march",
             "SELECT count(*) FROM battles b JOIN marches m ON m.id = b.id WHERE b.att_lost != m.la OR "
             "b.def_lost != m.ld OR b.damage != m.damage");
        none("a fight that lost more than it sent",
             "SELECT count(*) FROM marches WHERE la < 0 OR la > soldiers OR ld < 0");
        none("two villages on one slot",
             "SELECT count(*) FROM (SELECT slot FROM villages WHERE slot > 0 GROUP BY slot HAVING count(*) > "
             "1) AS t");
        // Soldiers: in villages, on the way, at the points, or lost in a fight; nobody comes from nowhere.
        const std::int64_t standing = one("SELECT coalesce(sum(sp), 0) FROM villages");
        // Castle soldiers belong to no village, so they are left out here and in the attackers'
        // losses below.
        const std::int64_t marching = one(
            "SELECT coalesce(sum(soldiers), 0) FROM marches WHERE state = 'marching' AND kind <> 'castle'");
        const std::int64_t stationed = one("SELECT coalesce(sum(troops), 0) FROM rally_points");
        const std::int64_t lost =
            one("SELECT coalesce(sum(CASE WHEN kind <> 'castle' THEN la ELSE 0 END) + sum(CASE WHEN kind IN "
                "('attack', 'castle', 'rally_attack') THEN ld ELSE 0 END), 0) FROM marches WHERE state = "
                "'settled'");
        // Soldiers at the start plus those hired must equal the four sums. If 1000 began and 50
        // were hired, 900 standing, 80 marching and 20 stationed leave exactly 50 lost.
        if (standing + marching + stationed + lost != initial_soldiers_ + hired_)
            problem(at + "soldiers " + std::to_string(standing) + " standing + " + std::to_string(marching) +
                    " marching + " + std::to_string(stationed) + " stationed + " + std::to_string(lost) +
                    " lost != " + std::to_string(initial_soldiers_) + " + " + std::to_string(hired_.load()) +
                    " hired");
        // Every march took the time of its distance.
        if (auto rows =
                db.rows("SELECT id, ox, oy, tx, ty, arrives_ms - departed_ms FROM marches WHERE id > " +
                        std::to_string(checked_march_))) {
            for (const auto& r : *rows) {
                auto n = [&](int i) { return std::stoll(r[static_cast<std::size_t>(i)]); };
                const double d =
                    std::hypot(static_cast<double>(n(3) - n(1)), static_cast<double>(n(4) - n(2)));
                // Compared exactly in milliseconds: a distance of 1201 points must take 201,000.
                if (n(5) != 1000 * kvs::march_seconds(d))
                    problem(at + "march " + r[0] + " took the wrong time");
                checked_march_ = std::max<std::int64_t>(checked_march_, n(0));
            }
        }
        // These totals are overwritten at every check, so the result keeps those of the last one,
        // after all marches have arrived.
        result_.marches = one("SELECT count(*) FROM marches");
        for (auto [column, into] :
             {std::pair{"settled_by", &result_.settled_by}, std::pair{"kind", &result_.kinds}}) {
            into->clear();
            if (auto rows = db.rows(std::string("SELECT ") + column + ", count(*) FROM marches GROUP BY 1"))
                for (const auto& r : *rows) (*into)[r[0]] = std::stol(r[1]);
        }
        result_.battles = one("SELECT count(*) FROM battles");
    }

    SeasonConfig c_;
    // Shared with every server, so one advance moves the time for all of them at once.
    std::shared_ptr<kvs::ManualClock> clock_;
    std::filesystem::path dir_;
    std::string token_;
    std::unique_ptr<kvtest::TestDatabase> db_;  // PostgreSQL only
    std::vector<std::unique_ptr<kvs::GameServer>> servers_;
    std::vector<int> ports_;
    std::vector<Player> players_;
    std::vector<std::vector<double>> lat_;
    std::atomic<long> errors_{0};
    std::mutex mu_;
    SeasonResult result_;
    std::int64_t initial_soldiers_ = 0;
    // Soldiers hired through accepted uploads, added by all workers and read by check() while they
    // are not running.
    std::atomic<std::int64_t> hired_{0};
    std::int64_t checked_march_ = 0;
    std::int64_t elapsed_s_ = 0;  // simulated seconds since the start
};

}  // namespace kvsim
