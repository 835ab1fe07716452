/*
 * Turns the raw text of message replies into rows, and cleans outgoing text so that it survives
 * the same format. Records are cut at "~|~" and fields at "|~|", and both readers give an empty
 * list for a reply shorter than three characters. No state is kept between calls, so a view can
 * read the same reply again on each draw.
 */
#include "rivals/message_lists.hpp"

#include "engine/core/text_parse.hpp"
#include "protocol/lists.hpp"
#include "village/obj_GoToBattle.hpp"

namespace kv {

namespace {

constexpr const char* kRecordDelim = "~|~";
constexpr const char* kFieldDelim = "|~|";
constexpr std::size_t kShortestList = 3;
constexpr int kLastMessageChars = 40;

// The bytes of the first n characters of a UTF-8 text.
std::string first_characters(const std::string& text, int n) {
    std::size_t at = 0;
    int seen = 0;
    for (; at < text.size(); ++at) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so other bytes count as the start of a
        // character and the cut cannot split one. For "aéb" and n = 2 the starts are bytes 0, 1
        // and 3; the loop stops at 3 and keeps three bytes.
        bool starts_character = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts_character && seen++ == n) break;
    }
    return text.substr(0, at);
}

}  // namespace

std::string last_message_caption(const std::string& text) {
    return first_characters(text, kLastMessageChars) + "...";
}

std::vector<ConversationRow> read_conversations(const std::string& reply) {
    std::vector<ConversationRow> rows;
    if (reply.size() < kShortestList) return rows;
    // The number of delimiters is the index of the last record: twelve delimiters give 12, which
    // is lowered to 9, so records 0 to 9 are read.
    int last = proto::string_count(kRecordDelim, reply);
    if (last > kMaxConversations - 1) last = kMaxConversations - 1;
    std::vector<std::string> records = proto::string_split(kRecordDelim, reply, 0);
    for (int i = 0; i <= last && i < int(records.size()); ++i) {
        // A skipped record leaves a gap in index, which can then differ from the row's place in
        // the result. The test also ensures that f[1] exists below.
        if (records[i].find(kFieldDelim) == std::string::npos) continue;
        std::vector<std::string> f = proto::string_split(kFieldDelim, records[i], 0);
        ConversationRow row;
        row.index = i;
        row.pid = letters_and_digits(f[0]);
        row.name = f[1];
        // A record of two fields has no last message to show.
        if (f.size() > 2) row.last = last_message_caption(f[2]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<MessageRow> read_messages(const std::string& reply) {
    std::vector<MessageRow> rows;
    if (reply.size() < kShortestList) return rows;
    for (const std::string& record : proto::string_split(kRecordDelim, reply, 0)) {
        std::vector<std::string> f = proto::string_split(kFieldDelim, record, 0);
        MessageRow row;
        row.drawable = f.size() >= 3;
        row.own = f[0] == "0";
        if (f.size() > 1) row.sender = f[1];
        if (f.size() > 2) row.text = f[2];
        if (f.size() > 3) row.caption = f[3];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<long long> unread_badge_count(const std::string& reply) {
    long long n = 0;
    // A reply of "-1" parses but still gives no badge.
    if (!eng::parse_int(eng::trim(reply), &n) || n <= 0) return std::nullopt;
    return n;
}

std::string message_text_for_sending(const std::string& typed) {
    std::string out;
    out.reserve(typed.size());
    for (char c : typed) {
        // The cast keeps bytes from 0x80 up from comparing as negative and turning into blanks,
        // which would break UTF-8 text. "a|~|b" leaves "ab", and a line break becomes a blank.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '|' || c == '~') continue;
        out += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    return out;
}

}  // namespace kv
