// _cnStaticGridlike: the A* path search over the window and the smoothing of its points.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "static/static_gridlike.h"

namespace Ivra::Nira {

namespace {

// The search's working storage, flat over the storage's cells and kept per thread between searches.
// A cell's entries count only when its stamp is the current search's, so nothing leaks from one
// search into the next and no search clears the arrays.
struct cPathStorage {
    // g counts the steps from the start, f is the priority in the heap, and cameFrom is the index
    // of the cell before this one on the path.
    struct cEntry {
        double g, f;
        std::uint32_t cameFrom;
        std::uint32_t stamp;
        bool open, closed;
    };
    struct cOpen {
        double f;
        std::uint32_t cell;
        // Lets std::greater order the heap with the smallest f in front; the standard heap
        // functions would otherwise put the largest there.
        bool operator>(const cOpen& b) const { return f > b.f; }
    };

    std::vector<cEntry> entries;
    std::vector<cOpen> heap;
    std::uint32_t stamp = 0;

    // Has to run before each search. Entries only grow, and fresh ones carry stamp 0, which is
    // never a current stamp, so they count as unused.
    void begin(std::size_t cells) {
        if (entries.size() < cells)
            entries.resize(cells, cEntry{0, 0, 0, 0, false, false});
        heap.clear();
        // When the 32-bit counter wraps to 0, old stamps could match again. They are all cleared
        // and counting restarts at 1.
        if (++stamp == 0) {
            for (auto& e : entries)
                e.stamp = 0;
            stamp = 1;
        }
    }
    // Resets a leftover entry on first use. The returned reference stays valid through a search,
    // because only begin resizes the entries.
    cEntry& at(std::uint32_t cell) {
        cEntry& e = entries[cell];
        if (e.stamp != stamp)
            e = cEntry{0, 0, 0, stamp, false, false};
        return e;
    }
    void push(std::uint32_t cell, double f) {
        heap.push_back({f, cell});
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
    // The heap must not be empty. pop_heap moves the smallest element to the back, where it is
    // read and removed.
    std::uint32_t pop() {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const std::uint32_t cell = heap.back().cell;
        heap.pop_back();
        return cell;
    }
};

// One search per thread at a time: is_move_blocked and get_move_cost are called during a search
// and must not start another, which would clear this heap.
thread_local cPathStorage path_storage;

long long manhattan(const tCell& a, const tCell& b) { return std::llabs(a.x - b.x) + std::llabs(a.y - b.y); }

// Cell (3, 2) gives (3.5, 2.5), which cell_of turns back into (3, 2).
cVector2D<double> centre(const tCell& c) { return {double(c.x) + 0.5, double(c.y) + 0.5}; }

}  // namespace

tStaticPath _cnStaticGridlike::find_path(const cVector2D<double>& from, const cVector2D<double>& to) {
    return find_cell_path(cell_of(from), cell_of(to), 1);
}

// Both ends are first pulled into the window, so a target outside it leads to the nearest cell
// inside. The path is empty when the window is empty, the goal is blocked or no way is found; if
// both ends share a cell it has one point.
tStaticPath _cnStaticGridlike::find_cell_path(const tCell& from, const tCell& to, std::uint8_t smoothing) {
    const tCell& extent = get_window_extent();
    if (extent.x <= 0 || extent.y <= 0)
        return {};
    const tCell start = clamp_cell(from), goal = clamp_cell(to);
    if (is_move_blocked(goal, goal, {0, 0}, 0, 0))
        return {};
    cPathStorage& s = path_storage;
    // Sized by the storage and not the window, because cell_index counts over the storage.
    s.begin(std::size_t(get_size().x) * std::size_t(get_size().y));
    const std::uint32_t start_index = cell_index(start), goal_index = cell_index(goal);
    {
        auto& e = s.at(start_index);
        e.g = 0;
        e.f = double(manhattan(start, goal));
        e.open = true;
        e.cameFrom = start_index;
        s.push(start_index, e.f);
    }
    while (!s.heap.empty()) {
        const std::uint32_t current = s.pop();
        auto& here = s.at(current);
        // A cell whose f improved after it was queued sits in the heap more than once.
        if (here.closed)
            continue;
        // Tested when the cell is taken from the heap, not when it is queued, so a better way
        // found in between is still used.
        if (current == goal_index) {
            tStaticPath points;
            // Follows cameFrom back from the goal; adding at the front leaves the points in order
            // from start to goal.
            for (std::uint32_t c = goal_index;; c = s.at(c).cameFrom) {
                points.push_front(centre(cell_from_index(c)));
                if (c == start_index)
                    break;
            }
            if (smoothing != 0)
                smooth_path(points, smoothing);
            return points;
        }
        here.open = false;
        here.closed = true;
        const tCell cell = cell_from_index(current);
        // Each move counts as one step, whatever get_move_cost says.
        const double t = here.g + 1;
        tCell next[4];
        const int count = neighbours(cell, next);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t index = cell_index(next[i]);
            auto& e = s.at(index);
            if (e.closed || is_move_blocked(cell, next[i], {double(next[i].x - cell.x), double(next[i].y - cell.y)},
                                            0, 0))
                continue;
            // On equal steps the earlier predecessor stays.
            if (e.open && e.g <= t)
                continue;
            e.cameFrom = current;
            e.g = t;
            // The move cost scales the estimated distance and is not added to g, so it steers the
            // order of the search. With 3 cells to go and t = 4, a cost of 1 gives 7 and a cost of
            // 2 gives 10, which is tried later.
            e.f = get_move_cost(cell, next[i]) * double(manhattan(next[i], to)) + t;
            e.open = true;
            s.push(index, e.f);
        }
    }
    return {};
}

bool _cnStaticGridlike::_clear_line(const cVector2D<double>& a, const cVector2D<double>& b) const {
    const cVector2D<double> d = b - a;
    const double length = d.magnitude();
    // Points that coincide have nothing between them, and the division by length below would fail.
    if (!(length > 0))
        return true;
    // The ray runs slightly past b because raycast reports only hits short of its full length.
    return !raycast(a, d / length, length + double(1e-5f), 0).hit;
}

void _cnStaticGridlike::smooth_path(tStaticPath& points, std::uint8_t smoothing) const {
    if (smoothing != 1 && smoothing != 2)
        return;
    std::vector<cVector2D<double>> p(points.begin(), points.end());
    if (smoothing == 2 ? p.size() <= 2 : p.size() < 3)
        return;
    // The size is read again each round because points are erased. It is unsigned, so the check
    // for at least 2 must come before the subtraction.
    for (std::size_t i = 0; p.size() >= 2 && i < p.size() - 2; ++i) {
        const std::size_t lowest = smoothing == 2 ? i + 1 : i + 2;
        // Tries the farthest point first, so the longest shortcut is taken. lowest is at least 1,
        // which keeps the unsigned j from running below zero.
        for (std::size_t j = p.size() - 2; j >= lowest; --j) {
            if (smoothing == 1) {
                const cVector2D<double> a = p[i + 1] - p[i], b = p[j + 1] - p[i];
                if (!(a.dot(b) == 0 && (std::fabs(b.x) < 1e-5 || std::fabs(b.y) < 1e-5)))
                    continue;
            }
            if (_clear_line(p[i], p[j + 1])) {
                // Removes the points between the two ends: with i = 0 and j = 3, points 1 to 3 go
                // and point 4 follows point 0. The indices are stale after that, hence the break.
                p.erase(p.begin() + std::ptrdiff_t(i + 1), p.begin() + std::ptrdiff_t(j + 1));
                break;
            }
        }
    }
    points.assign(p.begin(), p.end());
}

}  // namespace Ivra::Nira
