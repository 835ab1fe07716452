/*
 * Writes each message to a file in a folder of its own, and picks between this mailer and SMTP by
 * whether the config has a URL. A message is written under a .tmp name and renamed once complete,
 * so whoever looks for .eml files never meets half a message.
 */
#include "server/mail/file_mailer.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "server/config.hpp"
#include "server/mail/smtp_mailer.hpp"

namespace kvs {

FileMailer::FileMailer(std::filesystem::path dir, std::string from)
    : dir_(std::move(dir)), from_(std::move(from)) {
    std::filesystem::create_directories(dir_);
    // Also narrows the rights of a folder that was there before.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

bool FileMailer::send(const MailMessage& m) {
    using namespace std::chrono;
    auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    char name[64];
    // The counter keeps apart messages sent within the same microsecond.
    std::snprintf(name, sizeof name, "%lld-%u.eml", static_cast<long long>(now), seq_.fetch_add(1));
    std::string text =
        "From: " + from_ + "\r\nTo: " + m.to + "\r\nSubject: " + m.subject + "\r\n\r\n" + m.body;
    // The links in it are secrets: readable by the server's user only.
    std::filesystem::path tmp = dir_ / (std::string(name) + ".tmp");
    // With O_EXCL a name already taken fails the send instead of overwriting that file.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the expression, so the descriptor is released even after a failed
    // write.
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, dir_ / name, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::unique_ptr<Mailer> make_mailer(const ServerConfig& cfg, const std::filesystem::path& mail_dir) {
    if (!cfg.smtp_url.empty())
        return std::make_unique<SmtpMailer>(cfg.smtp_url, cfg.smtp_user, cfg.smtp_password, cfg.mail_from);
    return std::make_unique<FileMailer>(mail_dir, cfg.mail_from);
}

}  // namespace kvs
