// Reads one HTTP/1.x request from the bytes of a connection as they arrive, under firm size limits,
// and refuses framing that two readers could understand differently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvs {

struct HttpRequest {
    std::string method;
    std::string path;   // percent-decoded, without the query
    std::string query;  // as sent, after "?"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remote_addr;
    bool keep_alive = true;
    // The body was over the cap and never read; body is empty.
    bool body_too_large = false;

    // The first header of that name, any capitals; "" when missing.
    std::string header(std::string_view name) const;
};

struct HttpLimits {
    std::size_t max_header_bytes = 16 * 1024;
    std::size_t max_body_bytes = 64 * 1024;
};

class HttpRequestParser {
  public:
    enum class State { Incomplete, Complete, Refused };

    explicit HttpRequestParser(HttpLimits limits) : limits_(limits) {}

    // Takes the next bytes received and reads on as far as they go.
    State feed(std::string_view data);
    State state() const { return state_; }
    // The HTTP status of a refusal: 400 bad framing, 411 no length, 413 body too large, 431 head too large.
    int refusal_status() const { return refusal_; }
    // The request, once complete, or after a 413 (with body_too_large and no body).
    HttpRequest take() { return std::move(req_); }
    // Some byte of the next request has arrived.
    bool started() const { return !buf_.empty() || phase_ != Phase::Head; }
    // The head asked for "100 Continue" and the body has not begun.
    bool wants_continue() const { return expect_continue_ && phase_ != Phase::Head && !body_begun_; }
    // Starts on the next request; bytes already received after the last one stay.
    State next();

  private:
    enum class Phase { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };
    State advance();
    State refuse(int status);
    bool read_head(std::string_view head);

    HttpLimits limits_;
    std::string buf_;
    std::size_t scan_ = 0;
    Phase phase_ = Phase::Head;
    State state_ = State::Incomplete;
    int refusal_ = 0;
    HttpRequest req_;
    bool chunked_ = false;
    bool expect_continue_ = false;
    bool body_begun_ = false;
    std::uint64_t remaining_ = 0;
    std::size_t trailer_bytes_ = 0;
};

}  // namespace kvs
