#include "server/http/game_server.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "protocol/endpoints.hpp"
#include "protocol/form.hpp"
#include "server/http/http_front.hpp"
#include "server/http/identity.hpp"
#include "server/http/rate_limiter.hpp"
#include "server/http/request_context.hpp"
#include "server/http/sweeper.hpp"
#include "server/http/world_setup.hpp"
#include "server/rules/help_pages.hpp"
#include "server/rules/validate.hpp"
#include "server/rules/version_policy.hpp"
#include "server/storage/postgres/postgres_storage.hpp"
#include "server/storage/sqlite/sqlite_storage.hpp"

namespace kvs {

namespace {

// Callers without a device key (start-up lookups, the IP echo) share their address's bucket, so it
// is roomier than a key's.
constexpr double kAddressFactor = 10;

constexpr std::string_view kPrefix = proto::kPathPrefix;

const char* content_type(proto::ReplyKind k) {
    return k == proto::ReplyKind::JsonOk || k == proto::ReplyKind::FireAndForget
               ? "application/json"
               : "text/plain; charset=utf-8";
}

// Only these read no player's state, so a client may ask them before it has a key.
bool needs_key(proto::Ep id) {
    return id != proto::Ep::getKorvandelURL && id != proto::Ep::getupdateid && id != proto::Ep::getPage;
}

// The path after "/Korvandel/" as the table knows it: exact first, then with repeated slashes folded.
const proto::Endpoint* route(std::string_view rest) {
    if (const proto::Endpoint* ep = proto::find_endpoint(rest)) return ep;
    std::string folded;
    for (char c : rest)
        if (c != '/' || (!folded.empty() && folded.back() != '/')) folded += c;
    if (const proto::Endpoint* ep = proto::find_endpoint(folded)) return ep;
    return proto::find_endpoint("/" + folded);
}

HelpPages load_pages(const ServerConfig& cfg) {
    std::string error;
    auto pages = HelpPages::load(cfg.effective_help_pages(), &error);
    if (!pages) throw std::runtime_error(error);
    return *pages;
}

// Makes the data folder (user-only) and returns where its database lives.
std::filesystem::path prepare_data_dir(const ServerConfig& cfg) {
    const std::filesystem::path& dir = cfg.data_dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir))
        throw std::runtime_error("cannot create the data folder " + dir.string());
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
    return cfg.database_file();
}

std::unique_ptr<Storage> open_storage(const ServerConfig& cfg) {
    std::filesystem::path file = prepare_data_dir(cfg);
    if (!cfg.database.empty()) return open_postgres_storage(cfg.database, cfg.database_connections);
    return open_sqlite_storage(file, cfg.threads, cfg.sync_commits);
}

}  // namespace

struct GameServer::Impl {
    ServerConfig cfg;
    std::shared_ptr<Clock> clock;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Mailer> mailer;
    HelpPages pages;
    VersionPolicy versions;
    RateLimiter key_limiter;
    RateLimiter address_limiter;
    HandlerTable handlers;
    std::unordered_map<std::string, std::string> static_pages;
    HttpFront http;
    std::unique_ptr<ServerParts> parts;
    std::unique_ptr<Sweeper> sweeper;
    std::thread thread;
    std::atomic<bool> served{false};
    int port = -1;

    Impl(ServerConfig c, std::shared_ptr<Clock> clk, std::unique_ptr<Mailer> m)
        : cfg(std::move(c)),
          clock(clk ? std::move(clk) : std::make_shared<SystemClock>()),
          storage(open_storage(cfg)),
          mailer(m ? std::move(m) : make_mailer(cfg, cfg.data_dir / "mail")),
          pages(load_pages(cfg)),
          versions(cfg.version_current, cfg.version_minimum),
          key_limiter(cfg.rate_burst, cfg.rate_per_second),
          address_limiter(cfg.rate_burst * kAddressFactor, cfg.rate_per_second * kAddressFactor),
          http(
              front_settings(cfg), [this](const HttpRequest& req) { return answer(req); }, logger(cfg)) {
        add_village_handlers(handlers);
        add_account_handlers(handlers);
        add_info_handlers(handlers);
        add_message_handlers(handlers);
        add_ranking_handlers(handlers);
        add_alliance_handlers(handlers);
        add_board_handlers(handlers);
        add_war_handlers(handlers);
        add_map_handlers(handlers);
        add_march_handlers(handlers);
        add_report_handlers(handlers);
        ensure_world(*storage, clock->now_ms());
    }

    static HttpFrontSettings front_settings(const ServerConfig& cfg) {
        HttpFrontSettings s;
        s.limits.max_body_bytes = static_cast<std::size_t>(cfg.max_body_bytes);
        s.loops = cfg.threads;
        s.request_ms = cfg.request_seconds * 1000;
        s.idle_ms = cfg.keep_alive_seconds * 1000;
        s.write_ms = cfg.request_seconds * 1000;
        s.max_connections = cfg.max_connections;
        return s;
    }

    static HttpFront::Logger logger(const ServerConfig& cfg) {
        if (!cfg.access_log) return nullptr;
        // Path and status only: bodies carry player data, headers the device key.
        return [](const HttpRequest& req, int status) {
            std::fprintf(stderr, "%s %s %d\n", req.method.c_str(), req.path.c_str(), status);
        };
    }

    // The log-in may wait seconds on the mail server; it must not hold up an event loop.
    static bool sends_mail(const HttpRequest& req) {
        return req.method == "POST" && req.path.ends_with(proto::endpoint(proto::Ep::overridePlayer).path);
    }

    HttpResponse answer(const HttpRequest& req) {
        constexpr const char* kText = "text/plain; charset=utf-8";
        if (req.method == "GET") {
            if (auto it = static_pages.find(req.path); it != static_pages.end())
                return HttpResponse{200, it->second, kText};
            if (req.path == "/ip") {
                if (!address_limiter.allow("a" + req.remote_addr, clock->now_ms()))
                    return HttpResponse{429, "", ""};
                return HttpResponse{200, req.remote_addr, kText};
            }
            if (req.path == kConfirmLoginPath) {
                if (!address_limiter.allow("a" + req.remote_addr, clock->now_ms()))
                    return HttpResponse{429, "", ""};
                std::string token = proto::parse_form(req.query)["token"];
                Reply r = guarded([&] { return confirm_login_page(*parts, token); });
                return HttpResponse{r.status, r.body, r.status == 200 ? "text/html; charset=utf-8" : kText};
            }
            return HttpResponse{404, "", ""};
        }
        // The page's button; no game endpoint has this path.
        if (req.method == "POST" && req.path == kConfirmLoginPath) {
            if (!address_limiter.allow("a" + req.remote_addr, clock->now_ms()))
                return HttpResponse{429, "", ""};
            std::string token = proto::parse_form(req.body)["token"];
            Reply r = guarded([&] { return confirm_login(*parts, token); });
            return HttpResponse{r.status, r.body, kText};
        }
        if (req.method != "POST" || !req.path.starts_with(kPrefix)) return HttpResponse{404, "", ""};
        const proto::Endpoint* ep = route(std::string_view(req.path).substr(kPrefix.size()));
        if (!ep) return HttpResponse{404, "", ""};
        // A body over the cap is never read; the caller still gets the endpoint's refusal.
        if (req.body_too_large) return HttpResponse{413, std::string(ep->refusal), content_type(ep->reply)};
        Reply r = guarded([&] { return dispatch(*ep, req); });
        return HttpResponse{r.status, r.body, content_type(ep->reply)};
    }

    template <class F>
    Reply guarded(F&& f) {
        try {
            return f();
        } catch (const std::exception& e) {
            // Storage messages name tables and SQLite errors, never values.
            std::fprintf(stderr, "korvandel-server: %s\n", e.what());
            return Reply{"", 500};
        }
    }

    Reply dispatch(const proto::Endpoint& ep, const HttpRequest& req) {
        RequestContext ctx{*parts,          ep, {}, caller_key(req.header("Authorization")), clock->now_ms(),
                           req.remote_addr, {}};
        ctx.ledger_mark = whole_in(req.header("X-Korvandel-Ledger"), 0, INT64_MAX);
        if (ctx.key.state == CallerKey::State::Invalid) return ctx.refuse();
        bool allowed = ctx.keyed() ? key_limiter.allow("k" + ctx.key.hash, ctx.now_ms)
                                   : address_limiter.allow("a" + req.remote_addr, ctx.now_ms);
        if (!allowed) return ctx.refuse();
        ctx.form = proto::parse_form(req.body);
        if (!same_secret(ctx.get("hash"), cfg.token)) return ctx.refuse();
        if (needs_key(ep.id) && !ctx.keyed()) return ctx.refuse();
        auto h = handlers.find(ep.id);
        // Endpoints whose rules are not built yet refuse, in the form their readers expect.
        if (h == handlers.end()) return ctx.refuse();
        return h->second(ctx);
    }
};

GameServer::GameServer(ServerConfig cfg, std::shared_ptr<Clock> clock, std::unique_ptr<Mailer> mailer)
    : impl_(std::make_unique<Impl>(std::move(cfg), std::move(clock), std::move(mailer))) {}

GameServer::~GameServer() {
    stop();
}

bool GameServer::bind() {
    Impl& s = *impl_;
    if (!s.http.bind(s.cfg.listen, s.cfg.port)) return false;
    s.port = s.http.port();
    s.parts = std::make_unique<ServerParts>(ServerParts{s.cfg, *s.clock, *s.storage, *s.mailer, s.pages,
                                                        s.versions, s.cfg.effective_public_url(s.port)});
    if (s.cfg.sweep_seconds > 0)
        s.sweeper = std::make_unique<Sweeper>(*s.storage, *s.clock, s.cfg.sweep_seconds);
    return true;
}

void GameServer::serve() {
    impl_->http.run();
}

bool GameServer::start() {
    if (!bind()) return false;
    impl_->served = false;
    impl_->thread = std::thread([this] {
        serve();
        impl_->served = true;
    });
    // stop() only reaches a server that runs, so wait for the accept loop.
    while (!impl_->http.running() && !impl_->served)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void GameServer::stop() {
    if (!impl_) return;
    impl_->sweeper.reset();
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

HttpResponse GameServer::answer(const HttpRequest& req) {
    return impl_->answer(req);
}

void GameServer::serve_static(const std::string& path, std::string body) {
    impl_->static_pages[path] = std::move(body);
}

int GameServer::port() const {
    return impl_->port;
}

const std::string& GameServer::public_url() const {
    static const std::string none;
    return impl_->parts ? impl_->parts->public_url : none;
}

Storage& GameServer::storage() {
    return *impl_->storage;
}

const ServerConfig& GameServer::config() const {
    return impl_->cfg;
}

}  // namespace kvs
