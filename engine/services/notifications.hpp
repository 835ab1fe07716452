// Local notifications: the desktop keeps them in a JSON file in the home folder, so they outlive the
// game; the fake keeps them in memory. Both read the time from a Clock.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/services/services.hpp"

namespace eng {

// The list logic both share.
struct NotificationBook {
    int next_id = 1;
    std::vector<Notification> pending;  // in order of scheduling

    int schedule(const Notification& n);
    std::vector<Notification> list(const std::string& tag) const;
    void cancel(int id);
    std::vector<Notification> take_due(std::int64_t now);  // earliest first
    std::string to_json() const;
    static NotificationBook from_json(const std::string& text);  // anything unreadable: an empty book
};

class DesktopNotifications : public Notifications {
  public:
    static constexpr const char* kFileName = "notifications.json";
    DesktopNotifications(Files& files, Clock& clock) : files_(files), clock_(clock) {}
    int schedule(const Notification& n) override;
    std::vector<Notification> list(const std::string& tag) override;
    void cancel(int id) override;
    std::vector<Notification> due() override;

  private:
    // Read from the file once, at the first call; written back only when it changed, so the game's
    // check for due ones every few frames never touches the disk.
    NotificationBook& book();
    void save();
    Files& files_;
    Clock& clock_;
    std::optional<NotificationBook> book_;
};

class FakeNotifications : public Notifications {
  public:
    explicit FakeNotifications(Clock& clock) : clock_(clock) {}
    int schedule(const Notification& n) override { return book.schedule(n); }
    std::vector<Notification> list(const std::string& tag) override { return book.list(tag); }
    void cancel(int id) override { book.cancel(id); }
    std::vector<Notification> due() override { return book.take_due(clock_.now()); }
    NotificationBook book;

  private:
    Clock& clock_;
};

}  // namespace eng
