// The request reader on any bytes, fed in pieces as a connection would bring them, through every
// request the bytes hold. The first byte picks the piece size, so framing across pieces is tried too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/http/http_request_parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    kvs::HttpLimits limits;
    limits.max_header_bytes = 2048;
    limits.max_body_bytes = 4096;
    kvs::HttpRequestParser parser(limits);
    using State = kvs::HttpRequestParser::State;
    State st = State::Incomplete;
    for (std::size_t at = 0; at < bytes.size() && st != State::Refused; at += piece) {
        st = parser.feed(bytes.substr(at, piece));
        parser.wants_continue();
        while (st == State::Complete) {
            kvs::HttpRequest req = parser.take();
            if (req.body.size() > limits.max_body_bytes) std::abort();
            req.header("Content-Length");
            st = parser.next();
        }
    }
    if (st == State::Refused) {
        int s = parser.refusal_status();
        if (s != 400 && s != 411 && s != 413 && s != 431) std::abort();
    }
    return 0;
}
