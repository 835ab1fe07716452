// A fresh, empty database for one test on either back end: a SQLite file in a temporary folder, or
// a schema of its own in the PostgreSQL cluster that KV_TEST_POSTGRES names (scripts/test starts one).
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "server/config.hpp"
#include "server/storage/postgres/pg_statement.hpp"
#include "server/storage/postgres/postgres_storage.hpp"
#include "server/storage/sqlite/sqlite_storage.hpp"

namespace kvtest {

enum class Backend { sqlite, postgresql };

inline const char* backend_name(Backend b) {
    return b == Backend::sqlite ? "SQLite" : "PostgreSQL";
}

// The cluster's URL; "" when the variable is not set.
inline std::string postgres_base_url() {
    const char* v = std::getenv("KV_TEST_POSTGRES");
    return v ? v : "";
}

// The server's tests run twice: the second time (KV_SERVER_TEST_BACKEND=postgresql) their servers
// are on PostgreSQL. Tests that choose their back ends themselves run only the first time.
inline bool server_tests_on_postgres() {
    const char* b = std::getenv("KV_SERVER_TEST_BACKEND");
    return b && std::string_view(b) == "postgresql";
}

class TestDatabase {
  public:
    // nullptr when the back end is not at hand: PostgreSQL without KV_TEST_POSTGRES.
    static std::unique_ptr<TestDatabase> make(Backend b) {
        static std::atomic<int> n{0};
        std::random_device rd;
        const std::string tag =
            std::to_string(::getpid()) + "_" + std::to_string(n++) + "_" + std::to_string(rd() % 100000);
        std::unique_ptr<TestDatabase> db(new TestDatabase(b));
        if (b == Backend::sqlite) {
            db->dir_ = std::filesystem::temp_directory_path() / ("kv_db_" + tag);
            std::filesystem::create_directories(db->dir_);
            return db;
        }
        db->base_ = postgres_base_url();
        if (db->base_.empty()) return nullptr;
        db->schema_ = "t_" + tag;
        kvs::pg::Conn admin(db->base_);
        admin.exec(("CREATE SCHEMA " + db->schema_).c_str());
        return db;
    }

    ~TestDatabase() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
        if (schema_.empty()) return;
        try {
            kvs::pg::Conn admin(base_);
            admin.exec(("DROP SCHEMA " + schema_ + " CASCADE").c_str());
        } catch (const kvs::StorageError&) {
            // The cluster goes away with the test run anyway.
        }
    }

    Backend backend() const { return backend_; }

    // The URL that opens this schema (PostgreSQL only).
    std::string url() const {
        return base_ + (base_.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" +
               schema_;
    }

    std::unique_ptr<kvs::Storage> open(int connections = 4) const {
        if (backend_ == Backend::sqlite) return kvs::open_sqlite_storage(dir_ / "k.db", connections);
        return kvs::open_postgres_storage(url(), connections);
    }

    // Points a server at this database (a SQLite server keeps its file in the data folder).
    void configure(kvs::ServerConfig& cfg) const {
        if (backend_ == Backend::sqlite)
            cfg.data_dir = dir_;
        else
            cfg.database = url();
    }

    int schema_version() const {
        return version_sql("SELECT version FROM schema_version", "PRAGMA user_version");
    }
    void set_schema_version(int v) const {
        version_sql(("UPDATE schema_version SET version = " + std::to_string(v)).c_str(),
                    ("PRAGMA user_version = " + std::to_string(v)).c_str());
    }

  private:
    explicit TestDatabase(Backend b) : backend_(b) {}

    // Runs one statement of the back end's own and returns the first column of its first row (-1).
    int version_sql(const std::string& pg_sql, const std::string& sqlite_sql) const {
        if (backend_ == Backend::postgresql) {
            kvs::pg::Conn c(url());
            kvs::pg::Stmt s(c, pg_sql.c_str());
            return s.step() ? static_cast<int>(s.i64(0)) : -1;
        }
        const std::filesystem::path file = dir_ / "k.db";
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sqlite_sql.c_str(), -1, &st, nullptr);
        int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }

    Backend backend_;
    std::filesystem::path dir_;
    std::string base_;
    std::string schema_;
};

}  // namespace kvtest
