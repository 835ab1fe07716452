// The game server: HTTP in, the endpoint table's rules, state in the storage.
#pragma once

#include <memory>
#include <string>

#include "server/clock.hpp"
#include "server/config.hpp"
#include "server/http/http_front.hpp"
#include "server/mail/mailer.hpp"
#include "server/storage/storage.hpp"

namespace kvs {

class GameServer {
  public:
    // Opens the data folder (created user-only), its SQLite database and the help pages. A null clock
    // is the system clock; a null mailer follows the config (SMTP, else files in <data>/mail/).
    // Throws std::runtime_error with a clear message when any of it fails.
    explicit GameServer(ServerConfig cfg, std::shared_ptr<Clock> clock = nullptr,
                        std::unique_ptr<Mailer> mailer = nullptr);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds cfg.listen:cfg.port (port 0 takes a free one); false when the address cannot be bound.
    bool bind();
    // Serves on the bound socket until stop(); blocks.
    void serve();
    // bind() and serve() on a thread of its own; false when binding failed.
    bool start();
    void stop();

    // The reply to one whole request, as the front would send it, without a socket (after bind()).
    HttpResponse answer(const HttpRequest& req);

    // A fixed page for GET path, answered through the same front as the game (the load benchmark
    // compares the game's endpoints with it). Before start().
    void serve_static(const std::string& path, std::string body);

    int port() const;
    // The base address handed to clients (getKorvandelURL.php) and used in mailed links.
    const std::string& public_url() const;
    Storage& storage();
    const ServerConfig& config() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvs
