/*
 * Queues messages and delivers them one by one through libcurl on a worker thread. A true from
 * send() means queued, not delivered: a delivery that fails later is reported on stderr and the
 * message dropped. The mutex guards the queue and the stop flag and is free while a message is
 * being delivered. At destruction the worker empties the queue before it ends.
 */
#include "server/mail/smtp_mailer.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kvs {

namespace {

// Counts waiting messages only; the one being delivered has already left the queue.
constexpr std::size_t kMaxQueued = 200;

// Keeps a reference, so the text must outlive the transfer.
struct Source {
    const std::string& text;
    std::size_t at = 0;
};

// libcurl calls this repeatedly until it returns 0, the end of the message. With 100 bytes left
// and room for 64, the calls give 64, 36 and 0.
std::size_t read_body(char* out, std::size_t size, std::size_t n, void* user) {
    auto* src = static_cast<Source*>(user);
    std::size_t len = std::min(size * n, src->text.size() - src->at);
    std::memcpy(out, src->text.data() + src->at, len);
    src->at += len;
    return len;
}

}  // namespace

SmtpMailer::SmtpMailer(std::string url, std::string user, std::string password, std::string from)
    : url_(std::move(url)), user_(std::move(user)), password_(std::move(password)), from_(std::move(from)) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Started in the body, when the mutex, the queue and the flag that run() uses are all
    // constructed.
    worker_ = std::thread([this] { run(); });
}

SmtpMailer::~SmtpMailer() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    cv_.notify_all();
    // Waits for the queued mail as well, up to the 30 s timeout for each message.
    worker_.join();
}

bool SmtpMailer::send(const MailMessage& m) {
    {
        std::lock_guard lock(mu_);
        if (queue_.size() >= kMaxQueued) return false;
        queue_.push_back(m);
    }
    cv_.notify_one();
    return true;
}

void SmtpMailer::run() {
    while (true) {
        MailMessage m;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            // Empty after the wait means stop was set; while messages remain, stop alone does not
            // end the loop.
            if (queue_.empty()) return;
            m = std::move(queue_.front());
            queue_.pop_front();
        }
        if (!deliver(m)) std::fprintf(stderr, "korvandel-server: a mail could not be delivered\n");
    }
}

bool SmtpMailer::deliver(const MailMessage& m) {
    CURL* c = curl_easy_init();
    if (!c) return false;
    std::string text = "From: " + from_ + "\r\nTo: " + m.to + "\r\nSubject: " + m.subject +
                       "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + m.body + "\r\n";
    Source src{text};
    std::string from = "<" + from_ + ">", to = "<" + m.to + ">";
    curl_slist* rcpt = curl_slist_append(nullptr, to.c_str());
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // A password never crosses the wire in clear: with credentials, TLS is a must.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(user_.empty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (!user_.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user_.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password_.c_str());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, read_body);
    curl_easy_setopt(c, CURLOPT_READDATA, &src);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for its timeouts, which would be unsound beside other
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    CURLcode rc = curl_easy_perform(c);
    // libcurl does not copy the recipient list, so it is freed only after the transfer.
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(c);
    return rc == CURLE_OK;
}

}  // namespace kvs
