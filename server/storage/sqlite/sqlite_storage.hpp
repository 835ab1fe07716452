// The embedded SQLite back end: WAL mode, a busy time-out, numbered migrations, prepared statements.
#pragma once

#include <filesystem>
#include <memory>

#include "server/storage/storage.hpp"

namespace kvs {

// Opens (creating when missing) the database file and brings its schema up to date, with
// `connections` connections ready (more are opened when more threads ask at once). A commit is in
// the write-ahead log when it returns, so it survives the process being killed; with sync_commits
// it is also on the disk (synchronous=FULL), so it survives a power cut, at the cost of one disk
// flush a commit. Throws StorageError when the file cannot be opened or migrated.
std::unique_ptr<Storage> open_sqlite_storage(const std::filesystem::path& file, int connections = 4,
                                             bool sync_commits = false);

// The schema version this build migrates to.
int sqlite_schema_version();

}  // namespace kvs
