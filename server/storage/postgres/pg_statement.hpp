// One PostgreSQL connection with its prepared statements, and a bound statement on it; shared by the
// parts of the PostgreSQL back end.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/storage/storage.hpp"

namespace kvs::pg {

// The server's primary message only: the detail line of a constraint error quotes the values.
[[noreturn]] void fail(PGconn* c, const PGresult* r, const std::string& what);

// One connection with its prepared statements; used by one thread at a time.
class Conn {
  public:
    // `url` is a libpq connection string; the password comes from libpq's own places.
    explicit Conn(const std::string& url);
    ~Conn();
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    // Statements without parameters, several at once; throws on the first failure.
    void exec(const char* sql);
    // The name the statement was prepared under on this connection (prepared at first use).
    const std::string& prepare(const char* sql);
    // False once the server went away: the pool drops such a connection.
    bool ok() const { return PQstatus(c_) == CONNECTION_OK; }
    PGconn* raw() const { return c_; }

  private:
    PGconn* c_ = nullptr;
    std::unordered_map<const char*, std::string> cache_;  // keyed by the literal's address
};

// A bound statement ($1, $2, ... in its text): bind, then step through the rows or run it.
class Stmt {
  public:
    Stmt(Conn& c, const char* sql) : c_(c), name_(c.prepare(sql)) {}
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    Stmt& bind(int i, std::int64_t v);
    Stmt& bind(int i, std::string_view v);
    Stmt& bind_null(int i);
    // Runs the statement at the first call; true while a row is at hand.
    bool step();
    void run() { execute(); }
    // Rows the statement changed (or returned).
    std::int64_t changes();
    std::int64_t i64(int col) const;
    std::string text(int col) const;

  private:
    void execute();
    std::optional<std::string>& slot(int i);

    Conn& c_;
    const std::string& name_;
    std::vector<std::optional<std::string>> params_;
    PGresult* res_ = nullptr;
    int row_ = -1;
};

}  // namespace kvs::pg
