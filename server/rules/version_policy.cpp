/*
 * Compares a client's dotted version with the current one and an optional minimum. Both settings
 * are parsed once in the constructor, which throws on a malformed one, so answer only has to parse
 * the client's text.
 */
#include "server/rules/version_policy.hpp"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace kvs {

namespace {

int compare(std::vector<long> a, std::vector<long> b) {
    std::size_t n = std::max(a.size(), b.size());
    // Padding with zeros makes 1.2 equal 1.2.0; parts compare as numbers, so 1.10 is above 1.9.
    a.resize(n, 0);
    b.resize(n, 0);
    return a < b ? -1 : (a == b ? 0 : 1);
}

}  // namespace

std::optional<std::vector<long>> VersionPolicy::parse(std::string_view version) {
    if (version.empty() || version.size() > 32) return std::nullopt;
    std::vector<long> parts;
    std::size_t start = 0;
    bool any_digit = false;
    while (true) {
        std::size_t dot = version.find('.', start);
        std::string_view piece = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
        long v = 0;
        // An empty piece counts as 0, so "1..2" reads as 1.0.2, but a text of dots alone is
        // refused below.
        if (!piece.empty()) {
            // Nine digits fit even a 32-bit long.
            if (piece.size() > 9) return std::nullopt;
            auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
            if (ec != std::errc() || end != piece.data() + piece.size() || v < 0) return std::nullopt;
            any_digit = true;
        }
        parts.push_back(v);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (!any_digit) return std::nullopt;
    return parts;
}

VersionPolicy::VersionPolicy(std::string current, std::string minimum) {
    auto c = parse(current);
    if (!c) throw std::invalid_argument("version_current is not a version: " + current);
    current_ = *c;
    if (!minimum.empty()) {
        minimum_ = parse(minimum);
        if (!minimum_) throw std::invalid_argument("version_minimum is not a version: " + minimum);
    }
}

std::optional<std::string> VersionPolicy::answer(std::string_view version) const {
    auto v = parse(version);
    if (!v) return std::nullopt;
    // Checked first, so the minimum matters only for versions below the current one.
    if (compare(*v, current_) >= 0) return "0";
    if (minimum_ && compare(*v, *minimum_) < 0) return "2";
    return "1";
}

}  // namespace kvs
