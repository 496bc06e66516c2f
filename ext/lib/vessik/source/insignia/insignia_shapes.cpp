// The insignia shape rasterisers: rings, petals, spokes, stars, star polygons and bars, each
// deciding per cell of a 256 x 256 pattern grid (a smaller canvas's whole grid) whether it lies
// inside.
#include <algorithm>
#include <cmath>
#include <vector>

#include "insignia/insignia_canvas.h"

namespace Ivra::Vessik {

namespace {

// The single-precision pi, also doubled and halved, as the shapes measure with it.
constexpr float kShapePi = 3.14159274f;
constexpr float kShapeTwoPi = 6.28318548f;
constexpr float kShapeHalfPi = 1.57079637f;
// Four cells to a pixel on a canvas of 64, so shapes multiply their pixel measures by 4, and cell
// 128 is the middle, pixel 32.
constexpr int kShapeCells = 256;
constexpr int kShapeCentre = 128;

struct tShapePoint {
    float x = 0, y = 0;
};

// The corners and unit directions of a star polygon's m edges, vertex 0 straight up.
struct tShapeEdges {
    std::vector<tShapePoint> start;
    std::vector<tShapePoint> direction;
    // One length serves the whole polygon, because the corners are evenly spaced and each edge
    // spans the same number of them.
    float length = 0;
};

// Edge i joins corner i to corner i + step + 1, in cells. With m = 5, step 0 gives the sides of a
// pentagon and step 1 joins 0 to 2, 1 to 3 and so on: a five-pointed star.
tShapeEdges shape_polygon_edges(int m, float radius, int step) {
    tShapeEdges edges;
    edges.start.resize(m);
    edges.direction.resize(m);
    for (int i = 0; i < m; ++i) {
        // The quarter turn back puts corner 0 at the top. With y growing downward the corners then
        // run clockwise, while _angle_at counts counter-clockwise.
        const float t0 = static_cast<float>(i) * kShapeTwoPi / static_cast<float>(m) - kShapeHalfPi;
        const float t1 = static_cast<float>(i + step + 1) * kShapeTwoPi / static_cast<float>(m) - kShapeHalfPi;
        const tShapePoint p{std::cos(t0) * 4 * radius + kShapeCentre, std::sin(t0) * 4 * radius + kShapeCentre};
        const tShapePoint q{std::cos(t1) * 4 * radius + kShapeCentre, std::sin(t1) * 4 * radius + kShapeCentre};
        const float dx = q.x - p.x, dy = q.y - p.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        edges.start[i] = p;
        // An edge without length gets a zero direction in place of a division by zero.
        edges.direction[i] = length > 0 ? tShapePoint{dx / length, dy / length} : tShapePoint{};
        if (i == 0) edges.length = length;
    }
    return edges;
}

float shape_min3(float a, float b, float c) { return std::min(a, std::min(b, c)); }

// (4 * radius) squared in unsigned 32-bit arithmetic, which wraps instead of overflowing.
unsigned shape_square_of_cells(long long radius) {
    const unsigned cells = 4u * static_cast<unsigned>(radius);
    return cells * cells;
}

// Truncation toward zero; a NaN or a far value (from degenerate parameters) cannot overflow the cast.
int shape_truncate(float v) {
    // Negated on purpose: a comparison with NaN is false, so NaN takes this return as well.
    if (!(std::fabs(v) < 1e9f)) return 0;
    return static_cast<int>(v);
}

// Visits every cell of the first `side` rows and columns whose squared distance from the
// centre, as a T, lies in low..high.
template <typename T, typename Visit>
void shape_each_cell_between(int side, T low, T high, Visit visit) {
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int dx = x - kShapeCentre, dy = y - kShapeCentre;
            const T r2 = static_cast<T>(dx * dx + dy * dy);
            // Both limits are included, so two rings that share a radius share the cells exactly
            // on it; a low above high visits nothing.
            if (r2 >= low && r2 <= high) visit(x, y, r2);
        }
}

}  // namespace

// Degrees counter-clockwise from straight up: left is 90, down 180, right 270. The cell one up and
// one left of the centre gives atan(1) = 45; one up and one right gives -45, which becomes 315.
float cInsigniaCanvas::_angle_at(int x, int y) {
    const float fx = static_cast<float>(x - kShapeCentre), fy = static_cast<float>(y - kShapeCentre);
    // The centre's own row would divide by zero; the centre cell itself counts as 90.
    if (fy == 0) return fx > 0 ? 270.0f : 90.0f;
    float a = std::atan(fx / fy);
    if (fy > 0) a += kShapePi;
    if (a < 0) a += kShapeTwoPi;
    // + 0 turns the -0 straight up into 0.
    return a * 180.0f / kShapePi + 0.0f;
}

float cInsigniaCanvas::_twisted_angle(int x, int y, float radius, std::int16_t twist, bool proportional) {
    const float a = _angle_at(x, y);
    // The added angle grows with the cube of the radius and reaches the full twist at 128 cells: a
    // twist of 90 adds 90 / 8 = 11.25 degrees at radius 64. The proportional form also scales it
    // by the cell's own angle in radians. The sum is not brought back into 0 to 360, so the caller
    // has to fold the sectors.
    const float q = (radius / 128) * (radius / 128);
    if (!proportional) return a + (q * twist * radius * 2 / 256);
    return a + (q * radius * twist * 2) * (a * kShapePi / 180) / 256;
}

// Divides by the symmetry, so the sector shapes return early when it is not positive. Sector m
// gives 360, not 0.
int cInsigniaCanvas::_sector_angle(int k) const { return (k * 360) / _symmetry; }

// A canvas smaller than 64 has a grid smaller than the shapes' 256 cells: the cells past its
// side would be dropped by _mark, so they are not visited.
int cInsigniaCanvas::_shape_side() const { return std::clamp(4 * static_cast<int>(_size), 0, kShapeCells); }

void cInsigniaCanvas::fill_ring_arc(bool erase, tPatternGrid& grid, int inner, int outer, std::int16_t from,
                                    std::int16_t to) const {
    const unsigned low = shape_square_of_cells(inner), high = shape_square_of_cells(outer);
    shape_each_cell_between(_shape_side(), low, high, [&](int x, int y, unsigned) {
        const float a = _angle_at(x, y);
        // The range does not wrap: an arc across straight up cannot be asked for with from above
        // to, which draws nothing.
        if (from <= a && a <= to) _mark(grid, x, y, erase);
    });
}

void cInsigniaCanvas::fill_petals(bool erase, tPatternGrid& grid, float width, std::uint32_t radius,
                                  std::int16_t first, std::int16_t count, std::int16_t inset, bool rounded) const {
    const int m = _symmetry;
    if (m <= 0) return;
    const float ring = 4.0f * static_cast<float>(radius);
    const float low = (ring - 4 * width) * (ring - 4 * width), high = (ring + 4 * width) * (ring + 4 * width);
    shape_each_cell_between(_shape_side(), low, high, [&](int x, int y, float r2) {
        const float r = std::sqrt(r2);
        const float a = _angle_at(x, y);
        // Not reduced modulo m: the cells just below 360 belong to sector m.
        const auto k = static_cast<std::int16_t>(shape_truncate(m * a / 360 + 0.5f));
        // With m = 6 a cell at 355 degrees has k = 6, so sectors 0 to 5 leave out the half of the
        // top petal just below 360; a count of 7 from sector 0 includes it.
        if (k < first || k >= first + count) return;
        const float c = static_cast<float>(_sector_angle(k));
        // Three distances, so that a centre at 0 or 360 is near cells on either side of straight
        // up.
        const float d = shape_min3(std::fabs(a - c), std::fabs(a - 360 - c), std::fabs(a + 360 - c));
        const float arc = d / 360 * kShapeTwoPi * r;
        // Half the sector's arc length at this radius, less the inset at each end. For m = 6 at
        // 112 cells that is about 58.6, and an inset of 2 pixels leaves 50.6. Near the centre it
        // can turn negative, and the next test then drops the cell.
        const float half = 0.5f / m * kShapePi * 2 * r - 4.0f * inset;
        if (half < arc) return;
        float w = 4 * width;
        if (rounded && arc > half - w) {
            // Over the last w cells of the petal u goes from 0 to 1, and the half-thickness
            // follows a quarter circle down to nothing.
            const float u = 1 - (half - arc) / w;
            w = std::sqrt(1 - u * u) * w;
        } else if (!rounded) {
            // Without rounding, a cosine thins the petal from full thickness in its middle to zero
            // at its ends.
            w = (std::cos(arc * kShapePi / half) / 2 + 0.5f) * w;
        }
        if (w >= std::fabs(r - ring)) _mark(grid, x, y, erase);
    });
}

namespace {

// How far from its middle line a spoke reaches at radius r (cells), t of the way out: the
// half-width with its rounded or tapered ends, plus the swelling of the nearest bead.
float shape_spoke_reach(const cInsigniaCanvas::SpokeParams& s, float r, float t) {
    const float inner = 4.0f * static_cast<float>(s.inner), outer = 4.0f * static_cast<float>(s.outer);
    float w = 4 * s.width;
    // The first branch that matches wins, so the outer end has priority where the ends overlap.
    // The caller visits radii between inner and outer, which keeps u within 0 to 1 for the roots.
    // Ends that are not rounded taper in a straight line from the half-way point: t = 0.75 leaves
    // half the width.
    if (s.rounded_outer && r > outer - w) {
        const float u = 1 - (outer - r) / w;
        w = std::sqrt(1 - u * u) * w;
    } else if (!s.rounded_outer && t > 0.5f) {
        w = (1 - t) * 2 * w;
    } else if (s.rounded_inner && inner + 2 * w > r) {
        const float u = 1 - (r - inner) / (2 * w);
        w = std::sqrt(1 - u * u) * w;
    } else if (!s.rounded_inner && t < 0.5f) {
        w = t * 2 * w;
    }
    // The nearest bead, limited to 1..beads (0 when there are none).
    const auto nearest = static_cast<std::int16_t>(shape_truncate((s.beads + 1) * t + 0.5f));
    // The minimum is taken last so that zero beads give 0 and not 1. Three beads sit at t = 0.25,
    // 0.5 and 0.75; for t = 0.6 the nearest is 2, and e is 0.1.
    const std::int16_t b = std::min<std::int16_t>(std::max<std::int16_t>(nearest, 1), s.beads);
    const float e = std::fabs(t - static_cast<float>(b) / static_cast<float>(s.beads + 1));
    // A bead adds most at its middle and falls off quickly: with size 8 and three beads it adds 32
    // / 0.8 = 40 cells at e = 0 and 32 / 3.2 = 10 at e = 0.1.
    return 4 * s.bead_size / (8.0f * s.beads * e + 0.8f) + w;
}

}  // namespace

void cInsigniaCanvas::fill_spokes(const SpokeParams& s) const {
    const int m = _symmetry;
    if (m <= 0) return;
    const float inner = 4.0f * static_cast<float>(s.inner), outer = 4.0f * static_cast<float>(s.outer);
    const unsigned low = shape_square_of_cells(s.inner), high = shape_square_of_cells(s.outer);
    shape_each_cell_between(_shape_side(), low, high, [&](int x, int y, unsigned r2) {
        const float r = std::sqrt(static_cast<float>(r2));
        const float t = (r - inner) / (outer - inner);
        const float a = _twisted_angle(x, y, r, s.twist, s.half);
        // Each cell is tested against its own sector and the two beside it; the reach is the
        // same for all three, worked out when a sector is drawn at all.
        float reach = 0;
        bool reach_known = false;
        const int kc = shape_truncate(m * a / 360 + 0.5f);
        for (int k = kc - 1; k <= kc + 1; ++k) {
            // The twist can carry the angle outside 0 to 360, so k may be negative or above m;
            // both remainders are needed to fold it. With m = 6, -1 becomes 5 and 6 becomes 0.
            const int o = ((k + m) % m + m) % m;
            // Tests k before folding, so a half figure stops after sector m / 2 and does not
            // continue round the circle.
            if (s.half && k > m / 2) continue;
            if (o < s.first || o >= s.first + s.count) continue;
            if (!reach_known) {
                reach = shape_spoke_reach(s, r, t);
                reach_known = true;
            }
            const float c = static_cast<float>(_sector_angle(o));
            // The second distance lets sector 0 reach across straight up: a cell at 355 degrees is
            // 5 away from it.
            const float arc = std::min(std::fabs(a - c), std::fabs(a - 360 - c)) / 360 * kShapeTwoPi * r;
            if (reach > arc) {
                _mark(*s.grid, x, y, s.erase);
                // Leaves the visitor for this cell, not fill_spokes; one matching sector is
                // enough.
                return;
            }
        }
    });
}

void cInsigniaCanvas::fill_star(bool erase, tPatternGrid& grid, float base, float edge, float peak,
                                std::int16_t first, std::int16_t count, std::int16_t profile) const {
    const int m = _symmetry;
    if (m <= 0) return;
    // Cells inside the base radius are not visited, so a star changes a band around the centre and
    // leaves the middle as it was.
    const float low = (4 * base) * (4 * base), high = (4 * base + 4 * peak) * (4 * base + 4 * peak);
    shape_each_cell_between(_shape_side(), low, high, [&](int x, int y, float r2) {
        const float r = std::sqrt(r2);
        const float a = _angle_at(x, y);
        const int k = shape_truncate(m * a / 360 + 0.5f);
        // Folded by m, unlike in fill_petals, so the top point is whole: with m = 6 a cell at 355
        // degrees has k = 6 and counts as sector 0.
        if (k % m < first || k % m >= first + count) return;
        const float c = static_cast<float>(_sector_angle(k));
        const float d = std::min(std::fabs(a - c), std::fabs(a - 360 - c));
        // 0 on the sector's middle line and just under 1 at its border, where 0.5 / 0.505 is 0.99.
        // The clamp keeps the root of profile 2 real.
        const float u = std::clamp((d / 360 * kShapeTwoPi * r) / (0.505f / m * kShapePi * 2 * r), 0.0f, 1.0f);
        // Profile 0 rises in a straight line from edge at the sector's middle to peak at its
        // border. Profile 1 has a sharp spike in the middle, already halfway down to edge at u =
        // 0.1, and profile 2 a rounded lobe. Other values keep the plain edge height.
        float reach = 4 * edge;
        if (profile == 0)
            reach = (peak * u + edge * (1 - u)) * 4;
        else if (profile == 1)
            reach = 4 * edge + 4 * (peak - edge) / (10 * u + 1);
        else if (profile == 2)
            reach = 4 * edge + 4 * (peak - edge) * std::sqrt(1 - u * u);
        if (r <= 4 * base + reach) _mark(grid, x, y, erase);
    });
}

void cInsigniaCanvas::fill_polygon_edges(int erase, tPatternGrid& grid, float radius, float half_width,
                                         std::int16_t step) const {
    const int m = _symmetry;
    if (m <= 0) return;
    const tShapeEdges edges = shape_polygon_edges(m, radius, step);
    const tShapePoint* start = edges.start.data();
    const tShapePoint* direction = edges.direction.data();
    const float reach = (4 * half_width) * (4 * half_width);
    // Reads just the low byte of erase, here and in fill_polygon_regions, so a value such as 256
    // draws.
    const bool clear = (erase & 0xff) != 0;
    const int side = _shape_side();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int i = 0; i < m; ++i) {
                const tShapePoint &p = start[i], &d = direction[i];
                // t is how far along the edge the cell's foot point lies. Cells before the start
                // or past the end are dropped, which gives the strokes square ends.
                const float t = (x - p.x) * d.x + (y - p.y) * d.y;
                if (t < 0 || t > edges.length) continue;
                const float fx = x - (p.x + d.x * t), fy = y - (p.y + d.y * t);
                if (reach > fx * fx + fy * fy) {
                    _mark(grid, x, y, clear);
                    // One close edge settles the cell, so the remaining ones are skipped.
                    break;
                }
            }
}

// Counts for each cell the edges that have it on the centre's side, and marks the cell if the mask
// has the bit of that count. Bit 0 stands for depth 1, so a mask of 32 picks depth 6: the inside
// of a hexagon, for example.
void cInsigniaCanvas::fill_polygon_regions(int erase, tPatternGrid& grid, float radius, std::int16_t step,
                                           std::int16_t depth_mask) const {
    const int m = _symmetry;
    if (m <= 0) return;
    const tShapeEdges edges = shape_polygon_edges(m, radius, step);
    const tShapePoint* start = edges.start.data();
    const tShapePoint* direction = edges.direction.data();
    const bool clear = (erase & 0xff) != 0;
    const auto mask = static_cast<std::uint16_t>(depth_mask);
    const int side = _shape_side();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int depth = 0;
            for (int i = 0; i < m; ++i) {
                const tShapePoint &p = start[i], &d = direction[i];
                // No check against the ends as in fill_polygon_edges: each edge counts as an
                // endless line that divides the grid in two.
                const float t = (x - p.x) * d.x + (y - p.y) * d.y;
                const float fx = x - (p.x + d.x * t), fy = y - (p.y + d.y * t);
                // The offset from the line is compared with the direction from the edge's start to
                // the centre; a positive product means the same side. A cell exactly on the line
                // is not counted.
                if (fx * (kShapeCentre - p.x) + fy * (kShapeCentre - p.y) > 0) ++depth;
            }
            // Depth 0 has no bit and is never marked, and the upper limit keeps the shift within
            // the sixteen bits of the mask.
            if (depth > 0 && depth <= 16 && (mask >> (depth - 1)) & 1u) _mark(grid, x, y, clear);
        }
}

// Works in cells and does not use the symmetry. A vertical bar at x = 32 with half-width 10 has
// its middle at cell 128 and marks columns 89 to 167, as a distance of exactly 40 is outside.
void cInsigniaCanvas::fill_bar(const BarParams& bar) const {
    const double ax = 4 * bar.start.x, ay = 4 * bar.start.y;
    const double vx = 4 * bar.end.x - ax, vy = 4 * bar.end.y - ay;
    const double length = std::sqrt(vx * vx + vy * vy);
    // With equal end points the direction is zero and t stays 0, so the bar becomes a disc of
    // radius half_width around the point.
    const double dx = length > 0 ? vx / length : 0, dy = length > 0 ? vy / length : 0;
    const double reach = (4.0 * bar.half_width) * (4.0 * bar.half_width);
    const int side = _shape_side();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double t = (x - ax) * dx + (y - ay) * dy;
            if (t < 0 || t > length) continue;
            const double fx = x - (ax + dx * t), fy = y - (ay + dy * t);
            if (reach > fx * fx + fy * fy) _mark(*bar.grid, x, y, bar.erase);
        }
}

}  // namespace Ivra::Vessik
