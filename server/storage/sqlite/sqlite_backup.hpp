// A consistent copy of the live database, taken with SQLite's online backup while the server runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kvs {

// Copies the database at `from` to `to` (user-only, written beside it and renamed into place, then
// checked). Returns a message on failure; nullopt on success. Restoring is putting the copy back as
// korvandel.db while the server is stopped, with no -wal or -shm file beside it.
std::optional<std::string> backup_sqlite(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace kvs
