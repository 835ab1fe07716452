// The platform services the game calls, as interfaces. Each has a desktop layer and a fake for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/types.hpp"

namespace eng {

// HTTP transport: every request ends in exactly one HttpReply with its handle, delivered by poll().
class Transport {
public:
    virtual ~Transport() = default;
    virtual int post(const std::string& url, const std::string& body) = 0;  // form post
    virtual int get(const std::string& url) = 0;
    virtual std::vector<HttpReply> poll() = 0;  // replies completed since the last call; never waits
    // The device key sent as "Authorization: Bearer <key>" to game-server requests; empty: none.
    virtual void set_device_key(const std::string& key, const std::string& server_prefix) = 0;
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
    virtual double real(double hi) = 0;        // [0, hi)
    virtual int whole(int lo, int hi) = 0;     // [lo, hi] inclusive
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
    virtual int schedule(const Notification& n) = 0;  // returns its id
    virtual std::vector<Notification> list(const std::string& tag) = 0;
    virtual void cancel(int id) = 0;
    // Notifications that came due since the last call; the desktop layer shows them.
    virtual std::vector<Notification> due() = 0;
};

// Push registration, rewarded videos, banners and the purchase: each reports by PlatformEvent.
class Platform {
public:
    virtual ~Platform() = default;
    virtual void push_register() = 0;
    virtual void ad_load_rewarded() = 0;
    virtual bool ad_rewarded_ready() = 0;
    virtual void ad_show_rewarded() = 0;
    virtual void ad_show_banner() = 0;
    virtual void ad_hide_banner() = 0;
    virtual bool ad_banner_visible() = 0;
    virtual void store_purchase(const std::string& product) = 0;
    virtual void store_consume(const std::string& product) = 0;
    virtual std::vector<PlatformEvent> poll() = 0;
    virtual void step() {}  // advances in-game layers (the video countdown) once a frame
    virtual void draw() {}  // draws in-game layers on the screen layer
};

// Small files in the user's data folder (settings, device key, purchase record), user-only mode.
class Files {
public:
    virtual ~Files() = default;
    virtual std::string home() = 0;
    virtual bool read(const std::string& name, std::string* out) = 0;
    virtual bool write(const std::string& name, const std::string& data) = 0;  // atomic replace
    virtual bool remove(const std::string& name) = 0;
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
};

}  // namespace eng
