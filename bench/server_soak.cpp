// Soak of the server on loopback: the download/upload mix with march and alliance requests, first on a
// server in this process, then on the server program killed with SIGKILL and started again on the same
// data folder at a fixed interval. Errors must stay at 0, memory flat, and every acknowledged upload must
// be there afterwards. Usage: bench_server_soak [--seconds=N] [--smoke]
// (default 600 s each part, a restart every 60 s; --smoke: 60 s each part, a restart every 20 s).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "protocol/endpoints.hpp"
#include "protocol/json.hpp"
#include "server/http/game_server.hpp"
#include "server/http/identity.hpp"
#include "tests/support/village_upload.hpp"

namespace {

using SteadyClock = std::chrono::steady_clock;
using proto::Ep;

// The load picks from kPlayers / kClients = 12 players per client, so changing either number
// changes who takes part.
constexpr int kPlayers = 200;
constexpr int kClients = 16;
const std::string kToken = "kvgat3watch";

// acked_gold never exceeds tried_gold. During the load only the client thread that owns the player
// touches these fields, so they need no lock; the main thread reads them after the clients are
// joined.
struct Player {
    std::string key;
    std::string pid;
    long long acked_gold = 0;  // the last upload the server answered OK
    long long tried_gold = 0;  // the last upload sent, answered or not
};

struct Reply {
    int status = 0;  // 0: no answer
    std::string body;
};

// Builds the whole request as raw bytes for Conn. Content-Length is taken from the finished body,
// and HTTP/1.1 keeps the connection open without a header asking for it.
std::string post(Ep ep, const Player& p, const std::map<std::string, std::string, std::less<>>& values) {
    const proto::Endpoint& e = proto::endpoint(ep);
    const std::string body = proto::build_body(e, values, kToken);
    return "POST " + std::string(proto::kPathPrefix) + std::string(e.path) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + p.key +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string upload(const Player& p, long long gold) {
    // The first four characters of the pid keep the names apart: player 12 becomes "Lord12KV" and
    // player 123 "Lord123K".
    return post(Ep::sendVillage1Info, p, kvtest::village1_upload(p.pid, gold, "Lord" + p.pid.substr(0, 4)));
}

std::string download(const Player& p) {
    return post(Ep::getPlayerVillage, p, {{"pid", p.pid}, {"pvn", "1"}, {"collect", "0"}});
}

// A kept-alive loopback connection that sends one request and reads its whole reply.
class Conn {
  public:
    explicit Conn(int port) : port_(port) {}
    ~Conn() { drop(); }

    // Connects only when needed and never sends a request twice. Status 0 means no usable reply
    // came, not that the server did nothing: it may have stored an upload and died before
    // answering, which is why the player's tried_gold is kept.
    Reply ask(const std::string& req) {
        if (fd_ < 0) open();
        if (fd_ < 0) return {};
        // Without MSG_NOSIGNAL, writing to a connection whose server was killed would raise
        // SIGPIPE and end the soak. A partial send is treated as a failure too.
        if (::send(fd_, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) {
            drop();
            return {};
        }
        Reply r = read_reply();
        // After a failed read the connection cannot be used again: a late reply would be taken for
        // the answer to the next request.
        if (r.status == 0) drop();
        return r;
    }

  private:
    // On failure fd_ is back at -1, which ask() tests to return an empty reply. The next ask()
    // then tries to connect again.
    void open() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            drop();
            return;
        }
        int yes = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        // A server that hangs makes recv fail after 10 seconds, so it shows up as a missing answer
        // and cannot block the final join for ever.
        timeval tv{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    void drop() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Collects bytes until the blank line that ends the headers, then until the length they
    // announce has arrived. With the blank line found at offset 120 and a Content-Length of 50,
    // need is 120 + 4 + 50 = 174. A closed connection, a timeout or a missing length gives status
    // 0.
    Reply read_reply() {
        std::string buf;
        char chunk[4096];
        std::size_t head = std::string::npos, need = 0;
        while (true) {
            ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return {};
            buf.append(chunk, static_cast<std::size_t>(n));
            if (head == std::string::npos) {
                head = buf.find("\r\n\r\n");
                if (head == std::string::npos) continue;
                auto cl = buf.find("Content-Length: ");
                // A match beyond the end of the headers lies in the body and says nothing about
                // its length. The name is compared in exactly this spelling.
                if (cl == std::string::npos || cl > head) return {};
                need = head + 4 + std::strtoul(buf.c_str() + cl + 16, nullptr, 10);
            }
            // In "HTTP/1.1 200" the status starts at offset 9 and ends at 12, which is why more
            // than 12 bytes are asked for.
            if (buf.size() >= need && buf.size() > 12)
                return Reply{std::atoi(buf.c_str() + 9), buf.substr(head + 4, need - head - 4)};
        }
    }
    int port_;
    int fd_ = -1;
};

bool ok_json(const Reply& r) {
    // A plain prefix test: "resp" must be the first key, written without spaces. A refusal sent
    // with status 200 therefore fails here.
    return r.status == 200 && r.body.starts_with(R"({"resp":"OK")");
}

long rss_kb(pid_t pid) {
    // Pid 0 stands for this process. The result is 0 when the process is gone or its status has no
    // VmRSS line.
    std::ifstream f("/proc/" + (pid ? std::to_string(pid) : std::string("self")) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    return 0;
}

// One object is shared by all client threads of a run, hence the atomics.
struct Totals {
    std::atomic<long> requests{0};
    std::atomic<long> errors{0};      // a wrong answer, or none while the server was up
    std::atomic<long> unanswered{0};  // no answer while the server was being killed and started
};

// Clients run the mix until `end`; each owns every kClients-th player, so its uploads are in order.
// `down` is true while the server is being restarted: a missing answer then is counted apart.
void run_clients(int port, std::vector<Player>& players, SteadyClock::time_point end, Totals& t,
                 const std::atomic<bool>* down) {
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // c is captured by value because the loop goes on changing it while the threads start. The
        // references stay valid because the function joins every thread before it returns.
        clients.emplace_back([&, c] {
            Conn conn(port);
            // The seed is fixed for each client, so it draws the same sequence in every run; only
            // how far it gets depends on speed.
            std::mt19937 rng(static_cast<unsigned>(c) * 7919u + 1u);
            while (SteadyClock::now() < end) {
                // Client 3 draws from players 3, 19, 35 up to 179. The highest index reached is 15
                // + 16 * 11 = 191, so players 192 to 199 have only their first upload and the
                // final check.
                Player& p =
                    players[static_cast<std::size_t>(c + kClients * int(rng() % (kPlayers / kClients)))];
                const unsigned roll = rng() % 100;
                Reply r;
                bool need_ok = true;
                if (roll < 20) {
                    const long long gold = p.tried_gold + 10;
                    // Noted before sending, so that an upload whose answer is lost still lies in
                    // the accepted range. If 2010 was acknowledged and the server dies during
                    // 2020, either may be stored. The next upload is 2030, so no amount is sent
                    // twice.
                    p.tried_gold = gold;
                    r = conn.ask(upload(p, gold));
                    if (ok_json(r)) p.acked_gold = gold;
                } else if (roll < 90) {
                    r = conn.ask(download(p));
                } else {
                    // Marches and alliances: their lists may be refusals for a player without any, but
                    // every one must be answered.
                    need_ok = false;
                    // Rolls 90 to 99 give the remainders 0 and 1 twice each, and 2 and 3 three
                    // times each.
                    switch (roll % 4) {
                        case 0:
                            r = conn.ask(post(Ep::checkAttacks, p, {{"pid", p.pid}}));
                            break;
                        case 1:
                            r = conn.ask(post(Ep::getAllAttacks, p, {}));
                            break;
                        case 2:
                            r = conn.ask(post(Ep::getAllAlliancesR, p, {{"pid", p.pid}}));
                            break;
                        default:
                            r = conn.ask(post(Ep::getMyAllianceInfo, p, {{"pid", p.pid}}));
                            break;
                    }
                }
                ++t.requests;
                // The flag is read after the request has failed, so it has to stay up a little
                // longer than the outage itself. Only a missing answer is excused; a wrong status
                // during a restart is still an error. The pause keeps the clients from spinning on
                // refused connections.
                if (r.status == 0 && down && down->load()) {
                    ++t.unanswered;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                } else if (r.status != 200 || (need_ok && !ok_json(r))) {
                    ++t.errors;
                }
            }
        });
    }
    for (auto& th : clients) th.join();
}

// Players whose stored gold is not what was acknowledged (or, after a kill, lies outside what was
// acknowledged and what was sent).
long check_uploads(int port, const std::vector<Player>& players) {
    // Must run after the load has been joined, against a server that is up.
    Conn conn(port);
    long lost = 0;
    for (const Player& p : players) {
        Reply r = conn.ask(download(p));
        auto m = proto::json_decode(r.body);
        // Stays empty when the body is not JSON or has no usable gold, and the player then counts
        // as lost.
        std::optional<long long> gold;
        if (m && m->count("gold")) gold = m->at("gold").whole();
        // When every upload was acknowledged the two bounds are equal, so the stored amount must
        // match exactly.
        if (!ok_json(r) || !gold || *gold < p.acked_gold || *gold > p.tried_gold) ++lost;
    }
    return lost;
}

void make_players(std::vector<Player>& players) {
    // The start values are 0 for both amounts; seed_players raises them once the server has taken
    // the first upload.
    players.resize(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        players[static_cast<std::size_t>(i)] = {kvs::random_hex(32), std::to_string(i) + "KV20240101120000",
                                                0, 0};
}

// Every player uploads once before the clock starts.
bool seed_players(int port, std::vector<Player>& players) {
    Conn conn(port);
    for (Player& p : players) {
        // Both amounts start at 2000, so the first upload under load sends 2010. One refusal stops
        // the seeding, and the caller gives up the run.
        p.tried_gold = 2000;
        if (!ok_json(conn.ask(upload(p, 2000)))) return false;
        p.acked_gold = 2000;
    }
    return true;
}

void configure(kvs::ServerConfig& cfg) {
    // Each simulated player sends far more than a person does; the limits are for people.
    cfg.rate_burst = 1e6;
    cfg.rate_per_second = 1e6;
    cfg.max_new_players_per_address = kPlayers;
    cfg.threads = kClients;
}

struct MemoryTrack {
    long start_kb = 0, settled_kb = 0, end_kb = 0, max_kb = 0;
    // The first reading that is not 0 becomes the start. The settled mark is set by the caller, at
    // most once in a run.
    void sample(long kb, bool settled_mark) {
        if (!start_kb) start_kb = kb;
        if (settled_mark) settled_kb = kb;
        end_kb = kb;
        max_kb = std::max(max_kb, kb);
    }
    // After the first quarter the server holds every player; past that it must not keep growing.
    // AddressSanitizer holds freed memory back for a while, so there the figures are only reported.
    bool flat() const {
#ifdef __SANITIZE_ADDRESS__
        return true;
#else
        // Allows a quarter more plus 16 MB: settled at 40,000 kB, the end may be up to 40,000 +
        // 10,000 + 16,384 = 66,384 kB. The last sample is judged, not the maximum, so a short peak
        // passes. Without a settled mark there is nothing to compare.
        return settled_kb == 0 || end_kb <= settled_kb + settled_kb / 4 + 16 * 1024;
#endif
    }
};

// The server shares this process with the clients, so the memory figure covers both. The run
// passes only with no errors, no lost uploads and flat memory.
bool in_process(int seconds) {
    char tmpl[] = "/tmp/kv_soak_XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    const std::filesystem::path dir = tmpl;
    kvs::ServerConfig cfg;
    cfg.port = 0;
    cfg.data_dir = dir / "data";
    configure(cfg);
    std::vector<Player> players;
    make_players(players);
    Totals t;
    MemoryTrack mem;
    long lost = -1;
    {
        // The inner block ends the server's life before the folder is removed.
        kvs::GameServer server(cfg);
        if (!server.start() || !seed_players(server.port(), players)) {
            std::fprintf(stderr, "soak: the server did not start or take the first uploads\n");
            return false;
        }
        const auto start = SteadyClock::now();
        const auto end = start + std::chrono::seconds(seconds);
        // run_clients blocks until the end, so it gets a thread of its own while this one samples
        // memory once a second.
        std::thread load([&] { run_clients(server.port(), players, end, t, nullptr); });
        bool settled = false;
        while (SteadyClock::now() < end) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            // True for one sample only, the first after a quarter of the run: at 150 s of 600.
            const bool mark = !settled && SteadyClock::now() - start >= std::chrono::seconds(seconds) / 4;
            settled = settled || mark;
            mem.sample(rss_kb(0), mark);
        }
        // The clients must be finished before the check, which reads amounts they would otherwise
        // still be changing.
        load.join();
        lost = check_uploads(server.port(), players);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf(
        "soak in process: %d s, %ld requests (%.0f/s), %ld errors, %ld acknowledged uploads missing, "
        "memory %ld -> %ld kB after the first quarter -> %ld kB at the end (max %ld kB)%s\n",
        seconds, t.requests.load(), double(t.requests.load()) / seconds, t.errors.load(), lost, mem.start_kb,
        mem.settled_kb, mem.end_kb, mem.max_kb, mem.flat() ? "" : ": GROWING");
    return t.errors == 0 && lost == 0 && mem.flat();
}

pid_t spawn_server(const std::filesystem::path& conf, const std::filesystem::path& data) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // Runs in the child. execl returns only on failure, and _exit then leaves without flushing
        // the output buffers copied from the parent. The parent learns of this failure only
        // because the port never answers.
        const std::string c = conf.string(), d = data.string();
        ::execl(KV_SERVER_BIN, KV_SERVER_BIN, "--config", c.c_str(), "--data", d.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

bool wait_until_up(int port) {
    // 600 tries with 50 ms between them allow about 30 seconds. Each try takes a new socket, and a
    // successful connect is the only sign of life looked for.
    for (int i = 0; i < 600; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Binds to port 0, so the system chooses a port, and reads the number back before closing the
// socket.
int free_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

bool killed_and_restarted(int seconds, int every) {
    char tmpl[] = "/tmp/kv_soak_kill_XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    const std::filesystem::path dir = tmpl;
    // Chosen once and written to the configuration, because the clients connect to the same port
    // again after every restart.
    const int port = free_port();
    kvs::ServerConfig defaults;
    configure(defaults);
    {
        // The inner block closes the file, so its contents are written out before the server
        // program reads it.
        std::ofstream conf(dir / "soak.conf");
        conf << "listen = 127.0.0.1\nport = " << port << "\nthreads = " << defaults.threads
             << "\nrate_burst = 1000000\nrate_per_second = 1000000\nmax_new_players_per_address = "
             << kPlayers << "\n";
    }
    std::vector<Player> players;
    make_players(players);
    pid_t server = spawn_server(dir / "soak.conf", dir / "data");
    if (!wait_until_up(port) || !seed_players(port, players)) {
        std::fprintf(stderr, "soak: the server program did not start or take the first uploads\n");
        if (server > 0) ::kill(server, SIGKILL);
        return false;
    }
    Totals t;
    MemoryTrack mem;
    std::atomic<bool> down{false};
    int restarts = 0;
    bool restarted_ok = true;
    const auto start = SteadyClock::now();
    const auto end = start + std::chrono::seconds(seconds);
    // The clients keep sending through every restart; they share the down flag with the loop
    // below, which does the killing.
    std::thread load([&] { run_clients(port, players, end, t, &down); });
    auto next_kill = start + std::chrono::seconds(every);
    while (SteadyClock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Each restart is a new process with new memory, so no settled mark is set and the figures
        // are only reported.
        mem.sample(rss_kb(server), false);
        // The second test prevents a kill once the time is up, so a server is left running for the
        // final check. With 600 s and a kill every 60 s, the last comes at about 540 s.
        if (SteadyClock::now() >= next_kill && SteadyClock::now() < end) {
            // Raised before the kill, or the first clients to lose their answer would count it as
            // an error. waitpid then makes sure the old process is gone before a new one takes
            // over its port and data folder.
            down = true;
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
            server = spawn_server(dir / "soak.conf", dir / "data");
            // The wait stands first so that it runs even after an earlier restart has failed; one
            // failure is remembered to the end.
            restarted_ok = wait_until_up(port) && restarted_ok;
            // Replies already on their way when the server died still come back empty for a moment.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            down = false;
            ++restarts;
            // Counted from the planned time and not from now, so the length of a restart does not
            // shift the later ones.
            next_kill += std::chrono::seconds(every);
        }
    }
    load.join();
    const long lost = check_uploads(port, players);
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::printf(
        "soak under kill -9: %d s, %d restarts, %ld requests (%.0f/s), %ld errors, %ld unanswered while "
        "restarting, %ld acknowledged uploads missing, server memory up to %ld kB (last %ld kB)\n",
        seconds, restarts, t.requests.load(), double(t.requests.load()) / seconds, t.errors.load(),
        t.unanswered.load(), lost, mem.max_kb, mem.end_kb);
    // Unanswered requests during restarts do not fail the run, and neither does memory.
    return restarted_ok && t.errors == 0 && lost == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 600, every = 60;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Arguments apply in order: "--smoke --seconds=30" runs 30 s with a restart at 20 s, while
        // the reverse order runs 60 s.
        if (a == "--smoke") {
            seconds = 60;
            every = 20;
        } else if (a.starts_with("--seconds=")) {
            // atoi gives 0 for text that is not a number; the minimum of 1 also keeps the requests
            // per second from dividing by 0.
            seconds = std::max(1, std::atoi(a.c_str() + 10));
        } else {
            std::fprintf(stderr, "usage: %s [--seconds=N] [--smoke]\n", argv[0]);
            return 2;
        }
    }
    // Both results are stored before they are combined, so the second part runs and reports even
    // when the first has failed.
    const bool a = in_process(seconds);
    const bool b = killed_and_restarted(seconds, every);
    return a && b ? 0 : 1;
}
