/*
 * Cuts reply text into records and fields. The named splitters differ only in their delimiters and
 * in how they treat empty records; fields are kept even when empty, so later ones hold their
 * position.
 */
#include "protocol/lists.hpp"

namespace proto {

int string_count(const std::string& needle, const std::string& text) {
    // An empty needle would match at the same place forever.
    if (needle.empty()) return 0;
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++n;
    return n;
}

// With drop 0, "a||b" split at "|" gives "a", "", "b"; any other drop leaves out the empty piece.
std::vector<std::string> string_split(const std::string& delim, const std::string& text, int drop) {
    std::vector<std::string> out;
    if (delim.empty()) {
        // Nothing to split at: the whole text is the one piece.
        if (!text.empty() || drop == 0) out.push_back(text);
        return out;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t at = text.find(delim, start);
        std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!piece.empty() || drop == 0) out.push_back(std::move(piece));
        if (at == std::string::npos) break;
        start = at + delim.size();
    }
    return out;
}

namespace {
Records split_two(const std::string& rec_delim, const std::string& field_delim, const std::string& text,
                  int drop_records) {
    Records out;
    for (auto& r : string_split(rec_delim, text, drop_records))
        out.push_back(string_split(field_delim, r, 0));
    return out;
}
}  // namespace

Records split_pipe_comma(const std::string& text) {
    if (text.find('|') == std::string::npos) return {};
    return split_two("|", ",", text, 0);
}

// Empty text still gives one record holding one empty field.
Records split_tilde_pipe(const std::string& text) {
    return split_two("~", "|", text, 0);
}

Records split_tilde_pipe_tilde(const std::string& text) {
    return split_two("~|~", "|~|", text, 0);
}

// Dropping empty records removes the piece after the final "|": "1-2|3-4|" gives two records.
Records split_dash_fields(const std::string& text) {
    return split_two("|", "-", text, 1);
}

}  // namespace proto
