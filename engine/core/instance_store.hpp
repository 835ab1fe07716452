// InstanceStore: every instance of a game in creation order, a list per queried type, the queries over
// them, and deactivation. Destroyed instances stay in the lists (skipped by every query) until freed at the
// end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/instance.hpp"

namespace eng {

class InstanceStore {
  public:
    InstanceStore() = default;
    InstanceStore(const InstanceStore&) = delete;
    InstanceStore& operator=(const InstanceStore&) = delete;

    // Takes the new instance in at the end with the next id; its create handler is the caller's to run.
    Instance* add(std::unique_ptr<Instance> inst);
    // Everything goes, frozen and destroyed ones included, without events.
    void clear();
    // A destroy() happened: its instance is freed by free_destroyed.
    void note_destroyed() { ++destroyed_pending_; }
    // Marks an instance destroyed without its destroy event.
    void discard(Instance* inst);
    void free_destroyed();

    // All of them, in creation order, for the frame's phases (check active() before an event).
    size_t size() const { return insts_.size(); }
    Instance* at(size_t i) const { return insts_[i].get(); }

    // Queries: active instances only; a type includes its subclasses.
    template <class T>
    T* first() const;
    template <class T>
    std::vector<T*> all() const;
    template <class T>
    int count() const;
    template <class T>
    T* at_point(double px, double py) const;  // first whose box holds the point
    template <class T>
    T* exactly_at(double px, double py) const;  // first standing exactly on the point
    template <class T>
    T* nearest(double px, double py) const;  // by distance of positions
    // First T other than self whose box meets self's box moved to (px, py).
    template <class T>
    T* place_meeting(const Instance& self, double px, double py) const;
    std::vector<Instance*> active() const;  // creation order
    Instance* find(int id) const;           // active one by id

    // Every instance of a type made and not yet freed, frozen and destroyed ones included, in creation
    // order. Built on the first call for that type and kept up to date from then on.
    template <class T>
    const std::vector<Instance*>& type_list() const {
        return type_list(detail::type_slot<T>(), &detail::is_a<T>);
    }
    const std::vector<Instance*>& type_list(int slot, bool (*matches)(const Instance*)) const;

    // Deactivation: frozen instances get no events and are invisible to queries.
    std::vector<int> deactivate_all();  // ids of those deactivated, in creation order
    void deactivate(Instance* inst);
    void activate(int id);
    void activate_all();  // every frozen one not destroyed

  private:
    Instance* find_any(int id) const;  // frozen and destroyed ones too
    struct TypeCache {
        bool built = false;
        bool (*matches)(const Instance*) = nullptr;
        std::vector<Instance*> list;
    };
    std::vector<std::unique_ptr<Instance>> insts_;  // creation order, so ids ascend
    mutable std::vector<TypeCache> caches_;
    int next_id_ = 100000;
    int destroyed_pending_ = 0;
};

// ---- templates

template <class T>
T* InstanceStore::first() const {
    for (Instance* p : type_list<T>())
        if (p->active()) return static_cast<T*>(p);
    return nullptr;
}

template <class T>
std::vector<T*> InstanceStore::all() const {
    std::vector<T*> out;
    for (Instance* p : type_list<T>())
        if (p->active()) out.push_back(static_cast<T*>(p));
    return out;
}

template <class T>
int InstanceStore::count() const {
    int n = 0;
    for (Instance* p : type_list<T>())
        if (p->active()) ++n;
    return n;
}

template <class T>
T* InstanceStore::at_point(double px, double py) const {
    for (Instance* p : type_list<T>())
        if (p->active() && p->bbox().contains(px, py)) return static_cast<T*>(p);
    return nullptr;
}

template <class T>
T* InstanceStore::exactly_at(double px, double py) const {
    for (Instance* p : type_list<T>())
        if (p->active() && p->x == px && p->y == py) return static_cast<T*>(p);
    return nullptr;
}

template <class T>
T* InstanceStore::nearest(double px, double py) const {
    T* best = nullptr;
    double bd = 0;
    for (Instance* p : type_list<T>()) {
        if (!p->active()) continue;
        double dx = p->x - px, dy = p->y - py, d = dx * dx + dy * dy;
        if (!best || d < bd) best = static_cast<T*>(p), bd = d;
    }
    return best;
}

template <class T>
T* InstanceStore::place_meeting(const Instance& self, double px, double py) const {
    Rect box = self.bbox_at(px, py);
    if (box.empty()) return nullptr;
    for (Instance* p : type_list<T>())
        if (p != &self && p->active() && box.overlaps(p->bbox())) return static_cast<T*>(p);
    return nullptr;
}

}  // namespace eng
