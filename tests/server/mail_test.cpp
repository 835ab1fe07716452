// Mail through SMTP, against a small SMTP server of our own on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "server/mail/smtp_mailer.hpp"

namespace {

// Speaks just enough SMTP for one message and keeps what it was sent.
class FakeSmtp {
  public:
    // The port is left at 0, so the system picks one and getsockname() reads it back. The socket
    // listens before the thread starts, so a client may connect as soon as the constructor
    // returns.
    FakeSmtp() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        listen(fd_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    // Shutting the socket down wakes a serve() still blocked in accept() when no client ever came;
    // without that, join() would wait forever.
    ~FakeSmtp() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int port() const { return port_; }
    bool done() const { return done_; }
    // Returns a copy under the lock, because the serving thread may still be appending.
    std::string transcript() {
        std::lock_guard lock(mu_);
        return seen_;
    }

  private:
    // Handles a single connection and then ends. It reads command lines until DATA, message text
    // until the closing dot, then command lines again. Unhandled bytes stay in buf, since one read
    // may bring half a line or several, while seen_ keeps everything.
    void serve() {
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        auto say = [&](const char* s) { (void)!write(c, s, strlen(s)); };
        say("220 fake ready\r\n");
        std::string buf;
        bool data = false;
        char chunk[1024];
        while (true) {
            ssize_t n = read(c, chunk, sizeof chunk);
            if (n <= 0) break;
            buf.append(chunk, static_cast<std::size_t>(n));
            {
                std::lock_guard lock(mu_);
                seen_.append(chunk, static_cast<std::size_t>(n));
            }
            if (data) {
                // The end mark may be split over two reads, so the whole buffer is searched and
                // not just the latest chunk.
                if (buf.find("\r\n.\r\n") == std::string::npos) continue;
                data = false;
                buf.clear();
                say("250 queued\r\n");
                continue;
            }
            std::size_t eol;
            // DATA ends the line reading at once, as what follows is message text and not
            // commands.
            while (!data && (eol = buf.find("\r\n")) != std::string::npos) {
                std::string line = buf.substr(0, eol);
                buf.erase(0, eol + 2);
                if (line.starts_with("EHLO") || line.starts_with("HELO")) {
                    say("250 fake\r\n");
                } else if (line.starts_with("DATA")) {
                    say("354 go on\r\n");
                    data = true;
                } else if (line.starts_with("QUIT")) {
                    say("221 bye\r\n");
                    done_ = true;
                    close(c);
                    return;
                } else {
                    // MAIL FROM and RCPT TO land here; any unknown command is accepted as well.
                    say("250 ok\r\n");
                }
            }
        }
        close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mu_;
    std::string seen_;
    std::atomic<bool> done_{false};
};

}  // namespace

TEST(SmtpMailer, DeliversTheMessageFromItsWorkerThread) {
    // Declared outside the inner block so that the server outlives the mailer that talks to it.
    FakeSmtp smtp;
    {
        kvs::SmtpMailer mailer("smtp://127.0.0.1:" + std::to_string(smtp.port()), "", "",
                               "korvandel@localhost");
        ASSERT_TRUE(mailer.send(
            {"ragnar@example.com", "Korvandel: confirm your log-in", "Open http://x/?token=abc"}));
        // Bounded wait for the worker; the mailer's destructor then joins it.
        for (int i = 0; i < 1000 && !smtp.done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(smtp.done());
    const std::string t = smtp.transcript();
    EXPECT_NE(t.find("MAIL FROM:<korvandel@localhost>"), std::string::npos) << t;
    EXPECT_NE(t.find("RCPT TO:<ragnar@example.com>"), std::string::npos) << t;
    EXPECT_NE(t.find("Subject: Korvandel: confirm your log-in"), std::string::npos) << t;
    // Finding the link in one piece also shows that the text was neither wrapped inside it nor had
    // its "=" encoded.
    EXPECT_NE(t.find("Open http://x/?token=abc"), std::string::npos) << t;
}
