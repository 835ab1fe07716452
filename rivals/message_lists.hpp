// Readers of the message replies: the recent conversations, one conversation (or the alliance board) and
// the unread count, as pure functions over the reply text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

// One row of the conversation list; `index` is the record's place in the reply, which gives its row.
struct ConversationRow {
    int index = 0;
    std::string pid;   // letters and digits only
    std::string name;  // the other player's name
    std::string last;  // the last message cut for the list
};

// Conversation lists show at most this many records.
inline constexpr int kMaxConversations = 10;

// The rows a list reply makes: nothing for a reply of 2 characters or fewer; records from the first up
// to the count of "~|~" (at most the tenth), each that holds a "|~|".
std::vector<ConversationRow> read_conversations(const std::string& reply);

// The last message as the list shows it: its first 40 characters, then "..." always.
std::string last_message_caption(const std::string& text);

// One record of a conversation or of the alliance board.
struct MessageRow {
    bool own = false;       // direction "0": written by the player
    std::string sender;     // the sender's name
    std::string text;       // the message
    std::string caption;    // drawn small above the text
    bool drawable = false;  // holds at least two "|~|"
};

// Every record of a message reply in reply order (empty pieces kept, so row i is record i); nothing for
// a reply of 2 characters or fewer.
std::vector<MessageRow> read_messages(const std::string& reply);

// The unread count when the reply reads as a whole number above 0; the badge shows nothing otherwise.
std::optional<long long> unread_badge_count(const std::string& reply);

// A typed message without the list delimiters and with control characters as blanks, so no player's
// text can cut a record or a field of the lists it comes back in.
std::string message_text_for_sending(const std::string& typed);

}  // namespace kv
