// Which locks a PostgreSQL transaction's writer runs under, asked by each statement before it runs.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "server/storage/postgres/pg_statement.hpp"

namespace kvs::pg {

// A writer in the own lane reached past its player's rows: it runs again from the start under the
// world lock.
struct NeedsWorldLock {};

class Lane {
  public:
    enum class Kind {
        read,   // a snapshot: nothing is locked
        world,  // the world lock is held; each player's rows are locked as they are met
        own,    // only `pid`'s row is locked, before the writer ran
    };

    Lane(Conn& c, Kind kind, std::string pid = {}) : c_(c), kind_(kind), pid_(std::move(pid)) {}

    // Rows every player shares, or counters across players: the world lock's.
    void world() const {
        if (kind_ == Kind::own) throw NeedsWorldLock{};
    }
    // One player's record, villages and pending counts: whoever writes them holds the player's row,
    // so an own-lane writer of that player and a world-lane writer never interleave on them.
    void player(std::string_view pid);

  private:
    Conn& c_;
    Kind kind_;
    std::string pid_;
    std::set<std::string, std::less<>> locked_;
};

}  // namespace kvs::pg
