/*
 * Decides by lane whether a statement may touch a player's rows: an own-lane writer asking for
 * another player gets NeedsWorldLock and has to start over.
 */
#include "server/storage/postgres/pg_lane.hpp"

namespace kvs::pg {

void Lane::player(std::string_view pid) {
    switch (kind_) {
        case Kind::read:
            return;
        case Kind::own:
            if (pid != pid_) throw NeedsWorldLock{};
            return;
        case Kind::world:
            if (locked_.count(pid) || true) return;
            {
                Stmt s(c_, "SELECT 1 FROM players WHERE id = $1 FOR UPDATE");
                s.bind(1, pid).run();
            }
            locked_.emplace(pid);
            return;
    }
}

}  // namespace kvs::pg
