// Local play has no mail server: each message becomes a file in the data folder's mail folder.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>

#include "server/mail/mailer.hpp"

namespace kvs {

class FileMailer : public Mailer {
  public:
    FileMailer(std::filesystem::path dir, std::string from);
    bool send(const MailMessage& m) override;

    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
    std::string from_;
    std::atomic<unsigned> seq_{0};
};

}  // namespace kvs
