/*
 * Incremental parser driven by one buffer and a phase: feed() appends bytes and advance() consumes
 * as many as the current phase allows. read_head() checks the head and picks the next phase: a
 * body of known length, a chunked body, or none. refuse() ends parsing from any phase. Once a
 * request is complete, the caller takes it and then calls next(), which clears the per-request
 * state but keeps the buffer, so requests sent back to back are parsed in order.
 */
#include "server/http/http_request_parser.hpp"

#include <algorithm>
#include <cctype>

namespace kvs {

namespace {

constexpr std::size_t kMaxHeaders = 100;
// Caps how long a chunk-size line may grow while its line end has still not arrived.
constexpr std::size_t kMaxChunkLine = 1024;

// Sizes are compared first, since std::equal would otherwise read past a shorter b. The casts
// matter because tolower is undefined for negative char values.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool token_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view trim_ows(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The -1 for a non-digit also ends the digit loop in advance() and keeps a malformed escape
// literal in decode_path().
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only %XX: a "+" in a path is a plus.
std::string decode_path(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // "%2F" gives 2 * 16 + 15 = 47, a slash. Incomplete or non-hex escapes such as "%2" or
        // "%zz" are copied as they stand. Output is not decoded again, so "%2541" becomes "%41".
        if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// At most 18 digits always fit in 64 bits, so the later std::stoull cannot throw.
bool all_digits(std::string_view s) {
    return !s.empty() && s.size() <= 18 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (same_name(k, name)) return v;
    return {};
}

HttpRequestParser::State HttpRequestParser::feed(std::string_view data) {
    // Bytes passed after completion or refusal are not stored; call next() before feeding more.
    if (state_ != State::Incomplete) return state_;
    buf_.append(data);
    return advance();
}

HttpRequestParser::State HttpRequestParser::next() {
    // Discards the finished request, so take() has to come first.
    req_ = HttpRequest{};
    scan_ = 0;
    phase_ = Phase::Head;
    state_ = State::Incomplete;
    refusal_ = 0;
    chunked_ = expect_continue_ = body_begun_ = false;
    remaining_ = 0;
    trailer_bytes_ = 0;
    // The buffer may already hold a whole further request, so this can return Complete without
    // another feed().
    return advance();
}

HttpRequestParser::State HttpRequestParser::refuse(int status) {
    refusal_ = status;
    state_ = State::Refused;
    // For a 413 the method, path and headers stay in req_, so the caller can still tell which
    // request was too large.
    if (status == 413) {
        req_.body_too_large = true;
        req_.body = std::string();
    }
    // After a refusal there is no known point where the next request would start, so the remaining
    // bytes are dropped.
    buf_.clear();
    return state_;
}

HttpRequestParser::State HttpRequestParser::advance() {
    if (phase_ == Phase::Head) {
        // Blank lines before a request are allowed (a client may end its last body with one).
        std::size_t lead = 0;
        while (lead + 1 < buf_.size() && buf_[lead] == '\r' && buf_[lead + 1] == '\n') lead += 2;
        // Erasing shifts the buffer, which makes the old scan offset meaningless.
        if (lead > 0) {
            buf_.erase(0, lead);
            scan_ = 0;
        }
        // Resumes three bytes back because the four-byte terminator may be split between reads:
        // with 10 bytes already scanned, the search restarts at 7.
        std::size_t end = buf_.find("\r\n\r\n", scan_ > 3 ? scan_ - 3 : 0);
        if (end == std::string::npos) {
            scan_ = buf_.size();
            return buf_.size() > limits_.max_header_bytes ? refuse(431) : State::Incomplete;
        }
        // The limit is checked again here because a long head may arrive together with its
        // terminator and skip the check above.
        if (end + 4 > limits_.max_header_bytes) return refuse(431);
        // Passes the head with the last header's CRLF but without the blank line, so read_head()
        // finds a CRLF on every line. Its views point into buf_, hence the erase comes afterwards.
        if (!read_head(std::string_view(buf_).substr(0, end + 2))) return state_;
        buf_.erase(0, end + 4);
        if (state_ == State::Complete) return state_;
    }
    // A phase that has what it needs breaks to run the next one on the bytes left; one that runs
    // short returns Incomplete and resumes here on a later feed().
    while (true) {
        switch (phase_) {
            case Phase::Head:
                return state_;
            case Phase::Body: {
                if (!buf_.empty()) body_begun_ = true;
                if (buf_.size() < remaining_) return State::Incomplete;
                // Takes exactly the declared length; bytes beyond it belong to the next request.
                req_.body.assign(buf_, 0, remaining_);
                buf_.erase(0, remaining_);
                return state_ = State::Complete;
            }
            case Phase::ChunkSize: {
                if (!buf_.empty()) body_begun_ = true;
                std::size_t eol = buf_.find("\r\n");
                if (eol == std::string::npos)
                    return buf_.size() > kMaxChunkLine ? refuse(400) : State::Incomplete;
                std::string_view line(buf_.data(), eol);
                std::uint64_t size = 0;
                std::size_t i = 0;
                for (; i < line.size() && hex_value(line[i]) >= 0; ++i) {
                    // With a 65536-byte cap, "10001" grows 1, 16, 256, 4096, 65537 and is refused
                    // at its fifth digit.
                    size = size * 16 + static_cast<std::uint64_t>(hex_value(line[i]));
                    // Counted before anything is kept, so a huge chunk is refused by its size line.
                    if (size > limits_.max_body_bytes) return refuse(413);
                }
                std::string_view rest = trim_ows(line.substr(i));
                // At least one digit is required, and only a ";" extension may follow; the
                // extension is ignored.
                if (i == 0 || (!rest.empty() && rest.front() != ';')) return refuse(400);
                // The cap covers the sum of the chunks: 65000 bytes held plus a chunk of 768
                // exceeds 65536, though each fits alone.
                if (req_.body.size() + size > limits_.max_body_bytes) return refuse(413);
                buf_.erase(0, eol + 2);
                remaining_ = size;
                phase_ = size == 0 ? Phase::Trailers : Phase::ChunkData;
                break;
            }
            case Phase::ChunkData: {
                // Moves whatever part of the chunk has arrived, so a chunk may span many reads.
                std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, buf_.size()));
                req_.body.append(buf_, 0, n);
                buf_.erase(0, n);
                remaining_ -= n;
                if (remaining_ > 0) return State::Incomplete;
                phase_ = Phase::ChunkEnd;
                break;
            }
            case Phase::ChunkEnd:
                if (buf_.size() < 2) return State::Incomplete;
                // Data not followed by CRLF means the declared size was wrong, and the next size
                // line could not be located.
                if (buf_.compare(0, 2, "\r\n") != 0) return refuse(400);
                buf_.erase(0, 2);
                phase_ = Phase::ChunkSize;
                break;
            case Phase::Trailers: {
                std::size_t eol = buf_.find("\r\n");
                if (eol == std::string::npos)
                    return trailer_bytes_ + buf_.size() > limits_.max_header_bytes ? refuse(431)
                                                                                   : State::Incomplete;
                // Lines are erased as they are read, so this running total is what bounds the
                // trailer section. Trailer fields are discarded, not added to the headers.
                trailer_bytes_ += eol + 2;
                if (trailer_bytes_ > limits_.max_header_bytes) return refuse(431);
                buf_.erase(0, eol + 2);
                if (eol == 0) {
                    // Back to Head so that started() now depends on buffered bytes alone.
                    phase_ = Phase::Head;
                    return state_ = State::Complete;
                }
                break;
            }
        }
    }
}

bool HttpRequestParser::read_head(std::string_view head) {
    std::size_t eol = head.find("\r\n");
    std::string_view line = head.substr(0, eol);
    head.remove_prefix(eol + 2);

    std::size_t sp1 = line.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // Exactly two spaces are accepted: "GET /a HTTP/1.1" has them at 3 and 6, giving "/a" as
    // target.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return refuse(400), false;
    std::string_view method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1),
                     version = line.substr(sp2 + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), token_char) || target.empty() ||
        target.front() != '/' || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return refuse(400), false;
    req_.method = std::string(method);
    std::size_t q = target.find('?');
    // Split at "?" before decoding, so an encoded "%3F" stays part of the path.
    req_.path = decode_path(target.substr(0, q));
    if (q != std::string_view::npos) req_.query = std::string(target.substr(q + 1));

    std::string length;
    bool has_length = false, has_encoding = false;
    std::string connection;
    while (!head.empty()) {
        eol = head.find("\r\n");
        line = head.substr(0, eol);
        head.remove_prefix(eol + 2);
        std::size_t colon = line.find(':');
        // No colon, an empty name, blanks before the colon or a folded line: each reader would
        // split it differently.
        if (colon == std::string_view::npos || colon == 0 ||
            !std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), token_char))
            return refuse(400), false;
        if (req_.headers.size() >= kMaxHeaders) return refuse(431), false;
        std::string_view name = line.substr(0, colon), value = trim_ows(line.substr(colon + 1));
        if (same_name(name, "Content-Length")) {
            // Repeated lengths must match as text: "5" twice passes, "5" and "05" do not.
            if (!all_digits(value) || (has_length && value != length)) return refuse(400), false;
            length = std::string(value);
            has_length = true;
        } else if (same_name(name, "Transfer-Encoding")) {
            // Only a single header with the lone value "chunked" is accepted, since no other
            // coding is decoded here.
            if (has_encoding || !same_name(value, "chunked")) return refuse(400), false;
            has_encoding = true;
        } else if (same_name(name, "Expect")) {
            expect_continue_ = same_name(value, "100-continue");
        } else if (same_name(name, "Connection")) {
            connection = std::string(value);
        }
        req_.headers.emplace_back(std::string(name), std::string(value));
    }
    // With both headers, one reader could end the body by length and another by chunks.
    if (has_length && has_encoding) return refuse(400), false;
    if (has_encoding && version == "HTTP/1.0") return refuse(400), false;
    // HTTP/1.1 stays open unless told "close"; HTTP/1.0 closes unless told "keep-alive".
    req_.keep_alive =
        version == "HTTP/1.1" ? !same_name(connection, "close") : same_name(connection, "keep-alive");

    if (has_encoding) {
        chunked_ = true;
        phase_ = Phase::ChunkSize;
        return true;
    }
    std::uint64_t n = has_length ? std::stoull(length) : 0;
    // Chunked requests have already returned, so this concerns those with no framing at all; other
    // methods without a length count as having no body.
    if (!has_length && (req_.method == "POST" || req_.method == "PUT" || req_.method == "PATCH"))
        return refuse(411), false;
    if (n > limits_.max_body_bytes) return refuse(413), false;
    // The phase stays Head, and advance() sees Complete and returns before its body loop.
    if (n == 0) {
        state_ = State::Complete;
        return true;
    }
    remaining_ = n;
    phase_ = Phase::Body;
    return true;
}

}  // namespace kvs
