/*
 * Translates between two-letter codes and frame numbers through one fixed table. Both directions
 * share its order: a code's frame is its index, so inserting or moving an entry renumbers the
 * frames around it and must go together with the flag sheet.
 */
#include "protocol/flag_codes.hpp"

#include <algorithm>
#include <array>

namespace proto {

namespace {

// Sorted, so a code's frame is its place found by binary search.
constexpr std::array<std::string_view, kFlagCount> kCodes = {
    "ad", "ae", "af", "ag", "ai", "al", "am", "an", "ao", "aq", "ar", "as", "at", "au", "aw", "az",
    "ba", "bb", "bd", "be", "bf", "bg", "bh", "bi", "bj", "bm", "bn", "bo", "br", "bs", "bt", "bw",
    "by", "bz", "ca", "cd", "cf", "cg", "ch", "ci", "ck", "cl", "cm", "cn", "co", "cr", "cu", "cv",
    "cy", "cz", "de", "dj", "dk", "dm", "do", "dz", "ec", "ee", "eg", "eh", "er", "es", "et", "fi",
    "fj", "fm", "fo", "fr", "ga", "gb", "gd", "ge", "gg", "gh", "gi", "gl", "gm", "gn", "gp", "gq",
    "gr", "gt", "gu", "gw", "gy", "hk", "hn", "hr", "ht", "hu", "id", "ie", "il", "im", "in", "iq",
    "ir", "is", "it", "je", "jm", "jo", "jp", "ke", "kg", "kh", "ki", "km", "kn", "kp", "kr", "kw",
    "ky", "kz", "la", "lb", "lc", "li", "lk", "lr", "ls", "lt", "lu", "lv", "ly", "ma", "mc", "md",
    "me", "mg", "mh", "mk", "ml", "mm", "mn", "mo", "mq", "mr", "ms", "mt", "mu", "mv", "mw", "mx",
    "my", "mz", "na", "nc", "ne", "ng", "ni", "nl", "no", "np", "nr", "nz", "om", "pa", "pe", "pf",
    "pg", "ph", "pk", "pl", "pr", "ps", "pt", "pw", "py", "qa", "re", "ro", "rs", "ru", "rw", "sa",
    "sb", "sc", "sd", "se", "sg", "si", "sk", "sl", "sm", "sn", "so", "sr", "st", "sv", "sy", "sz",
    "tc", "td", "tg", "th", "tj", "tl", "tm", "tn", "to", "tr", "tt", "tv", "tw", "tz", "ua", "ug",
    "us", "uy", "uz", "va", "vc", "ve", "vg", "vi", "vn", "vu", "ws", "ye", "za", "zm", "zw",
};

}  // namespace

std::optional<int> flag_frame(std::string_view code) {
    auto it = std::lower_bound(kCodes.begin(), kCodes.end(), code);
    // The search stops at the first entry not below the code, so a miss can land on a neighbour:
    // "uk" stops at "us" and gives nullopt, while "ba" matches at 16. The end test must come
    // first, as end cannot be dereferenced.
    if (it == kCodes.end() || *it != code) return std::nullopt;
    return static_cast<int>(it - kCodes.begin());
}

// Frames outside the table, such as -1 or 223, give an empty view.
std::string_view flag_code(int frame) {
    return frame >= 0 && frame < kFlagCount ? kCodes[static_cast<std::size_t>(frame)] : std::string_view();
}

}  // namespace proto
