// The lock-step transport: frames that run without pacing still see each reply in the next frame.
#include "engine/net/lockstep_transport.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/net/curl_transport.hpp"
#include "engine/net/fake_transport.hpp"

namespace eng {
namespace {

// The guard passed to the constructor is 20, and the reply is held, so the first poll waits, gives
// up and returns nothing. Giving up drops the request from outstanding() but not from the inner
// transport: once released, the late reply still comes out of a later poll.
TEST(LockstepTransport, ARequestHeldPastTheGuardIsGivenUp) {
    FakeTransport fake;
    LockstepTransport lock(fake, 20);
    int h = lock.post("http://127.0.0.1/x", "a=1");
    fake.hold(h);
    fake.answer(h, "late");
    EXPECT_EQ(lock.outstanding(), 1);
    EXPECT_TRUE(lock.poll().empty());
    EXPECT_EQ(lock.outstanding(), 0);
    fake.release(h);
    auto r = lock.poll();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].text, "late");
}

// A server that takes its time over one request, so the reply cannot be there on the first look.
class SlowServer {
  public:
    // The socket is listening before the thread starts, so a client that connects before accept
    // runs waits in the backlog and is not refused.
    SlowServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        // The address was bound with port 0, so the kernel picked a free port; getsockname reads
        // it back for url().
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            std::string req;
            // Reads until the blank line that ends the headers. A closed or failed read also ends
            // the loop, and the reply is sent either way.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Content-Length 7 is the length of "slow ok"; the write below leaves out the array's
            // final NUL.
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nslow ok";
            ssize_t sent = ::write(c, reply, sizeof reply - 1);
            (void)sent;
            ::close(c);
        });
    }
    // On Linux the shutdown wakes a thread still waiting in accept, so the join ends even when no
    // client came. The descriptor is closed after the join because the thread uses it.
    ~SlowServer() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/Korvandel/x.php"; }

  private:
    int fd_ = -1, port_ = 0;
    std::thread thread_;
};

TEST(LockstepTransport, TheReplyIsThereInTheNextFrameHoweverFastFramesRun) {
    SlowServer server;
    CurlTransport curl;
    LockstepTransport lock(curl);
    int h = lock.post(server.url(), "a=1&hash=x");
    // A single poll with no sleep or retry: the server waits 200 ms, so the reply is here only if
    // poll itself waits for it.
    auto replies = lock.poll();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].handle, h);
    // The server answered 200 yet status is 0, so this field is not the HTTP code.
    EXPECT_EQ(replies[0].status, 0);
    EXPECT_EQ(replies[0].text, "slow ok");
    EXPECT_EQ(lock.outstanding(), 0);
    EXPECT_TRUE(lock.poll().empty());
}

}  // namespace
}  // namespace eng
