/*
 * Takes a copy of a live SQLite database and puts it in place only once it is complete. The source
 * is opened, its pages are copied into a private file with .part added to the name of the target,
 * that copy is checked, flushed and finally renamed. Each stage runs only while no failure has
 * been recorded, and a failure after the .part file was created removes that file again.
 */
#include "server/storage/sqlite/sqlite_backup.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>

namespace kvs {

namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

// SQLite usually sets the handle even when opening fails, so the caller can read the error from
// it; null means that memory ran out.
Db open_db(const std::filesystem::path& file, int flags) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    return Db(db);
}

std::string message(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

}  // namespace

std::optional<std::string> backup_sqlite(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::exists(from, ec) || std::filesystem::file_size(from, ec) == 0)
        return "there is no database at " + from.string();
    // Without the create flag a mistyped data folder cannot make an empty database to copy.
    Db src = open_db(from, SQLITE_OPEN_READWRITE);
    if (!src || sqlite3_errcode(src.get()) != SQLITE_OK)
        return "cannot open " + from.string() + ": " + message(src.get());
    sqlite3_busy_timeout(src.get(), 5000);

    const std::filesystem::path part = to.string() + ".part";
    std::filesystem::remove(part, ec);
    // Created here with mode 0600, so the copy is private before the first page arrives.
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot create " + part.string();
    ::close(fd);
    std::optional<std::string> failure;
    {
        Db dst = open_db(part, SQLITE_OPEN_READWRITE);
        if (!dst || sqlite3_errcode(dst.get()) != SQLITE_OK) {
            failure = "cannot open " + part.string() + ": " + message(dst.get());
        } else {
            sqlite3_backup* b = sqlite3_backup_init(dst.get(), "main", src.get(), "main");
            if (!b) {
                failure = "cannot start the backup: " + message(dst.get());
            } else {
                // In one step: the copy is one snapshot, and in WAL mode it holds up no writer.
                int rc = sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
                if (rc != SQLITE_DONE) failure = "the backup failed: " + std::string(sqlite3_errstr(rc));
            }
            // Reached only after SQLITE_DONE; a busy or locked source is a failure, not a retry.
            if (!failure) {
                // The copy is a database of its own: no log beside it to lose.
                sqlite3_exec(dst.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(dst.get(), "PRAGMA quick_check", -1, &st, nullptr);
                const bool ok =
                    st && sqlite3_step(st) == SQLITE_ROW &&
                    std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
                sqlite3_finalize(st);
                if (!ok) failure = "the copy does not pass quick_check";
            }
        }
    }
    if (!failure) {
        // Flushed before the rename: in the other order a crash could leave the final name on
        // unwritten pages.
        fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        // Both names share a folder, so this replaces an older copy in one step.
        std::filesystem::rename(part, to, ec);
        if (ec) failure = "cannot move the copy to " + to.string() + ": " + ec.message();
    }
    if (failure) std::filesystem::remove(part, ec);
    return failure;
}

}  // namespace kvs
