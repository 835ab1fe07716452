// One SQLite connection with its cached prepared statements, and a bound statement on it; shared by
// the parts of the SQLite back end.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/storage/storage.hpp"

namespace kvs::sqlite {

[[noreturn]] inline void fail(sqlite3* db, const std::string& what) {
    throw StorageError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// Thrown for a statement on the detached connection: what a transaction in memory does not hold.
struct NotHeld {};

// One connection with its prepared statements; used by one thread at a time.
class Conn {
  public:
    // A connection to nothing, for transactions answered from memory: every statement throws NotHeld.
    static Conn& detached() {
        static Conn none;
        return none;
    }

    explicit Conn(const std::filesystem::path& file) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StorageError("cannot open " + file.string() + ": " + msg);
        }
        // Other processes (a second server, a backup) may hold the lock for a moment.
        sqlite3_busy_timeout(db_, 5000);
        try {
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=NORMAL");
            exec("PRAGMA foreign_keys=ON");
            // Checkpoints run on their own thread, so no commit ever waits for one.
            exec("PRAGMA wal_autocheckpoint=0");
            // A log that once grew under a burst shrinks back when it starts over.
            exec("PRAGMA journal_size_limit=16777216");
        } catch (...) {
            // A damaged file fails here already; the destructor will not run for it.
            sqlite3_close(db_);
            throw;
        }
    }
    ~Conn() {
        for (auto& [sql, st] : cache_) sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw StorageError(std::string("sqlite: ") + msg);
        }
    }

    sqlite3_stmt* prepare(const char* sql) {
        if (!db_) throw NotHeld{};
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            fail(db_, "prepare");
        cache_.emplace(sql, st);
        return st;
    }

    sqlite3* db() const { return db_; }

  private:
    Conn() = default;

    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> cache_;  // keyed by the literal's address
};

// A bound statement; reset when it goes out of scope so the cached statement can be used again.
class Stmt {
  public:
    Stmt(Conn& c, const char* sql) : db_(c.db()), st_(c.prepare(sql)) {}
    ~Stmt() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
    }
    Stmt& bind(int i, std::int64_t v) {
        check(sqlite3_bind_int64(st_, i, v));
        return *this;
    }
    Stmt& bind(int i, std::string_view v) {
        check(sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& bind_null(int i) {
        check(sqlite3_bind_null(st_, i));
        return *this;
    }
    // True while a row is at hand.
    bool step() {
        int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, "step");
    }
    void run() {
        while (step()) {
        }
    }
    std::int64_t i64(int col) const { return sqlite3_column_int64(st_, col); }
    std::string text(int col) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, col))) : std::string();
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* st_;
};

}  // namespace kvs::sqlite
