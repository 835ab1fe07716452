// The collision phase's broad phase for one type: the boxes of the type's instances worked out once and
// kept in a uniform grid, so an instance is tested only against those near it, in type-list order.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/instance.hpp"
#include "engine/core/types.hpp"

namespace eng {

class CollisionGrid {
  public:
    // Places the boxes of list's instances as they stand now. The list may grow at its end while the grid
    // is in use (those are offered to every query, unplaced) but must not lose any.
    void build(const std::vector<Instance*>& list);

    // Positions in [lo, hi) of list, ascending, of the instances whose box may overlap box: every one
    // that does is among them.
    void candidates(const Rect& box, std::size_t lo, std::size_t hi, std::vector<std::size_t>& out);

    // The box of the instance at that position, as placed when it has not changed since.
    Rect box(const std::vector<Instance*>& list, std::size_t pos) const {
        return pos < placed_ && place_[pos] == Place::Grid ? boxes_[pos] : list[pos]->bbox();
    }

    // A collision handler ran with this instance as one of its pair and may have moved it, resized it or
    // changed its sprite: when its box is no longer the one placed, it is offered to every query.
    void recheck(const std::vector<Instance*>& list, const Instance& inst);

  private:
    enum class Place : unsigned char { None, Grid, Loose };
    struct Cells {
        int x0, y0, x1, y1;
    };
    Cells cells_of(const Rect& box) const;

    std::size_t placed_ = 0;          // list positions below this were there at build
    std::vector<Rect> boxes_;         // as placed
    std::vector<Place> place_;        // None: destroyed or without a box at build
    std::vector<std::size_t> loose_;  // offered to every query: too big for the grid, odd, or changed
    std::vector<unsigned> seen_;      // the query that last offered each position
    unsigned query_ = 0;
    double x0_ = 0, y0_ = 0, cell_ = 1;
    int cols_ = 1, rows_ = 1;
    std::vector<std::size_t> start_;  // per cell, into entries_; one more than there are cells
    std::vector<std::size_t> entries_;
    std::vector<std::size_t> fill_;
};

}  // namespace eng
