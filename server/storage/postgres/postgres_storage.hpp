// The PostgreSQL back end, for several server processes on one database: numbered migrations,
// prepared statements with bound parameters, a connection pool, writers taking turns on one lock.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "server/storage/storage.hpp"

namespace kvs {

// Why `url` cannot be used (not a postgresql:// URL, or one that holds a password); nullopt when it
// can.
std::optional<std::string> postgres_url_problem(const std::string& url);

// Connects, brings the schema up to date and keeps up to `connections` connections open. Throws
// StorageError when the URL is refused, the database cannot be reached, its schema is newer than
// this build or cannot be made.
std::unique_ptr<Storage> open_postgres_storage(const std::string& url, int connections = 8);

// The schema version this build migrates to.
int postgres_schema_version();

}  // namespace kvs
