/*
 * Prepares message text for storage and builds the list reply from stored rows. The reply inserts
 * texts as they are, so it depends on message_text having dropped the delimiters beforehand.
 */
#include "server/rules/message_text.hpp"

#include "server/rules/list_date.hpp"
#include "server/rules/validate.hpp"

namespace kvs {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The first n code points of valid UTF-8.
std::string_view first_code_points(std::string_view s, std::size_t n) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A byte of the form 10xxxxxx continues a character; any other starts one, so the cut
        // never splits a character.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == n) return s.substr(0, i);
            ++seen;
        }
    }
    return s;
}

}  // namespace

std::optional<std::string> message_text(std::string_view raw) {
    if (!valid_utf8(raw)) return std::nullopt;
    const std::string clean = clean_text(raw);
    // Trimming follows cleaning because control characters have become blanks by then.
    std::string_view t = trimmed(clean);
    // Trimmed again, as the cut can leave a blank at the end.
    t = trimmed(first_code_points(t, kMaxMessageLength));
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

std::string shown_name(std::string_view name) {
    return std::string(name.empty() ? kNoName : name);
}

std::string message_list(const std::vector<MessageRow>& rows, std::string_view own_pid) {
    if (rows.empty()) return "0";
    std::string out;
    for (const MessageRow& m : rows) {
        if (!out.empty()) out += "~|~";
        out += (m.from_pid == own_pid ? "0" : "1");
        out += "|~|" + shown_name(m.from_name) + "|~|" + m.text + "|~|" + list_date(m.created_ms);
    }
    return out;
}

}  // namespace kvs
