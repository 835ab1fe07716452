#include "engine/net/curl_transport.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using eng::CurlTransport;
using eng::HttpReply;
using namespace std::chrono_literals;

// A small HTTP server on a free loopback port, run on its own thread for one test.
class LoopbackServer {
  public:
    LoopbackServer() {
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" + req.body + "|" +
                                req.get_header_value("Authorization"),
                            "text/plain");
        };
        svr_.Get("/echo", echo);
        svr_.Post("/echo", echo);
        svr_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server trouble", "text/plain");
        });
        svr_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/echo");
            res.set_content("moved", "text/plain");
        });
        svr_.Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
        });
        svr_.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            std::size_t n = std::stoul(req.get_param_value("n"));
            res.set_chunked_content_provider("text/plain", [n](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= n) {
                    sink.done();
                    return true;
                }
                std::string chunk(std::min<std::size_t>(64 * 1024, n - offset), 'y');
                sink.write(chunk.data(), chunk.size());
                return true;
            });
        });
        // Answers only when the test lets it go (or after a generous bound), so a short client
        // time-out never races the server.
        svr_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mu_);
            cv_.wait_for(lock, 20s, [this] { return released_; });
            res.set_content("finally", "text/plain");
        });
        // One request per connection, so no worker sits in keep-alive while the test waits or stops.
        svr_.set_keep_alive_max_count(1);
        port_ = svr_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { svr_.listen_after_bind(); });
        // stop() is a no-op until the accept loop runs, so wait for it (bounded).
        auto until = std::chrono::steady_clock::now() + 30s;
        while (!svr_.is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            released_ = true;
        }
        cv_.notify_all();
        svr_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }

  private:
    httplib::Server svr_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mu_;
    std::condition_variable cv_;
    bool released_ = false;
};

// Polls once every few milliseconds, as the frame loop would, until `count` replies came or a generous
// limit passed.
std::vector<HttpReply> wait_for(CurlTransport& t, std::size_t count) {
    std::vector<HttpReply> got;
    auto until = std::chrono::steady_clock::now() + 30s;
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
        for (auto& r : t.poll()) got.push_back(r);
        std::this_thread::sleep_for(2ms);
    }
    return got;
}

HttpReply one(CurlTransport& t, int handle) {
    auto r = wait_for(t, 1);
    EXPECT_EQ(r.size(), 1u);
    if (r.empty()) return {};
    EXPECT_EQ(r[0].handle, handle);
    return r[0];
}

class CurlTransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            unsetenv(v);
    }
    LoopbackServer server;
    CurlTransport t;
};

TEST_F(CurlTransportTest, PostsTheFormBodyAsGiven) {
    std::string body = "pid=12KV&name=Ann+Lee&note=a%26b&hash=abcde1fghij";
    int h = t.post(server.base() + "/echo", body);
    HttpReply r = one(t, h);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.http_code, 200);
    EXPECT_EQ(r.text, "POST|application/x-www-form-urlencoded|" + body + "|");

    h = t.get(server.base() + "/echo");
    r = one(t, h);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.text, "GET|||");
}

TEST_F(CurlTransportTest, FailuresArriveAsFailedStatusWithEmptyText) {
    struct Case {
        std::string url;
        int http_code;
    } cases[] = {
        {server.base() + "/fail", 500},
        {server.base() + "/nowhere", 404},
        {"http://127.0.0.1:1/", 0},  // nothing listens there
        {"file:///etc/hostname", 0},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/", 0},
        {"not a url", 0},
    };
    for (auto& c : cases) {
        int h = t.get(c.url);
        HttpReply r = one(t, h);
        EXPECT_EQ(r.status, CurlTransport::kFailed) << c.url;
        EXPECT_EQ(r.http_code, c.http_code) << c.url;
        EXPECT_EQ(r.text, "") << c.url;
    }
}

TEST_F(CurlTransportTest, RedirectsAreNotFollowed) {
    int h = t.get(server.base() + "/moved");
    HttpReply r = one(t, h);
    EXPECT_EQ(r.http_code, 302);
    EXPECT_EQ(r.text, "moved");
}

TEST_F(CurlTransportTest, RepliesAreCappedAtOneMebibyte) {
    const std::size_t cap = CurlTransport::kMaxReplyBytes;
    struct Case {
        const char* path;
        std::size_t n;
        bool ok;
    } cases[] = {
        {"/bytes", cap, true},        {"/bytes", cap + 1, false},   {"/chunked", cap, true},
        {"/chunked", cap + 1, false}, {"/chunked", 8 * cap, false},
    };
    for (auto& c : cases) {
        int h = t.get(server.base() + c.path + "?n=" + std::to_string(c.n));
        HttpReply r = one(t, h);
        EXPECT_EQ(r.status == 0, c.ok) << c.path << " " << c.n;
        EXPECT_EQ(r.text.size(), c.ok ? c.n : 0u) << c.path << " " << c.n;
    }
}

TEST_F(CurlTransportTest, TimesOut) {
    int quick = t.get(server.base() + "/echo");  // posted under the normal time-out; goes on meanwhile
    t.set_timeout_ms(300);
    int slow = t.get(server.base() + "/slow");
    auto r = wait_for(t, 2);
    ASSERT_EQ(r.size(), 2u);
    if (r[0].handle != quick) std::swap(r[0], r[1]);
    EXPECT_EQ(r[0].handle, quick);
    EXPECT_EQ(r[0].status, 0);
    EXPECT_EQ(r[1].handle, slow);
    EXPECT_EQ(r[1].status, CurlTransport::kFailed);
    EXPECT_EQ(r[1].text, "");
    EXPECT_EQ(t.in_flight(), 0);
}

TEST_F(CurlTransportTest, WaitReturnsWithTheSocketsNewsAndRefusesWhenIdle) {
    EXPECT_FALSE(t.wait(30000)) << "nothing in flight: nothing to wait for";
    int h = t.post(server.base() + "/echo", "a=1");
    std::vector<HttpReply> got;
    // Each wait ends when the transfer moves on, long before its bound; polling is what completes it.
    for (int i = 0; i < 1000 && got.empty() && t.wait(30000); ++i) got = t.poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].handle, h);
    EXPECT_EQ(got[0].status, 0);
    EXPECT_FALSE(t.wait(30000));

    // A refused scheme fails without any socket to wait on; the wait still ends.
    int bad = t.get("ftp://127.0.0.1/file");
    got.clear();
    for (int i = 0; i < 1000 && got.empty() && t.wait(30000); ++i) got = t.poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].handle, bad);
    EXPECT_EQ(got[0].status, CurlTransport::kFailed);
}

TEST_F(CurlTransportTest, DroppingTheTransportMidTransferIsClean) {
    auto local = std::make_unique<CurlTransport>();
    local->get(server.base() + "/slow");
    for (int i = 0; i < 5; ++i) local->poll();
    EXPECT_EQ(local->in_flight(), 1);
    local.reset();
}

TEST_F(CurlTransportTest, EveryRequestGetsExactlyOneReply) {
    std::vector<int> handles;
    for (int i = 0; i < 20; ++i)
        handles.push_back(i % 3 == 0 ? t.get(server.base() + "/nowhere")
                                     : t.post(server.base() + "/echo", "n=" + std::to_string(i)));
    auto r = wait_for(t, handles.size());
    ASSERT_EQ(r.size(), handles.size());
    std::vector<int> seen;
    for (auto& x : r) seen.push_back(x.handle);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, handles);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(t.poll().empty());
}

TEST_F(CurlTransportTest, DeviceKeyGoesOnlyToTheGameServer) {
    LoopbackServer other;  // the IP echo service or a web page
    std::vector<eng::HttpRequest> seen;
    t.set_request_hook([&](const eng::HttpRequest& r) { seen.push_back(r); });

    int before = t.post(server.base() + "/echo", "a=1");
    EXPECT_EQ(one(t, before).text, "POST|application/x-www-form-urlencoded|a=1|");

    t.set_device_key("0123abcd", server.base() + "/");
    int to_server = t.post(server.base() + "/echo", "a=1");
    EXPECT_EQ(one(t, to_server).text, "POST|application/x-www-form-urlencoded|a=1|Bearer 0123abcd");
    int get_server = t.get(server.base() + "/echo");
    EXPECT_EQ(one(t, get_server).text, "GET|||Bearer 0123abcd");
    int to_other = t.get(other.base() + "/echo");
    EXPECT_EQ(one(t, to_other).text, "GET|||");
    int other_post = t.post(other.base() + "/echo", "a=1");
    EXPECT_EQ(one(t, other_post).text, "POST|application/x-www-form-urlencoded|a=1|");

    t.set_device_key("", server.base() + "/");
    int cleared = t.get(server.base() + "/echo");
    EXPECT_EQ(one(t, cleared).text, "GET|||");

    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].body, "a=1");
    std::vector<bool> keyed;
    for (auto& s : seen) keyed.push_back(s.with_key);
    EXPECT_EQ(keyed, (std::vector<bool>{false, true, true, false, false, false}));
}

}  // namespace
