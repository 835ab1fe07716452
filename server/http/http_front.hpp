// The server's HTTP/1.1 front: event loops read whole requests from their connections under a
// deadline and answer complete ones, each reply in one send. A slow or idle connection costs a little
// memory, never a thread. Requests that may wait on the outside world go to a pool of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/http/http_request_parser.hpp"

namespace kvs {

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string content_type;  // no Content-Type header when empty
};

struct HttpFrontSettings {
    HttpLimits limits;
    // Event loops; each answers its connections' requests itself.
    int loops = 8;
    // Threads for the requests `offload` picks.
    int offload_workers = 4;
    // From a request's first byte to its last; a connection that takes longer is closed.
    int request_ms = 10'000;
    // A kept-alive connection with no request begun is closed after this long.
    int idle_ms = 5'000;
    // A reply the client does not take within this long is dropped with its connection.
    int write_ms = 10'000;
    int max_connections = 8192;
};

class HttpFront {
  public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Called after each reply with its request and status (for the access log).
    using Logger = std::function<void(const HttpRequest&, int status)>;
    // True for a request that may take long (a mail to send): answered off the event loops.
    using Offload = std::function<bool(const HttpRequest&)>;

    HttpFront(HttpFrontSettings settings, Handler handler, Logger logger = nullptr,
              Offload offload = nullptr);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Listens on host:port (0: a free port); false when it cannot.
    bool bind(const std::string& host, int port);
    int port() const;
    // Serves until stop(); blocks. Returns at once when stop() came first.
    void run();
    // From any thread.
    void stop();
    bool running() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The bytes of a whole reply: status line, headers, body.
std::string http_reply_bytes(const HttpResponse& r, bool keep_alive);

}  // namespace kvs
