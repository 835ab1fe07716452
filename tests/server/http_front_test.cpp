// The HTTP front: framing read one way only, bodies capped before they are kept, and slow or idle
// connections that never hold up anybody else.
#include "server/http/http_front.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "server/http/http_request_parser.hpp"
#include "server_fixture.hpp"

namespace {

using kvs::HttpRequestParser;
using State = HttpRequestParser::State;
using kvtest::Device;
using proto::Ep;

// Compared whole in the over-the-cap test, so a refusal with other bytes before or after it fails
// there too.
constexpr const char* kNok = R"({"resp":"NOK"})";

// One raw input and what the parser must make of it. Status is looked at just for refused cases
// and body just for complete ones; an incomplete case is judged by its state alone.
struct ParseCase {
    const char* name;
    std::string raw;
    State state;
    int status;        // refusal status
    std::string body;  // when complete
};

std::vector<ParseCase> parse_cases() {
    // An unfinished head: it stops after the Host line, so each case adds its own header lines and
    // the blank line that ends the head. Appending just "\r\nhello" therefore gives a post that
    // names no length.
    const std::string post = "POST /Korvandel/x.php HTTP/1.1\r\nHost: a\r\n";
    // The cap cases sit one byte past 64 KiB: 65537 as a decimal length and 10001 as a chunk size
    // in hex, which is 65537 again. The good chunked case joins 5 and 1 bytes to "hello!", while
    // its chunk extension and the trailer line after the 0 chunk must leave no trace in the body.
    return {
        {"plain get", "GET /ip HTTP/1.1\r\nHost: a\r\n\r\n", State::Complete, 0, ""},
        {"blank line before the request", "\r\nGET /ip HTTP/1.1\r\n\r\n", State::Complete, 0, ""},
        {"post with a length", post + "Content-Length: 5\r\n\r\nhello", State::Complete, 0, "hello"},
        {"the same length twice", post + "Content-Length: 5\r\ncontent-length: 5\r\n\r\nhello",
         State::Complete, 0, "hello"},
        {"chunked",
         post + "Transfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhello\r\n1\r\n!\r\n0\r\nX-T: 1\r\n\r\n",
         State::Complete, 0, "hello!"},
        {"two different lengths", post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!",
         State::Refused, 400, ""},
        {"a length list", post + "Content-Length: 5, 5\r\n\r\nhello", State::Refused, 400, ""},
        {"length and chunked", post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         State::Refused, 400, ""},
        {"an encoding other than chunked", post + "Transfer-Encoding: gzip, chunked\r\n\r\n", State::Refused,
         400, ""},
        {"a header line without a colon", post + "Content-Length 5\r\n\r\nhello", State::Refused, 400, ""},
        {"a blank before the colon", post + "Content-Length : 5\r\n\r\nhello", State::Refused, 400, ""},
        {"a folded header line", post + "X-A: 1\r\n  more\r\nContent-Length: 0\r\n\r\n", State::Refused, 400,
         ""},
        {"a bad chunk size", post + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", State::Refused, 400, ""},
        {"a chunk without its line end", post + "Transfer-Encoding: chunked\r\n\r\n1\r\nab\r\n",
         State::Refused, 400, ""},
        {"not HTTP/1", "GET /ip HTTP/2.0\r\n\r\n", State::Refused, 400, ""},
        {"a target that is no path", "GET ip HTTP/1.1\r\n\r\n", State::Refused, 400, ""},
        {"post without a length", post + "\r\nhello", State::Refused, 411, ""},
        {"a length over the cap", post + "Content-Length: 65537\r\n\r\n", State::Refused, 413, ""},
        {"one chunk over the cap", post + "Transfer-Encoding: chunked\r\n\r\n10001\r\n", State::Refused, 413,
         ""},
        {"a huge chunk size", post + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffffff\r\n",
         State::Refused, 413, ""},
        {"a head over the cap", "GET /ip HTTP/1.1\r\nX-Pad: " + std::string(17 * 1024, 'a') + "\r\n\r\n",
         State::Refused, 431, ""},
        {"half a head", "GET /ip HTTP/1.1\r\nHost: a\r\n", State::Incomplete, 0, ""},
        {"half a body", post + "Content-Length: 10\r\n\r\nhello", State::Incomplete, 0, ""},
    };
}

TEST(HttpRequestParser, FramingIsReadOneWayOnly) {
    for (const ParseCase& c : parse_cases()) {
        // Whole, and a byte at a time: arrival in pieces must not change the outcome.
        for (bool bytewise : {false, true}) {
            // The parser keeps what it has been fed, so each pass needs a fresh one.
            HttpRequestParser p(kvs::HttpLimits{});
            State st = State::Incomplete;
            if (bytewise) {
                // Stops at the first verdict, which for a refusal may come well before the last
                // byte. What follows is then never fed, and state and status must still match
                // those of the whole input.
                for (char ch : c.raw)
                    if ((st = p.feed(std::string_view(&ch, 1))) != State::Incomplete) break;
            } else {
                st = p.feed(c.raw);
            }
            // The mode is part of the message because a framing fault often shows in just one of
            // the two passes.
            EXPECT_EQ(st, c.state) << c.name << (bytewise ? " (bytewise)" : "");
            if (st == State::Refused) {
                EXPECT_EQ(p.refusal_status(), c.status) << c.name;
            } else if (st == State::Complete) {
                EXPECT_EQ(p.take().body, c.body) << c.name;
            }
        }
    }
}

TEST(HttpRequestParser, ChunkedBodiesCountTowardTheCapWhateverTheirChunks) {
    // Many small chunks that add up past the cap are refused before the excess is kept.
    HttpRequestParser p(kvs::HttpLimits{16 * 1024, 1024});
    // 200 chunks of 8 bytes make 1600 against a body cap of 1024. The first 128 fill the cap
    // exactly and the next one passes it, though no single chunk comes near it.
    std::string raw = "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 200; ++i) raw += "8\r\n12345678\r\n";
    EXPECT_EQ(p.feed(raw), State::Refused);
    EXPECT_EQ(p.refusal_status(), 413);
    // A refused request can still be taken: the path read from its head is there, the body is
    // empty, and the flag tells that it was dropped for its size.
    kvs::HttpRequest r = p.take();
    EXPECT_TRUE(r.body_too_large);
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(r.path, "/x");
}

// One feed() brings in three requests, but a verdict covers one at a time. take() removes the
// finished request and next() then reads on from the bytes already held, so the two must alternate
// in this order. HTTP/1.1 keeps the connection by default, HTTP/1.0 does not, and "Connection:
// close" ends it under 1.1 as well.
TEST(HttpRequestParser, PipelinedRequestsAndConnectionRules) {
    HttpRequestParser p(kvs::HttpLimits{});
    ASSERT_EQ(
        p.feed("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.0\r\n\r\nGET /c HTTP/1.1\r\nConnection: close\r\n\r\n"),
        State::Complete);
    kvs::HttpRequest a = p.take();
    EXPECT_EQ(a.path, "/a");
    EXPECT_TRUE(a.keep_alive);
    ASSERT_EQ(p.next(), State::Complete);
    kvs::HttpRequest b = p.take();
    EXPECT_EQ(b.path, "/b");
    EXPECT_FALSE(b.keep_alive);
    ASSERT_EQ(p.next(), State::Complete);
    EXPECT_FALSE(p.take().keep_alive);
    // Nothing is left over after the third request. Incomplete alone would also fit half a
    // request, and started() is what tells the two apart.
    EXPECT_EQ(p.next(), State::Incomplete);
    EXPECT_FALSE(p.started());
}

// A raw client socket, for what a well-behaved client library will not send.
class RawConn {
  public:
    // Connects to loopback at once but does not fail by itself: the outcome is kept for
    // connected(), which a test has to ask.
    explicit RawConn(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // Bounds each recv() to 20 seconds. Without it a server that never closes would hang
        // read_all() and the whole test run with it.
        timeval tv{20, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawConn() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice. Declaring these also leaves the class without
    // a move, which is why tests that hold many connections keep them behind unique_ptr.
    RawConn(const RawConn&) = delete;
    RawConn& operator=(const RawConn&) = delete;

    bool connected() const { return connected_; }
    // False once the server has closed the connection.
    bool send(std::string_view data) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; the default
        // SIGPIPE would end the test process. A partial write counts as failure too.
        return ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    // Everything until the server closes (or the receive time-out).
    std::string read_all() {
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd_, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<std::size_t>(n));
        // An orderly close gives 0. A server that closes with unread input may cause a reset,
        // which is a close as well. A receive time-out gives another errno and leaves this false,
        // so a server that merely went quiet is not taken for one that closed.
        closed_ = n == 0 || (n < 0 && errno == ECONNRESET);
        return out;
    }
    // Has a meaning only after read_all(), which is what sets it.
    bool closed_by_server() const { return closed_; }

  private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

class Front : public kvtest::ServerTest {
  protected:
    // The extra header lines must bring their own line ends; the blank line that ends the head is
    // added here. An empty extra gives a complete head with no length.
    std::string head(const std::string& path, const std::string& extra) {
        return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
    }
    static int status_of(const std::string& reply) {
        // "HTTP/1.1 " takes 9 characters and the code the next 3, hence the minimum of 12. A
        // missing or cut reply gives -1, so the comparison in the test fails instead of substr()
        // or stoi() throwing.
        return reply.size() >= 12 && reply.starts_with("HTTP/1.1 ") ? std::stoi(reply.substr(9, 3)) : -1;
    }
    static std::string body_of(const std::string& reply) {
        auto p = reply.find("\r\n\r\n");
        return p == std::string::npos ? "" : reply.substr(p + 4);
    }
};

TEST_F(Front, FramingRefusalsOnTheWire) {
    const std::string path = "/Korvandel/Player/getPlayerVillage.php";
    struct Case {
        std::string extra;
        int status;
    } cases[] = {
        {"Content-Length: 5\r\nContent-Length: 7\r\n", 400},
        {"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", 400},
        {"X-No-Colon\r\nContent-Length: 5\r\n", 400},
        // Refused at once rather than waited on until the request time runs out.
        {"", 411},
    };
    for (const Case& c : cases) {
        RawConn conn(server->port());
        ASSERT_TRUE(conn.connected());
        // Just the head goes out, never a body byte, so the refusal has to be decided from the
        // head alone.
        conn.send(head(path, c.extra));
        std::string reply = conn.read_all();
        EXPECT_EQ(status_of(reply), c.status) << c.extra;
        EXPECT_TRUE(conn.closed_by_server()) << c.extra;
    }
    // The server is none the worse.
    Device d = device();
    // A new device's starting gold, fetched over a connection of its own, shows that ordinary
    // requests are still served after the four refusals.
    EXPECT_EQ(json_of(download(d))["gold"], 2000);
}

TEST_F(Front, AChunkedBodyOverTheCapIsRefusedBeforeItIsKept) {
    Device d = device();
    // Stores a value that differs from the starting 2000, so the last check can tell that the
    // refused upload changed nothing.
    ASSERT_EQ(upload(d, 1, {{"gold", "1234"}}).status, 200);
    RawConn conn(server->port());
    ASSERT_TRUE(conn.connected());
    conn.send(head("/Korvandel/Player/sendVillage1Info.php",
                   "Authorization: Bearer " + d.key + "\r\nTransfer-Encoding: chunked\r\n"));
    // A mebibyte in chunks of 4 KiB; the server stops reading at 64 KiB.
    const std::string chunk = "1000\r\n" + std::string(4096, 'x') + "\r\n";
    // The sending happens in the condition, hence the empty body. Sixteen chunks of 4096 bytes
    // fill 64 KiB, so the server may close long before the 256th and send() then ends the loop.
    // How far it gets depends on timing and is not checked.
    for (int i = 0; i < 256 && conn.send(chunk); ++i) {
    }
    std::string reply = conn.read_all();
    EXPECT_EQ(status_of(reply), 413);
    EXPECT_EQ(body_of(reply), kNok);
    EXPECT_EQ(json_of(download(d))["gold"], 1234);
}

TEST_F(Front, AChunkedBodyWithinTheCapIsAnsweredLikeAnyOther) {
    Device d = device();
    std::string body = proto::build_body(proto::endpoint(Ep::getPlayerVillage),
                                         {{"pid", d.pid}, {"pvn", "1"}, {"collect", "0"}}, cfg.token);
    RawConn conn(server->port());
    // "Connection: close" lets read_all() end as soon as the reply is complete; a kept connection
    // would make it wait for the server's idle limit.
    conn.send(
        head("/Korvandel/Player/getPlayerVillage.php",
             "Authorization: Bearer " + d.key + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n"));
    std::ostringstream hex;
    // Chunk sizes are written in hex without a prefix: a body of 100 bytes is announced as 64. The
    // whole form goes out as one chunk, followed by the 0 chunk that ends the body.
    hex << std::hex << body.size();
    conn.send(hex.str() + "\r\n" + body + "\r\n0\r\n\r\n");
    std::string reply = conn.read_all();
    EXPECT_EQ(status_of(reply), 200);
    EXPECT_TRUE(body_of(reply).starts_with(R"({"resp":"OK","name":"")")) << reply;
}

// Cuts both limits to one second so that the closings can be watched within a short test.
class BoundedFront : public Front {
  protected:
    void configure(kvs::ServerConfig& c) override {
        c.request_seconds = 1;
        c.keep_alive_seconds = 1;
    }
};

TEST_F(BoundedFront, SlowAndIdleConnectionsAreClosed) {
    // One header line at a time, never the end of the head: closed once the request time is up.
    RawConn slow(server->port());
    ASSERT_TRUE(slow.send("POST /Korvandel/Player/getPlayerVillage.php HTTP/1.1\r\n"));
    bool still_open = true;
    // Lines go out every 200 ms, so the connection is never quiet for a full second. What must
    // close it is the time allowed for the whole request, which may not start anew with each line.
    // Fifty rounds give the server 10 seconds, ten times that limit.
    for (int i = 0; i < 50 && still_open; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // A closed socket may take one more write to notice.
        still_open = slow.send("X-Slow: " + std::to_string(i) + "\r\n");
    }
    std::string reply = slow.read_all();
    EXPECT_TRUE(slow.closed_by_server());
    // An unfinished request that runs out of time is dropped without any reply.
    EXPECT_TRUE(reply.empty()) << reply;

    // A kept-alive connection that asks nothing more is closed too.
    RawConn idle(server->port());
    // HTTP/1.1 without a Connection header stays open after the answer, so read_all() returns only
    // when the idle limit closes it.
    ASSERT_TRUE(idle.send("GET /ip HTTP/1.1\r\nHost: a\r\n\r\n"));
    reply = idle.read_all();
    EXPECT_TRUE(idle.closed_by_server());
    EXPECT_EQ(body_of(reply), "127.0.0.1");
}

class CrowdedFront : public Front {
  protected:
    void configure(kvs::ServerConfig& c) override {
        // Long enough that none of the slow ones is dropped while the test runs.
        c.request_seconds = 120;
        c.keep_alive_seconds = 120;
    }
};

TEST_F(CrowdedFront, NormalRequestsAreAnsweredWhileFiveHundredSlowConnectionsAreHeld) {
    // Owns the connections until the test ends. Were they dropped earlier, their sockets would
    // close and the later requests would meet no crowd.
    std::vector<std::unique_ptr<RawConn>> slow;
    for (int i = 0; i < 500; ++i) {
        auto c = std::make_unique<RawConn>(server->port());
        ASSERT_TRUE(c->connected());
        // Half a request: a head without its end, or a body shorter than its length.
        c->send(
            i % 2 ? "POST /Korvandel/Player/getPlayerVillage.php HTTP/1.1\r\nHost: a\r\n"
                  : "POST /Korvandel/Player/getPlayerVillage.php HTTP/1.1\r\nContent-Length: 50\r\n\r\npid=");
        slow.push_back(std::move(c));
    }
    // Kept-alive clients that keep asking do not crowd out a newcomer either.
    Device d = device();
    // A new client in each round means a new connection each time, so every round has to be
    // accepted and served beside the 500 held ones.
    for (int round = 0; round < 3; ++round) {
        httplib::Client cli("127.0.0.1", server->port());
        // Far below the 120 seconds a slow connection may last, so a request that had to wait
        // behind one fails here.
        cli.set_read_timeout(5, 0);
        auto res = cli.Post("/Korvandel/Player/getPlayerVillage.php", {{"Authorization", "Bearer " + d.key}},
                            proto::build_body(proto::endpoint(Ep::getPlayerVillage),
                                              {{"pid", d.pid}, {"pvn", "1"}, {"collect", "0"}}, cfg.token),
                            "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << "round " << round;
        EXPECT_EQ(res->status, 200);
        EXPECT_TRUE(res->body.starts_with(R"({"resp":"OK")"));
    }
    EXPECT_EQ(get("/ip").body, "127.0.0.1");
}

// A loop answers one request at a time, so connections that wait (on a commit, say) must not share a
// loop with others while loops are free: every new connection goes to the loop holding the fewest.
TEST(FrontLoops, ConnectionsHeldInAHandlerDoNotHoldUpANewOneWhileALoopIsFree) {
    // Four loops, of which three get blocked: exactly one stays free for the newcomer.
    constexpr int kLoops = 4;
    std::mutex mu;
    std::condition_variable cv;
    bool released = false;
    std::atomic<int> held{0};
    kvs::HttpFrontSettings s;
    s.loops = kLoops;
    // Runs on the front's own threads and uses the locals above by reference. They must outlive
    // the front's work, which stop() and join() at the end make sure of; held is atomic and
    // released is guarded by mu for the same reason.
    kvs::HttpFront front(s, [&](const kvs::HttpRequest& req) {
        if (req.path == "/hold") {
            ++held;
            std::unique_lock lock(mu);
            // The bound keeps a failed test from hanging. It is longer than the 20-second receive
            // time-out of RawConn, so a newcomer stuck behind a held loop ends with an empty reply
            // and fails the check on "/now".
            cv.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
        }
        return kvs::HttpResponse{200, req.path, ""};
    });
    // Port 0 lets the system pick a free one, which port() then reports. Binding comes before the
    // thread so that the port is known when the first client connects.
    ASSERT_TRUE(front.bind("127.0.0.1", 0));
    std::thread serving([&] { front.run(); });
    auto release = [&] {
        {
            // Set under the lock so that a handler between its check of released and its wait
            // cannot miss the wake-up.
            std::lock_guard lock(mu);
            released = true;
        }
        cv.notify_all();
    };

    std::vector<std::unique_ptr<RawConn>> holding;
    for (int i = 0; i < kLoops - 1; ++i) {
        holding.push_back(std::make_unique<RawConn>(front.port()));
        holding.back()->send("GET /hold HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    }
    // Each on a loop of its own: all three reach the handler.
    for (int i = 0; i < 500 && held < kLoops - 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above gives up after 5 seconds, so the count is checked here. EXPECT rather than
    // ASSERT: returning early would destroy the still joinable thread, which ends the process.
    EXPECT_EQ(held, kLoops - 1);

    RawConn newcomer(front.port());
    newcomer.send("GET /now HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    const std::string reply = newcomer.read_all();
    {
        std::lock_guard lock(mu);
        EXPECT_FALSE(released) << "answered only after the others were let go";
    }
    EXPECT_TRUE(reply.ends_with("\r\n\r\n/now")) << reply;

    // The order matters: the handlers are let go first, their replies are read while the front
    // still runs, and only then is it stopped and its thread joined.
    release();
    for (auto& c : holding) EXPECT_TRUE(c->read_all().ends_with("/hold"));
    front.stop();
    serving.join();
}

}  // namespace
