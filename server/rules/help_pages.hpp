// The help screen's pages, read from a text file at start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvs {

// File format: a line "[page]" starts a page; the lines under it, without their trailing blank
// lines, are joined with "#" (the game's line break). Lines before the first "[page]" and lines
// starting with ";" are comments. No page may hold a "|", the reply's separator.
class HelpPages {
  public:
    // nullopt with *error set when the file cannot be read, holds no page or a page holds "|".
    static std::optional<HelpPages> load(const std::filesystem::path& file, std::string* error);
    static std::optional<HelpPages> parse(const std::string& text, std::string* error);

    int count() const { return static_cast<int>(pages_.size()); }
    // Page n, counted from 1.
    const std::string& page(int n) const { return pages_.at(static_cast<std::size_t>(n - 1)); }

  private:
    std::vector<std::string> pages_;
};

}  // namespace kvs
