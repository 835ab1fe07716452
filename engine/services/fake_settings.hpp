// Settings kept in memory, for tests that do not care about the file.
#pragma once

#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/services/services.hpp"

namespace eng {

// Keeps text and numbers in one map of strings keyed by section and key, so a number written here
// can be read as text, and numeric text as a number.
class FakeSettings : public Settings {
  public:
    std::string read_text(const std::string& section, const std::string& key,
                          const std::string& def) override {
        auto it = values.find({section, key});
        return it == values.end() ? def : it->second;
    }
    double read_number(const std::string& section, const std::string& key, double def) override {
        auto it = values.find({section, key});
        if (it == values.end()) return def;
        double d = 0;
        const std::string& s = it->second;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // The whole text must parse: "12abc" stops before the end and gives def. The finite check
        // is needed since from_chars also accepts "inf" and "nan".
        return ec == std::errc() && p == s.data() + s.size() && std::isfinite(d) ? d : def;
    }
    bool write_text(const std::string& section, const std::string& key, const std::string& value) override {
        values[{section, key}] = value;
        return true;
    }
    bool write_number(const std::string& section, const std::string& key, double value) override {
        char buf[64];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
        // A refused value returns before the map is touched, so an earlier one under the same key
        // stays.
        if (ec != std::errc() || !std::isfinite(value)) return false;
        values[{section, key}] = std::string(buf, p);
        return true;
    }
    std::map<std::pair<std::string, std::string>, std::string> values;
};

}  // namespace eng
