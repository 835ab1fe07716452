// Small files in the user's data folder, readable by the user only, replaced atomically.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/services/services.hpp"

namespace eng {

// $XDG_DATA_HOME/<app> when that is an absolute path, else ~/.local/share/<app>.
std::string default_home_dir(const std::string& app);

// Creates the folder and any missing parents (user-only); true when it exists afterwards.
bool make_private_dir(const std::string& dir);

// Writes a temporary file beside path (mode 0600), syncs it and renames it over path, so a crash
// leaves either the old file or the new one, never half of one.
bool write_file_atomic(const std::string& path, const std::string& data);
bool read_whole_file(const std::string& path, std::string* out);
// Same, but false without reading on when the file holds more than `most` bytes.
bool read_whole_file(const std::string& path, std::string* out, std::size_t most);

// A plain file name: no folders, no "." or "..", nothing that could leave the home folder.
bool is_plain_file_name(const std::string& name);

class DesktopFiles : public Files {
  public:
    explicit DesktopFiles(std::string home);  // creates the folder (0700) when missing
    std::string home() override { return home_; }
    bool read(const std::string& name, std::string* out) override;
    bool write(const std::string& name, const std::string& data) override;
    bool remove(const std::string& name) override;

  private:
    std::string home_;
};

// In memory, for tests. home() names a folder that is never touched.
class MemoryFiles : public Files {
  public:
    std::string home() override { return "/nonexistent-test-home"; }
    bool read(const std::string& name, std::string* out) override;
    bool write(const std::string& name, const std::string& data) override;
    bool remove(const std::string& name) override { return files.erase(name) > 0; }
    std::map<std::string, std::string> files;
};

}  // namespace eng
