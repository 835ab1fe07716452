/*
 * Keeps a list of pending notifications, each with an id and a due time, and converts it to and
 * from JSON. NotificationBook does this in memory; DesktopNotifications loads a book from its file
 * on first use, passes calls on to it and saves after a change. Taking the due ones removes them
 * from the list, so the same entry is not handed out twice.
 */
#include "engine/services/notifications.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace eng {

int NotificationBook::schedule(const Notification& n) {
    Notification copy = n;
    // Any id the caller filled in is replaced, and the new one is returned for a later cancel.
    copy.id = next_id++;
    pending.push_back(copy);
    return copy.id;
}

std::vector<Notification> NotificationBook::list(const std::string& tag) const {
    std::vector<Notification> out;
    for (auto& n : pending)
        if (tag.empty() || n.tag == tag) out.push_back(n);
    return out;
}

void NotificationBook::cancel(int id) {
    pending.erase(
        std::remove_if(pending.begin(), pending.end(), [id](const Notification& n) { return n.id == id; }),
        pending.end());
}

std::vector<Notification> NotificationBook::take_due(std::int64_t now) {
    std::vector<Notification> out;
    std::vector<Notification> keep;
    // A due time equal to now counts as due: with now at 10, entries due at 5 and 10 are taken and
    // one due at 15 stays.
    for (auto& n : pending) (n.due <= now ? out : keep).push_back(n);
    pending = std::move(keep);
    // The stable sort keeps entries with the same due time in the order they were scheduled.
    std::stable_sort(out.begin(), out.end(),
                     [](const Notification& a, const Notification& b) { return a.due < b.due; });
    return out;
}

std::string NotificationBook::to_json() const {
    nlohmann::json j;
    j["next_id"] = next_id;
    j["pending"] = nlohmann::json::array();
    for (auto& n : pending)
        j["pending"].push_back(
            {{"id", n.id}, {"tag", n.tag}, {"title", n.title}, {"text", n.text}, {"due", n.due}});
    // Texts the game gives may hold any byte; replace what is not UTF-8 rather than fail the save.
    return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

NotificationBook NotificationBook::from_json(const std::string& text) {
    NotificationBook b;
    // The false argument turns off exceptions: unreadable text gives a discarded value, which is
    // not an object, so the result is an empty book.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return b;
    try {
        if (j.contains("pending") && j["pending"].is_array()) {
            for (auto& e : j["pending"]) {
                if (!e.is_object()) continue;
                Notification n;
                // A missing id gives null here and skips just this entry. A wrong type in the
                // fields below makes value() throw instead, which drops the whole book.
                if (!e.value("id", nlohmann::json()).is_number_integer()) continue;
                n.id = e["id"].get<int>();
                n.tag = e.value("tag", "");
                n.title = e.value("title", "");
                n.text = e.value("text", "");
                n.due = e.value("due", std::int64_t(0));
                b.pending.push_back(n);
            }
        }
        int next = j.value("next_id", 1);
        // Raises the counter above every loaded id: a stored next_id of 3 beside an entry with id
        // 7 becomes 8, so a new notification cannot share an id with a loaded one.
        for (auto& n : b.pending) next = std::max(next, n.id + 1);
        b.next_id = next;
    } catch (...) {
        // A hand-edited file with wrong types: start over rather than stop the game.
        return NotificationBook{};
    }
    return b;
}

NotificationBook& DesktopNotifications::book() {
    // The file is read once; later calls work on the copy in memory.
    if (!book_) {
        std::string text;
        book_ = files_.read(kFileName, &text) ? NotificationBook::from_json(text) : NotificationBook{};
    }
    return *book_;
}

void DesktopNotifications::save() {
    files_.write(kFileName, book().to_json());
}

int DesktopNotifications::schedule(const Notification& n) {
    int id = book().schedule(n);
    save();
    return id;
}

std::vector<Notification> DesktopNotifications::list(const std::string& tag) {
    return book().list(tag);
}

void DesktopNotifications::cancel(int id) {
    // The size changes only if the id was found, so cancelling an unknown one does not rewrite the
    // file.
    std::size_t before = book().pending.size();
    book().cancel(id);
    if (book().pending.size() != before) save();
}

std::vector<Notification> DesktopNotifications::due() {
    auto out = book().take_due(clock_.now());
    // The removal is saved before the caller gets the list, and a call that finds nothing due
    // writes nothing.
    if (!out.empty()) save();
    return out;
}

}  // namespace eng
