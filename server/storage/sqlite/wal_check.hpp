// Reads a SQLite write-ahead log before SQLite does: SQLite drops a log, or its tail, whose checksums
// fail without a word, and with it transactions that were acknowledged.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kvs {

// A message naming the damage when the log at `wal` would lose committed frames; nullopt when it
// is missing, empty, or sound (a torn, uncommitted last transaction counts as sound).
std::optional<std::string> damaged_wal(const std::filesystem::path& wal);

}  // namespace kvs
