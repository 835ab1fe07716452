// Mail through an SMTP server with libcurl, sent from a worker thread so a slow server never holds
// a request.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "server/mail/mailer.hpp"

namespace kvs {

class SmtpMailer : public Mailer {
  public:
    // url: smtp://host:port or smtps://host:port. The password is only ever handed to libcurl.
    SmtpMailer(std::string url, std::string user, std::string password, std::string from);
    ~SmtpMailer() override;
    bool send(const MailMessage& m) override;

  private:
    void run();
    bool deliver(const MailMessage& m);

    std::string url_, user_, password_, from_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<MailMessage> queue_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace kvs
