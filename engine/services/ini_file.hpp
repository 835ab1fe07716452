// The settings file: an INI file of [sections] and key="value" lines, read and written key by key.
#pragma once

#include <cstddef>
#include <string>

#include "engine/services/services.hpp"

namespace eng {

// Every call opens the file, reads or writes, and closes it again, so each write is on disk at once.
// A write goes to a temporary file that is synced and renamed over the old one (mode 0600). A missing,
// cut-off, zero-filled or garbled file reads as the defaults key by key: each unreadable line is
// skipped on its own, and the next write drops it. Numbers are written in their shortest exact form,
// so 0.2 reads back as 0.2. A file larger than kMostBytes is damaged as a whole: it reads as the
// defaults and the next write replaces it; a write that would make it that large is refused.
class IniFile : public Settings {
  public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    std::string read_text(const std::string& section, const std::string& key,
                          const std::string& def) override;
    double read_number(const std::string& section, const std::string& key, double def) override;
    bool write_text(const std::string& section, const std::string& key, const std::string& value) override;
    bool write_number(const std::string& section, const std::string& key, double value) override;
    bool key_exists(const std::string& section, const std::string& key);

    static constexpr std::size_t kMostBytes = 64 * 1024;

    // The text form of a number as written to the file.
    static std::string number_text(double value);

  private:
    std::string path_;
};

}  // namespace eng
