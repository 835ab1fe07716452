// Outgoing mail: log-in confirmation links. Nothing here logs an address or a message body.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace kvs {

struct ServerConfig;

struct MailMessage {
    std::string to;
    std::string subject;
    std::string body;
};

class Mailer {
  public:
    virtual ~Mailer() = default;
    // False when the message could not even be queued or written.
    virtual bool send(const MailMessage& m) = 0;
};

// SMTP through libcurl when the config names a server, else files in mail_dir.
std::unique_ptr<Mailer> make_mailer(const ServerConfig& cfg, const std::filesystem::path& mail_dir);

}  // namespace kvs
