/*
 * Narrows a box query down to the list positions worth testing. build sorts the boxes of live
 * instances into a uniform grid and keeps oversized or non-finite ones on a loose list that every
 * finite query goes through. candidates joins the touched cells, the loose list and the positions
 * added since build; recheck moves an instance whose box has changed to the loose list. The
 * results are possible hits, so the exact test is still the caller's. Positions refer to the list
 * given to build, whose order must hold until the next build.
 */
#include "engine/core/collision_grid.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A box that spans more cells than this is tested against every query instead (a wall, the ground).
constexpr int kMostCellsPerBox = 16;
// Cells per placed box at most, so a few far-flung instances cannot make the grid huge.
constexpr double kCellsPerBox = 4;

// The far edges are checked too, as two finite values can add up to infinity.
bool finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h) &&
           std::isfinite(r.x + r.w) && std::isfinite(r.y + r.h);
}

}  // namespace

CollisionGrid::Cells CollisionGrid::cells_of(const Rect& box) const {
    auto cell = [&](double v, double origin, int count) {
        // Clamped while still a double, since a huge value would not fit an int. With cells of 32
        // from 0 and 5 columns, 70 falls in column 2, 500 in column 4 and -10 in column 0. Boxes
        // and queries outside the grid thus meet in its edge cells and are not missed.
        double c = std::floor((v - origin) / cell_);
        return int(std::clamp(c, 0.0, double(count - 1)));
    };
    return Cells{cell(box.x, x0_, cols_), cell(box.y, y0_, rows_), cell(box.x + box.w, x0_, cols_),
                 cell(box.y + box.h, y0_, rows_)};
}

void CollisionGrid::build(const std::vector<Instance*>& list) {
    placed_ = list.size();
    boxes_.assign(placed_, Rect{});
    place_.assign(placed_, Place::None);
    seen_.assign(placed_, 0);
    query_ = 0;
    loose_.clear();

    double x1 = 0, y1 = 0, size_sum = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < placed_; ++i) {
        const Instance* p = list[i];
        if (!p->alive()) continue;
        Rect b = p->bbox();
        // Stored even when empty, so recheck can notice an instance that gains a box later.
        boxes_[i] = b;
        if (b.empty()) continue;
        if (!finite(b)) {
            place_[i] = Place::Loose;
            loose_.push_back(i);
            continue;
        }
        place_[i] = Place::Grid;
        if (count == 0) x0_ = b.x, y0_ = b.y, x1 = b.x + b.w, y1 = b.y + b.h;
        x0_ = std::min(x0_, b.x), y0_ = std::min(y0_, b.y);
        x1 = std::max(x1, b.x + b.w), y1 = std::max(y1, b.y + b.h);
        size_sum += std::max(b.w, b.h);
        ++count;
    }
    cols_ = rows_ = 1;
    cell_ = 1;
    if (count > 0) {
        // Cells about the size of a box, unless that makes too many of them.
        cell_ = std::max(size_sum / double(count), 1e-9);
        // Four boxes of size 10 spread over 1000 by 1000 may use 4 * 4 + 64 = 80 cells. Size 10
        // would need 101 * 101, so the cell doubles to 160, which gives 7 * 7 = 49.
        const double most = kCellsPerBox * double(count) + 64, w = x1 - x0_, h = y1 - y0_;
        while ((std::floor(w / cell_) + 1) * (std::floor(h / cell_) + 1) > most) cell_ *= 2;
        cols_ = int(std::floor(w / cell_)) + 1;
        rows_ = int(std::floor(h / cell_)) + 1;
    }

    start_.assign(std::size_t(cols_) * std::size_t(rows_) + 1, 0);
    auto each_cell = [&](const Cells& c, auto&& fn) {
        for (int cy = c.y0; cy <= c.y1; ++cy)
            for (int cx = c.x0; cx <= c.x1; ++cx) fn(std::size_t(cy) * std::size_t(cols_) + std::size_t(cx));
    };
    for (std::size_t i = 0; i < placed_; ++i) {
        if (place_[i] != Place::Grid) continue;
        Cells c = cells_of(boxes_[i]);
        // A box over 4 by 4 cells stays in the grid, one over 3 by 6 becomes loose.
        if ((c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1) > kMostCellsPerBox) {
            place_[i] = Place::Loose;
            loose_.push_back(i);
            continue;
        }
        each_cell(c, [&](std::size_t k) { ++start_[k + 1]; });
    }
    // Turns counts into offsets: cells holding 2, 0 and 3 entries give 0, 2, 2, 5, and cell k owns
    // entries start_[k] up to start_[k + 1].
    for (std::size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
    entries_.assign(start_.back(), 0);
    // A separate write cursor for each cell, so start_ keeps the offsets that queries need.
    fill_.assign(start_.begin(), start_.end() - 1);
    // In list order, so each cell lists its instances in creation order.
    for (std::size_t i = 0; i < placed_; ++i)
        if (place_[i] == Place::Grid)
            each_cell(cells_of(boxes_[i]), [&](std::size_t k) { entries_[fill_[k]++] = i; });
}

void CollisionGrid::candidates(const Rect& box, std::size_t lo, std::size_t hi,
                               std::vector<std::size_t>& out) {
    out.clear();
    const std::size_t placed_hi = std::min(hi, placed_);
    if (!finite(box)) {
        // Nothing to place it by: everything in range is offered.
        for (std::size_t i = lo; i < hi; ++i) out.push_back(i);
        return;
    }
    // A position is marked with the number of the query that offered it, which saves clearing
    // seen_ each time. When the counter comes round to 0, old marks could match again, so they are
    // wiped.
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    auto offer = [&](std::size_t i) {
        if (i < lo || i >= placed_hi || seen_[i] == query_) return;
        seen_[i] = query_;
        out.push_back(i);
    };
    if (placed_ > 0) {
        Cells c = cells_of(box);
        for (int cy = c.y0; cy <= c.y1; ++cy)
            for (int cx = c.x0; cx <= c.x1; ++cx) {
                std::size_t k = std::size_t(cy) * std::size_t(cols_) + std::size_t(cx);
                // Entries that recheck made loose are still in their old cells; they are skipped
                // here and offered from the loose list.
                for (std::size_t e = start_[k]; e < start_[k + 1]; ++e)
                    if (place_[entries_[e]] == Place::Grid) offer(entries_[e]);
            }
    }
    for (std::size_t i : loose_) offer(i);
    // Cells and loose list yield positions out of order. Those added since build are all higher,
    // so appending them afterwards keeps the result ascending.
    std::sort(out.begin(), out.end());
    for (std::size_t i = std::max(lo, placed_); i < hi; ++i) out.push_back(i);
}

void CollisionGrid::recheck(const std::vector<Instance*>& list, const Instance& inst) {
    // The list is in creation order, so ids ascend along it.
    auto end = list.begin() + std::ptrdiff_t(placed_);
    auto it = std::lower_bound(list.begin(), end, inst.id(),
                               [](const Instance* p, int id) { return p->id() < id; });
    // An instance newer than the build is not found here and needs nothing, as candidates offers
    // it anyway.
    if (it == end || *it != &inst) return;
    const std::size_t pos = std::size_t(it - list.begin());
    if (place_[pos] == Place::Loose || !inst.alive() || inst.bbox() == boxes_[pos]) return;
    // Cheaper than a rebuild: the instance is offered to each query whose range covers it,
    // wherever it moves, until the next build places it again.
    place_[pos] = Place::Loose;
    loose_.push_back(pos);
}

}  // namespace eng
