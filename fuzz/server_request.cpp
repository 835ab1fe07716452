// Raw request bytes through the server's own reader and router to the reply bytes, without a socket:
// one server with its database in a temporary folder for the whole run, its clock a second on per input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/clock.hpp"
#include "server/config.hpp"
#include "server/http/game_server.hpp"
#include "server/http/http_front.hpp"
#include "server/http/http_request_parser.hpp"
#include "server/mail/mailer.hpp"

namespace {

// Log-in mails go nowhere; the fuzzer only needs the request to see them sent.
class DroppedMail : public kvs::Mailer {
  public:
    bool send(const kvs::MailMessage&) override { return true; }
};

struct Fixture {
    std::shared_ptr<kvs::ManualClock> clock = std::make_shared<kvs::ManualClock>();
    kvs::ServerConfig cfg;
    std::filesystem::path dir;
    std::unique_ptr<kvs::GameServer> server;

    Fixture() {
        char tmpl[] = "/tmp/kv_fuzz_server_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir = tmpl;
        cfg.data_dir = dir / "data";
        cfg.listen = "127.0.0.1";
        cfg.port = 0;
        cfg.threads = 1;
        // The limiter would soon refuse everything and hide the handlers from the fuzzer.
        cfg.rate_burst = 1e9;
        server = std::make_unique<kvs::GameServer>(cfg, clock, std::make_unique<DroppedMail>());
        if (!server->bind()) std::abort();
    }
    ~Fixture() {
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture f;
    f.clock->advance_s(1);
    kvs::HttpLimits limits;
    limits.max_body_bytes = static_cast<std::size_t>(f.cfg.max_body_bytes);
    kvs::HttpRequestParser parser(limits);
    using State = kvs::HttpRequestParser::State;
    State st = parser.feed(std::string_view(reinterpret_cast<const char*>(data), size));
    while (st == State::Complete || (st == State::Refused && parser.refusal_status() == 413)) {
        kvs::HttpRequest req = parser.take();
        req.remote_addr = "127.0.0.1";
        kvs::HttpResponse res = f.server->answer(req);
        if (res.status < 100 || res.status > 599) std::abort();
        kvs::http_reply_bytes(res, req.keep_alive);
        if (st == State::Refused) break;
        st = parser.next();
    }
    if (st == State::Refused)
        kvs::http_reply_bytes(kvs::HttpResponse{parser.refusal_status(), "", ""}, false);
    return 0;
}
