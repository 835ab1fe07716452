// The platform services the game calls, as interfaces. Each has a desktop layer and a fake for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace eng {

struct RawInput;

// One request as it left the game; the key itself is never part of it, only whether it went along.
struct HttpRequest {
    int handle = 0;
    std::string method;  // "POST" or "GET"
    std::string url;
    std::string body;
    bool with_key = false;
    // The server headers that went along with the key (set_server_header).
    std::map<std::string, std::string> headers;
};
using RequestHook = std::function<void(const HttpRequest&)>;

// HTTP transport: every request ends in exactly one HttpReply with its handle, delivered by poll().
// Handles start at 1, so a handle variable left at 0 never matches a reply.
class Transport {
  public:
    virtual ~Transport() = default;
    virtual int post(const std::string& url, const std::string& body) = 0;  // form post
    virtual int get(const std::string& url) = 0;
    virtual std::vector<HttpReply> poll() = 0;  // replies completed since the last call; never waits
    // Blocks until a reply may be ready for poll() or max_ms passed, for callers that keep frames in step
    // with the network. False when waiting cannot help: nothing in flight, or replies that only a test
    // hands out.
    virtual bool wait(long /*max_ms*/) { return false; }
    // The device key sent as "Authorization: Bearer <key>" to game-server requests; empty: none.
    // Call again whenever the server address changes.
    virtual void set_device_key(const std::string& key, const std::string& server_prefix) = 0;
    // Called for every request as it is sent (the headless runner prints them).
    void set_request_hook(RequestHook hook) { hook_ = std::move(hook); }
    // A header sent along with the device key, to the game server only; an empty value drops it.
    virtual void set_server_header(const std::string& name, const std::string& value) {
        if (value.empty())
            server_headers_.erase(name);
        else
            server_headers_[name] = value;
    }

  protected:
    void report_request(const HttpRequest& r) {
        if (hook_) hook_(r);
    }
    const std::map<std::string, std::string>& server_headers() const { return server_headers_; }

  private:
    RequestHook hook_;
    std::map<std::string, std::string> server_headers_;
};

// The clock: seconds since the epoch and the local date and time; settable in tests.
struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t now() = 0;  // seconds since the epoch
    virtual LocalTime local() = 0;
};

enum class OsKind { Desktop, Phone };
class Os {
  public:
    virtual ~Os() = default;
    virtual OsKind kind() = 0;
};

// Seeded random source, so tests and --seed runs repeat.
class Random {
  public:
    virtual ~Random() = default;
    virtual double real(double hi) = 0;     // [0, hi)
    virtual int whole(int lo, int hi) = 0;  // [lo, hi] inclusive
    virtual void seed(std::uint64_t s) = 0;
};

// Modal message boxes and prompts. The modal calls return when answered (the window back end runs
// its own small loop meanwhile); the asynchronous prompt answers later with a DialogReply event.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void show_message(const std::string& text) = 0;
    virtual bool show_question(const std::string& text) = 0;
    virtual std::string get_string(const std::string& text, const std::string& def) = 0;
    virtual int get_string_async(const std::string& text, const std::string& def) = 0;
    virtual std::vector<DialogReply> poll() = 0;
};

class Browser {
  public:
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;  // http(s) only, never through a shell
};

class Share {
  public:
    virtual ~Share() = default;
    virtual void share(const std::string& text) = 0;
};

// A local notification. The desktop layer keeps them in a file; they outlive the game.
struct Notification {
    int id = 0;
    std::string tag;
    std::string title;
    std::string text;
    std::int64_t due = 0;  // seconds since the epoch
};
class Notifications {
  public:
    virtual ~Notifications() = default;
    virtual int schedule(const Notification& n) = 0;  // returns its id (n.id is ignored)
    // The pending ones with that tag, in order of scheduling; an empty tag lists them all.
    virtual std::vector<Notification> list(const std::string& tag) = 0;
    virtual void cancel(int id) = 0;
    // Notifications that came due since the last call; the desktop layer shows them.
    virtual std::vector<Notification> due() = 0;
};

// What the platform reports, as PlatformEvent kinds and data fields. Flags are "1" or "0".
namespace platform_event {
// Advertising: the kind is the event's own name; "type" holds the service's type text (ad_type_prefix
// then the kind) and "value" its flag.
inline constexpr const char* ad_type_prefix = "ads_";
inline constexpr const char* reward = "reward";
inline constexpr const char* reward_loaded = "reward_loaded";
inline constexpr const char* reward_shown = "reward_shown";
inline constexpr const char* reward_hidden = "reward_hidden";
inline constexpr const char* reward_clicked = "reward_clicked";
inline constexpr const char* ad_loaded = "ad_loaded";
inline constexpr const char* ad_shown = "ad_shown";
inline constexpr const char* ad_hidden = "ad_hidden";
inline constexpr const char* ad_clicked = "ad_clicked";
inline constexpr const char* banner_loaded = "banner_loaded";
inline constexpr const char* banner_clicked = "banner_clicked";
inline constexpr const char* video_loaded = "video_loaded";
inline constexpr const char* video_shown = "video_shown";
inline constexpr const char* video_hidden = "video_hidden";
inline constexpr const char* video_clicked = "video_clicked";
inline constexpr const char* type = "type";
inline constexpr const char* value = "value";

// Push: "register" with "id", "status" (status_success or status_failure) and "error" on failure;
// "notification" when a notification arrives while the game runs, with its "tag", "title" and "text".
inline constexpr const char* push_register = "register";
inline constexpr const char* notification = "notification";
inline constexpr const char* id = "id";
inline constexpr const char* status = "status";
inline constexpr const char* error = "error";
inline constexpr const char* tag = "tag";
inline constexpr const char* title = "title";
inline constexpr const char* text = "text";
inline constexpr const char* status_success = "success";
inline constexpr const char* status_failure = "failure";

// Store: "purchase" with the purchase's "index" (its "product" and "status" ride along too; see
// Platform::store_purchase_details); "consumption" with "product" and "consumed".
inline constexpr const char* purchase = "purchase";
inline constexpr const char* consumption = "consumption";
inline constexpr const char* index = "index";
inline constexpr const char* product = "product";
inline constexpr const char* consumed = "consumed";
inline constexpr const char* purchase_completed = "completed";
inline constexpr const char* purchase_cancelled = "cancelled";
inline constexpr const char* purchase_failed = "failed";  // e.g. still owned, not yet consumed
}  // namespace platform_event

// The details of one purchase, looked up by the index its event carried.
struct StorePurchase {
    int index = 0;
    std::string product;
    std::string status;  // platform_event::purchase_completed, _cancelled or _failed
};

// Push registration, rewarded videos, banners and the purchase: each reports by PlatformEvent.
class Platform {
  public:
    virtual ~Platform() = default;
    virtual void push_register() = 0;
    virtual void ad_init(const std::string& publisher_id, int mode) {
        (void)publisher_id;
        (void)mode;
    }
    virtual void ad_load_rewarded() = 0;
    virtual bool ad_rewarded_ready() = 0;
    virtual void ad_show_rewarded() = 0;
    // The setting's meaning is the service's; the desktop layer puts the strip at the top for 0.
    virtual void ad_show_banner(int setting = 1) = 0;
    virtual void ad_hide_banner() = 0;
    virtual bool ad_banner_visible() = 0;
    virtual bool store_available() { return true; }
    virtual void store_register(const std::string& product) { (void)product; }  // a consumable
    virtual void store_purchase(const std::string& product) = 0;
    virtual std::optional<StorePurchase> store_purchase_details(int index) = 0;
    virtual void store_consume(const std::string& product) = 0;
    virtual std::vector<PlatformEvent> poll() = 0;
    virtual void step() {}  // advances in-game layers (the video countdown) once a frame
    // An in-game layer that covers the screen (a playing video) takes the frame's input, pointer in
    // screen coordinates; true keeps it from the game.
    virtual bool take_input(const RawInput& /*input*/) { return false; }
    virtual void draw() {}  // draws in-game layers; the game calls it in its screen-layer pass
};

// The settings file: sections of keys with texts or numbers. A key that is missing or unreadable
// reads as the default given.
class Settings {
  public:
    virtual ~Settings() = default;
    virtual std::string read_text(const std::string& section, const std::string& key,
                                  const std::string& def) = 0;
    virtual double read_number(const std::string& section, const std::string& key, double def) = 0;
    virtual bool write_text(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual bool write_number(const std::string& section, const std::string& key, double value) = 0;
};

// Small files in the user's data folder (settings, device key, purchase record), user-only mode.
class Files {
  public:
    virtual ~Files() = default;
    virtual std::string home() = 0;
    virtual bool read(const std::string& name, std::string* out) = 0;
    virtual bool write(const std::string& name, const std::string& data) = 0;  // atomic replace
    virtual bool remove(const std::string& name) = 0;
    std::string path(const std::string& name) { return home() + "/" + name; }
};

struct Services {
    Transport* http = nullptr;
    Clock* clock = nullptr;
    Os* os = nullptr;
    Random* random = nullptr;
    Dialogs* dialogs = nullptr;
    Browser* browser = nullptr;
    Share* share = nullptr;
    Notifications* notifications = nullptr;
    Platform* platform = nullptr;
    Files* files = nullptr;
    Settings* settings = nullptr;
};

}  // namespace eng
