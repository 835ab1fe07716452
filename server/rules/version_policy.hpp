// Which client versions are current, may update, or must update.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvs {

class VersionPolicy {
  public:
    // An empty minimum forces nobody.
    VersionPolicy(std::string current, std::string minimum);

    // "0" current (or newer), "1" an optional update, "2" a forced one; nullopt when the text is no
    // version at all.
    std::optional<std::string> answer(std::string_view version) const;

    // Versions are numbers joined by "." ("1.1..94"); an empty part counts as 0.
    static std::optional<std::vector<long>> parse(std::string_view version);

  private:
    std::vector<long> current_;
    std::optional<std::vector<long>> minimum_;
};

}  // namespace kvs
