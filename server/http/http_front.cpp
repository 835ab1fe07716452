#include "server/http/http_front.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kvs {

namespace {

// After a refusal the client may still be sending; reading on for a moment lets it see the reply
// instead of a reset.
constexpr std::int64_t kLingerMs = 2'000;
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr std::size_t kReadChunk = 16 * 1024;
constexpr int kTickMs = 50;

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

const char* reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        default:
            return "Unknown";
    }
}

std::string address_of(const sockaddr_storage& ss) {
    char buf[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(ss).sin_addr, buf, sizeof buf);
    } else if (ss.ss_family == AF_INET6) {
        auto& a6 = reinterpret_cast<const sockaddr_in6&>(ss).sin6_addr;
        // A v4 caller on a dual-stack socket counts under its v4 address.
        if (IN6_IS_ADDR_V4MAPPED(&a6))
            inet_ntop(AF_INET, reinterpret_cast<const unsigned char*>(&a6) + 12, buf, sizeof buf);
        else
            inet_ntop(AF_INET6, &a6, buf, sizeof buf);
    }
    return buf;
}

}  // namespace

std::string http_reply_bytes(const HttpResponse& r, bool keep_alive) {
    std::string out;
    out.reserve(128 + r.body.size());
    out += "HTTP/1.1 ";
    out += std::to_string(r.status);
    out += ' ';
    out += reason(r.status);
    out += "\r\n";
    if (!r.content_type.empty()) {
        out += "Content-Type: ";
        out += r.content_type;
        out += "\r\n";
    }
    out += "Content-Length: ";
    out += std::to_string(r.body.size());
    out += keep_alive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    out += r.body;
    return out;
}

struct HttpFront::Impl {
    enum class Phase { Reading, Busy, Writing, Lingering };
    using State = HttpRequestParser::State;

    struct Conn {
        int fd = -1;
        std::uint64_t gen = 0;
        std::string addr;
        HttpRequestParser parser;
        Phase phase = Phase::Reading;
        std::int64_t deadline = 0;
        bool request_timed = false;  // the deadline is the request's, not the idle one
        bool continue_sent = false;
        bool close_after = false;
        std::string out;
        std::size_t out_pos = 0;
        std::size_t lingered = 0;
        std::uint32_t events = EPOLLIN;  // what epoll watches for now
        explicit Conn(HttpLimits l) : parser(l) {}
    };

    struct Loop;
    struct Job {
        Loop* loop;
        int fd;
        std::uint64_t gen;
        HttpRequest req;
    };
    struct Done {
        int fd;
        std::uint64_t gen;
        std::string bytes;
        bool close;
    };

    // One event thread and the connections it accepted.
    struct Loop {
        Impl& front;
        int epoll_fd = -1;
        int wake_fd = -1;
        std::unordered_map<int, std::unique_ptr<Conn>> conns;
        std::uint64_t next_gen = 1;
        std::mutex done_mu;
        std::vector<Done> done;
        // Connections another loop accepted for this one (under done_mu), and how many it holds.
        std::vector<std::pair<int, std::string>> handed;
        std::atomic<int> held{0};
        std::thread thread;

        explicit Loop(Impl& f) : front(f) {
            epoll_fd = epoll_create1(EPOLL_CLOEXEC);
            wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            add(wake_fd, EPOLLIN);
        }
        ~Loop() {
            for (auto& [fd, c] : conns) ::close(fd);
            for (auto& [fd, addr] : handed) ::close(fd);
            ::close(wake_fd);
            ::close(epoll_fd);
        }

        void add(int fd, std::uint32_t events) {
            epoll_event ev{};
            ev.events = events;
            ev.data.fd = fd;
            epoll_ctl(epoll_fd, EPOLL_CTL_ADD, fd, &ev);
        }
        void set_events(Conn& c, std::uint32_t events) {
            // Most replies leave in one send and the connection goes on reading: no call then.
            if (c.events == events) return;
            c.events = events;
            epoll_event ev{};
            ev.events = events;
            ev.data.fd = c.fd;
            epoll_ctl(epoll_fd, EPOLL_CTL_MOD, c.fd, &ev);
        }
        void wake() {
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(wake_fd, &one, sizeof one);
        }

        void close_conn(int fd) {
            auto it = conns.find(fd);
            if (it == conns.end()) return;
            epoll_ctl(epoll_fd, EPOLL_CTL_DEL, fd, nullptr);
            ::close(fd);
            conns.erase(it);
            --held;
            --front.open_connections;
        }

        void take(int fd, std::string addr) {
            auto c = std::make_unique<Conn>(front.settings.limits);
            c->fd = fd;
            c->gen = next_gen++;
            c->addr = std::move(addr);
            c->deadline = now_ms() + front.settings.idle_ms;
            add(fd, EPOLLIN);
            conns.emplace(fd, std::move(c));
        }

        // A loop answers its connections one request at a time, and a write waits for its commit:
        // two busy connections on one loop wait for each other while another loop idles. So a new
        // connection goes to the loop that holds the fewest.
        Loop& least_held() {
            Loop* best = this;
            for (auto& l : front.loops)
                if (l->held.load(std::memory_order_relaxed) < best->held.load(std::memory_order_relaxed))
                    best = l.get();
            return *best;
        }

        void accept_all() {
            while (true) {
                sockaddr_storage ss{};
                socklen_t len = sizeof ss;
                int fd = ::accept4(front.listen_fd, reinterpret_cast<sockaddr*>(&ss), &len,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) return;
                if (front.open_connections >= front.settings.max_connections) {
                    ::close(fd);
                    continue;
                }
                ++front.open_connections;
                int yes = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                Loop& to = least_held();
                ++to.held;
                if (&to == this) {
                    take(fd, address_of(ss));
                } else {
                    bool first;
                    {
                        std::lock_guard lock(to.done_mu);
                        first = to.done.empty() && to.handed.empty();
                        to.handed.emplace_back(fd, address_of(ss));
                    }
                    if (first) to.wake();
                }
                // Take one at a time, so that the loops share a crowd arriving at once.
                return;
            }
        }

        enum class Sent { All, Later, Gone };

        // Sends what is left of c.out.
        Sent write_out(Conn& c) {
            while (c.out_pos < c.out.size()) {
                ssize_t n = ::send(c.fd, c.out.data() + c.out_pos, c.out.size() - c.out_pos, MSG_NOSIGNAL);
                if (n > 0) {
                    c.out_pos += static_cast<std::size_t>(n);
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    if (c.phase != Phase::Writing) {
                        c.phase = Phase::Writing;
                        c.deadline = now_ms() + front.settings.write_ms;
                        set_events(c, EPOLLOUT);
                    }
                    return Sent::Later;
                }
                close_conn(c.fd);
                return Sent::Gone;
            }
            c.out.clear();
            c.out_pos = 0;
            return Sent::All;
        }

        // After a whole reply: close, or wait for the next request. False when the connection is gone.
        bool after_reply(Conn& c) {
            if (c.close_after) {
                // Refusals may leave a body unread: say we are done, then drain for a moment.
                ::shutdown(c.fd, SHUT_WR);
                c.phase = Phase::Lingering;
                c.deadline = now_ms() + kLingerMs;
                set_events(c, EPOLLIN);
                return true;
            }
            c.phase = Phase::Reading;
            c.request_timed = false;
            c.continue_sent = false;
            c.deadline = now_ms() + front.settings.idle_ms;
            set_events(c, EPOLLIN);
            return true;
        }

        // Answers what the parser holds, request after request (a client may send several at once).
        // False when the connection is gone.
        bool proceed(Conn& c, State st) {
            while (true) {
                if (st == State::Incomplete) {
                    if (c.parser.started() && !c.request_timed) {
                        c.request_timed = true;
                        c.deadline = now_ms() + front.settings.request_ms;
                    }
                    if (c.parser.wants_continue() && !c.continue_sent) {
                        c.continue_sent = true;
                        static constexpr std::string_view k100 = "HTTP/1.1 100 Continue\r\n\r\n";
                        ::send(c.fd, k100.data(), k100.size(), MSG_NOSIGNAL);
                    }
                    return true;
                }
                c.phase = Phase::Busy;
                if (st == State::Refused && c.parser.refusal_status() != 413) {
                    c.out = http_reply_bytes(HttpResponse{c.parser.refusal_status(), "", ""}, false);
                    c.close_after = true;
                } else {
                    // Complete, or too large: the handler words the answer.
                    HttpRequest req = c.parser.take();
                    req.remote_addr = c.addr;
                    c.close_after = !req.keep_alive || req.body_too_large;
                    if (front.offload && front.offload(req)) {
                        set_events(c, 0);
                        front.push_job(Job{this, c.fd, c.gen, std::move(req)});
                        return true;
                    }
                    c.out = front.answer(req);
                }
                Sent sent = write_out(c);
                if (sent == Sent::Gone) return false;
                if (sent == Sent::Later) return true;
                after_reply(c);
                if (c.close_after) return true;
                st = c.parser.next();
            }
        }

        void on_readable(Conn& c) {
            char buf[kReadChunk];
            while (c.phase == Phase::Reading || c.phase == Phase::Lingering) {
                ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
                if (n <= 0) {
                    close_conn(c.fd);
                    return;
                }
                if (c.phase == Phase::Lingering) {
                    c.lingered += static_cast<std::size_t>(n);
                    if (c.lingered > kLingerBytes) {
                        close_conn(c.fd);
                        return;
                    }
                    continue;
                }
                if (!proceed(c, c.parser.feed(std::string_view(buf, static_cast<std::size_t>(n))))) return;
            }
        }

        void on_writable(Conn& c) {
            Sent sent = write_out(c);
            if (sent != Sent::All) return;
            after_reply(c);
            if (!c.close_after) proceed(c, c.parser.next());
        }

        void on_done() {
            std::vector<Done> ready;
            std::vector<std::pair<int, std::string>> arrived;
            {
                std::lock_guard lock(done_mu);
                ready.swap(done);
                arrived.swap(handed);
            }
            for (auto& [fd, addr] : arrived) take(fd, std::move(addr));
            for (Done& d : ready) {
                auto it = conns.find(d.fd);
                if (it == conns.end() || it->second->gen != d.gen) continue;
                Conn& c = *it->second;
                c.out = std::move(d.bytes);
                c.out_pos = 0;
                c.close_after = d.close;
                on_writable(c);
            }
        }

        void sweep() {
            const std::int64_t now = now_ms();
            std::vector<int> late;
            for (auto& [fd, c] : conns)
                if (c->phase != Phase::Busy && c->deadline <= now) late.push_back(fd);
            for (int fd : late) close_conn(fd);
        }

        void run() {
            std::vector<epoll_event> events(256);
            std::int64_t next_sweep = now_ms() + kTickMs;
            while (!front.stopping) {
                int n = epoll_wait(epoll_fd, events.data(), static_cast<int>(events.size()), kTickMs);
                for (int i = 0; i < n; ++i) {
                    const int fd = events[i].data.fd;
                    if (fd == front.listen_fd) {
                        accept_all();
                    } else if (fd == wake_fd) {
                        std::uint64_t v;
                        while (::read(wake_fd, &v, sizeof v) > 0) {
                        }
                        on_done();
                    } else {
                        auto it = conns.find(fd);
                        if (it == conns.end()) continue;
                        Conn& c = *it->second;
                        if (c.phase == Phase::Writing) {
                            if (events[i].events & (EPOLLERR | EPOLLHUP))
                                close_conn(fd);
                            else
                                on_writable(c);
                        } else if (c.phase == Phase::Reading || c.phase == Phase::Lingering) {
                            on_readable(c);
                        } else if (events[i].events & (EPOLLERR | EPOLLHUP)) {
                            // Gone while a worker answers it: epoll reports this whatever it watches,
                            // so it would be reported again and again. The answer finds no one.
                            close_conn(fd);
                        }
                    }
                }
                if (now_ms() >= next_sweep) {
                    sweep();
                    next_sweep = now_ms() + kTickMs;
                }
            }
        }
    };

    HttpFrontSettings settings;
    Handler handler;
    Logger logger;
    Offload offload;
    int listen_fd = -1;
    int bound_port = -1;
    std::atomic<bool> stopping{false};
    std::atomic<bool> is_running{false};
    std::atomic<int> open_connections{0};
    std::vector<std::unique_ptr<Loop>> loops;

    std::mutex jobs_mu;
    std::condition_variable jobs_cv;
    std::deque<Job> jobs;
    std::vector<std::thread> workers;

    Impl(HttpFrontSettings s, Handler h, Logger l, Offload o)
        : settings(s), handler(std::move(h)), logger(std::move(l)), offload(std::move(o)) {
        for (int i = 0; i < std::max(1, settings.loops); ++i) loops.push_back(std::make_unique<Loop>(*this));
    }

    ~Impl() {
        loops.clear();
        if (listen_fd >= 0) ::close(listen_fd);
    }

    bool bind(const std::string& host, int port) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        addrinfo* res = nullptr;
        const std::string service = std::to_string(port);
        if (getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &res) != 0)
            return false;
        for (addrinfo* a = res; a; a = a->ai_next) {
            int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
                listen_fd = fd;
                break;
            }
            ::close(fd);
        }
        freeaddrinfo(res);
        if (listen_fd < 0) return false;
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        getsockname(listen_fd, reinterpret_cast<sockaddr*>(&ss), &len);
        bound_port = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(ss).sin6_port)
                                              : ntohs(reinterpret_cast<sockaddr_in&>(ss).sin_port);
        // Each new connection wakes one loop, not all of them.
        for (auto& l : loops) l->add(listen_fd, EPOLLIN | EPOLLEXCLUSIVE);
        return true;
    }

    // The whole reply to a request, from the handler; an escaped error is a 500.
    std::string answer(const HttpRequest& req) {
        HttpResponse r;
        try {
            r = handler(req);
        } catch (...) {
            r = HttpResponse{500, "", ""};
        }
        if (logger) logger(req, r.status);
        return http_reply_bytes(r, req.keep_alive && !req.body_too_large);
    }

    void push_job(Job job) {
        {
            std::lock_guard lock(jobs_mu);
            jobs.push_back(std::move(job));
        }
        jobs_cv.notify_one();
    }

    void work() {
        while (true) {
            Job job;
            {
                std::unique_lock lock(jobs_mu);
                jobs_cv.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            const bool close = !job.req.keep_alive || job.req.body_too_large;
            Done d{job.fd, job.gen, answer(job.req), close};
            bool first;
            {
                std::lock_guard lock(job.loop->done_mu);
                first = job.loop->done.empty();
                job.loop->done.push_back(std::move(d));
            }
            if (first) job.loop->wake();
        }
    }

    void run() {
        is_running = true;
        if (offload)
            for (int i = 0; i < std::max(1, settings.offload_workers); ++i)
                workers.emplace_back([this] { work(); });
        for (std::size_t i = 1; i < loops.size(); ++i)
            loops[i]->thread = std::thread([this, i] { loops[i]->run(); });
        loops[0]->run();
        for (std::size_t i = 1; i < loops.size(); ++i) loops[i]->thread.join();
        {
            std::lock_guard lock(jobs_mu);
            jobs.clear();
        }
        jobs_cv.notify_all();
        for (auto& t : workers) t.join();
        workers.clear();
        is_running = false;
    }

    void stop() {
        stopping = true;
        { std::lock_guard lock(jobs_mu); }
        jobs_cv.notify_all();
        for (auto& l : loops) l->wake();
    }
};

HttpFront::HttpFront(HttpFrontSettings settings, Handler handler, Logger logger, Offload offload)
    : impl_(std::make_unique<Impl>(settings, std::move(handler), std::move(logger), std::move(offload))) {}

HttpFront::~HttpFront() = default;

bool HttpFront::bind(const std::string& host, int port) {
    return impl_->bind(host, port);
}

int HttpFront::port() const {
    return impl_->bound_port;
}

void HttpFront::run() {
    if (impl_->stopping || impl_->listen_fd < 0) return;
    impl_->run();
}

void HttpFront::stop() {
    impl_->stop();
}

bool HttpFront::running() const {
    return impl_->is_running;
}

}  // namespace kvs
