/*
 * Wraps libpq in two steps: a Conn prepares each statement text once and remembers its name, and a
 * Stmt collects parameters as text, runs on the first step, run or changes call, and then walks
 * the rows of the result it holds. Failures of connecting, preparing and running all surface as
 * StorageError. Binding has to come before that first call, because the result is kept and the
 * statement is not sent again.
 */
#include "server/storage/postgres/pg_statement.hpp"

#include <charconv>
#include <cstring>

namespace kvs::pg {

void fail(PGconn* c, const PGresult* r, const std::string& what) {
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    std::string msg = primary ? primary : (c ? PQerrorMessage(c) : "out of memory");
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    throw StorageError("postgresql: " + what + ": " + msg);
}

namespace {

// Notices (a table that already exists, and the like) are nobody's business on stderr.
void quiet(void*, const PGresult*) {}

// Frees a result that holds no rows anybody reads, throwing when it reports a failure.
void consume(PGconn* c, PGresult* r, const char* what) {
    ExecStatusType st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        try {
            fail(c, r, what);
        } catch (...) {
            // fail has copied the text it needs into the exception, so the result can be freed
            // before the exception travels on.
            PQclear(r);
            throw;
        }
    }
    PQclear(r);
}

}  // namespace

Conn::Conn(const std::string& url) {
    c_ = PQconnectdb(url.c_str());
    if (!c_ || PQstatus(c_) != CONNECTION_OK) {
        std::string msg = c_ ? PQerrorMessage(c_) : "out of memory";
        while (!msg.empty() && msg.back() == '\n') msg.pop_back();
        // The destructor does not run when a constructor throws, so the handle is closed here,
        // after its message was copied.
        PQfinish(c_);
        throw StorageError("cannot connect to the database: " + msg);
    }
    PQsetNoticeReceiver(c_, quiet, nullptr);
}

Conn::~Conn() {
    PQfinish(c_);
}

void Conn::exec(const char* sql) {
    consume(c_, PQexec(c_, sql), "exec");
}

const std::string& Conn::prepare(const char* sql) {
    auto it = cache_.find(sql);
    if (it != cache_.end()) return it->second;
    // Entries are never removed, so the size gives a fresh name: k0, then k1.
    std::string name = "k" + std::to_string(cache_.size());
    consume(c_, PQprepare(c_, name.c_str(), sql, 0, nullptr), "prepare");
    // Stmt keeps a reference to this string; an unordered_map leaves its elements in place when it
    // grows.
    return cache_.emplace(sql, std::move(name)).first->second;
}

Stmt::~Stmt() {
    PQclear(res_);
}

std::optional<std::string>& Stmt::slot(int i) {
    // Parameters count from 1. Slots skipped over stay empty and are sent as NULL.
    if (static_cast<int>(params_.size()) < i) params_.resize(static_cast<std::size_t>(i));
    return params_[static_cast<std::size_t>(i - 1)];
}

Stmt& Stmt::bind(int i, std::int64_t v) {
    slot(i) = std::to_string(v);
    return *this;
}

Stmt& Stmt::bind(int i, std::string_view v) {
    // PostgreSQL text cannot hold a NUL byte: the value ends there.
    slot(i) = std::string(v.substr(0, v.find('\0')));
    return *this;
}

Stmt& Stmt::bind_null(int i) {
    slot(i).reset();
    return *this;
}

void Stmt::execute() {
    if (res_) return;
    std::vector<const char*> values;
    values.reserve(params_.size());
    // The pointers lead into params_, which stays unchanged during the call.
    for (const auto& p : params_) values.push_back(p ? p->c_str() : nullptr);
    res_ = PQexecPrepared(c_.raw(), name_.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                          nullptr, 0);
    ExecStatusType st = PQresultStatus(res_);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) fail(c_.raw(), res_, "statement");
}

bool Stmt::step() {
    execute();
    // row_ starts at -1, so the first step lands on row 0.
    return ++row_ < PQntuples(res_);
}

std::int64_t Stmt::changes() {
    execute();
    const char* n = PQcmdTuples(res_);
    std::int64_t out = 0;
    std::from_chars(n, n + std::strlen(n), out);
    return out;
}

std::int64_t Stmt::i64(int col) const {
    // NULL reads as 0, and so does text that is no number, such as the "t" of a boolean; read
    // those with text().
    if (PQgetisnull(res_, row_, col)) return 0;
    const char* v = PQgetvalue(res_, row_, col);
    std::int64_t out = 0;
    std::from_chars(v, v + PQgetlength(res_, row_, col), out);
    return out;
}

std::string Stmt::text(int col) const {
    if (PQgetisnull(res_, row_, col)) return {};
    return std::string(PQgetvalue(res_, row_, col), static_cast<std::size_t>(PQgetlength(res_, row_, col)));
}

}  // namespace kvs::pg
