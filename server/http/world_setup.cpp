/*
 * Fills an empty database with the world, or checks the slots of one already filled. A first read
 * decides which; the fill then puts slots, houses, castles and rally points in one write.
 */
#include "server/http/world_setup.hpp"

#include <stdexcept>

#include "server/rules/world_layout.hpp"
#include "server/rules/world_rules.hpp"

namespace kvs {

void ensure_world(Storage& storage, std::int64_t now_ms) {
    const std::vector<SlotRecord> layout = lay_out_slots();
    bool laid = false;
    storage.read([&](StorageTx& tx) { laid = !tx.slots().empty(); });
    if (laid) {
        std::vector<SlotRecord> stored;
        storage.read([&](StorageTx& tx) { stored = tx.slots(); });
        // Vector equality compares order too, so the slots must be read back in the order they
        // were laid out.
        if (stored != layout) throw std::runtime_error("the stored world map is not the server's layout");
        return;
    }
    storage.write([&](StorageTx& tx) {
        // Looked at again because the first read and this write are separate transactions.
        if (!tx.slots().empty()) return false;  // another server got there first
        for (const SlotRecord& s : layout) tx.put_slot(s);
        for (int r = 1; r <= kRegions; ++r) {
            tx.put_house(full_house(r, now_ms));
            tx.put_castle({r, now_ms});
        }
        for (int n = 1; n <= kRallyPoints; ++n) {
            RallyPointRecord rp;
            rp.n = n;
            Point p = rally_point_point(n);
            rp.x = p.x;
            rp.y = p.y;
            tx.put_rally_point(rp);
        }
        return true;
    });
}

}  // namespace kvs
