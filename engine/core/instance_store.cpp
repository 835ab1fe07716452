/*
 * Keeps instances in one owning vector with rising ids, beside per-type lists of raw pointers that
 * are filled on first request. Destruction takes two steps: a flag and a pending count, then a
 * sweep that drops the flagged instances from the lists and the owner. Freezing only flips a flag,
 * so it never moves anything in either.
 */
#include "engine/core/instance_store.hpp"

#include <algorithm>

namespace eng {

Instance* InstanceStore::add(std::unique_ptr<Instance> inst) {
    Instance* p = inst.get();
    p->id_ = next_id_++;
    insts_.push_back(std::move(inst));
    // A list not built yet needs nothing here: its first request scans insts_ and finds the
    // newcomer there.
    for (auto& c : caches_)
        if (c.built && c.matches(p)) c.list.push_back(p);
    return p;
}

void InstanceStore::clear() {
    insts_.clear();
    // The built flags stay set, so later adds refill these emptied lists.
    for (auto& c : caches_) c.list.clear();
    destroyed_pending_ = 0;
}

void InstanceStore::discard(Instance* inst) {
    if (inst->destroyed_) return;
    inst->destroyed_ = true;
    ++destroyed_pending_;
}

void InstanceStore::free_destroyed() {
    if (destroyed_pending_ == 0) return;
    // The cached pointers must go first: the test reads destroyed_ through them, and the next
    // erase frees those instances.
    for (auto& c : caches_) std::erase_if(c.list, [](Instance* p) { return p->destroyed_; });
    std::erase_if(insts_, [](const std::unique_ptr<Instance>& p) { return p->destroyed_; });
    destroyed_pending_ = 0;
}

const std::vector<Instance*>& InstanceStore::type_list(int slot, bool (*matches)(const Instance*)) const {
    if (slot >= int(caches_.size())) caches_.resize(size_t(slot) + 1);
    TypeCache& c = caches_[size_t(slot)];
    if (!c.built) {
        c.built = true;
        c.matches = matches;
        for (const auto& p : insts_)
            if (matches(p.get())) c.list.push_back(p.get());
    }
    return c.list;
}

std::vector<Instance*> InstanceStore::active() const {
    std::vector<Instance*> out;
    for (const auto& p : insts_)
        if (p->active()) out.push_back(p.get());
    return out;
}

Instance* InstanceStore::find_any(int id) const {
    // The binary search relies on ids ascending: add appends rising ids and erase_if keeps the
    // order of what remains.
    auto it = std::lower_bound(insts_.begin(), insts_.end(), id,
                               [](const std::unique_ptr<Instance>& p, int v) { return p->id_ < v; });
    return it != insts_.end() && (*it)->id_ == id ? it->get() : nullptr;
}

Instance* InstanceStore::find(int id) const {
    Instance* p = find_any(id);
    return p && p->active() ? p : nullptr;
}

std::vector<int> InstanceStore::deactivate_all() {
    std::vector<int> ids;
    for (const auto& p : insts_) {
        if (!p->active()) continue;
        p->deactivated_ = true;
        ids.push_back(p->id_);
    }
    return ids;
}

void InstanceStore::deactivate(Instance* inst) {
    if (inst && inst->active()) inst->deactivated_ = true;
}

void InstanceStore::activate(int id) {
    Instance* p = find_any(id);
    // A destroyed instance can still be found by id until it is freed, so it is ruled out here.
    if (p && !p->destroyed_) p->deactivated_ = false;
}

void InstanceStore::activate_all() {
    for (const auto& p : insts_)
        if (!p->destroyed_) p->deactivated_ = false;
}

}  // namespace eng
