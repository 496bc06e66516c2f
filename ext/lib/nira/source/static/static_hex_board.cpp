// _cnStaticHexBoardBase: row layout, cell numbering, centres and neighbours, drawing and the stream.
#include "static/static_hex_board.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "static/static_stream.h"
#include "util/binary_stream.h"

namespace Ivra::Nira {

namespace {

// How many cells a row lacks. In the alternating layout even rows lack one and odd rows none; a
// hexagon of 5 rows lacks 2, 1, 0, 1, 2. It takes plain values so that count_cells can use it
// before a board's members are set.
long long missing_of(std::uint32_t layout, long long row, long long rows) {
    if (layout == _cnStaticHexBoardBase::LAYOUT_ALTERNATING)
        return (row + 1) % 2;
    if (layout == _cnStaticHexBoardBase::LAYOUT_HEXAGON)
        return std::llabs(row - rows / 2);
    return 0;
}

// The cell count of a board, refusing what the 16-bit neighbour indices cannot address.
std::int32_t count_cells(std::uint32_t layout, const cVector2D<long long>& size) {
    if (layout != _cnStaticHexBoardBase::LAYOUT_ALTERNATING && layout != _cnStaticHexBoardBase::LAYOUT_HEXAGON)
        throw std::invalid_argument("Hex board layout " + std::to_string(layout) + " is neither 0 nor 1");
    constexpr long long limit = _cnStaticHexBoardBase::max_cells;
    // Checked before the loop below, so that the size can neither make it run for very long nor
    // overflow the count.
    if (size.x < 0 || size.y < 0 || size.x > 4 * limit || size.y > 4 * limit)
        throw std::invalid_argument("Hex board of " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                                    " is outside the board format");
    // An alternating board of 4 x 3 has 3 + 4 + 3 = 10 cells; a hexagon of 5 x 5 has 3 + 4 + 5 + 4
    // + 3 = 19.
    long long count = 0;
    // A row shorter than nothing holds no cells: the count is what build_cells places.
    for (long long r = 0; r < size.y; ++r)
        count += std::max(size.x - missing_of(layout, r, size.y), 0LL);
    if (count > limit)
        throw std::invalid_argument("Hex board of " + std::to_string(count) + " cells exceeds " +
                                    std::to_string(limit));
    return std::int32_t(count);
}

}  // namespace

void cnHexCell::save(std::ostream& out) const {
    write_binary(out, centre.x);
    write_binary(out, centre.y);
    write_length(out, neighbours.size());
    for (const std::uint16_t n : neighbours)
        write_binary(out, n);
}

// Reads into locals and assigns at the end, so an exception part way leaves the cell unchanged.
// Repeated neighbour indices collapse in the set.
void cnHexCell::load(std::istream& in) {
    cVector2D<long long> c;
    c.x = read_static_field<long long>(in, "a hex cell centre");
    c.y = read_static_field<long long>(in, "a hex cell centre");
    const std::uint32_t count = read_static_count(in, 2, "hex cell neighbour");
    std::set<std::uint16_t> read;
    for (std::uint32_t i = 0; i < count; ++i)
        read.insert(read_static_field<std::uint16_t>(in, "a hex cell neighbour"));
    centre = c;
    neighbours = std::move(read);
}

// The cell count is taken from params because _size and _layout are initialised after it. For 4 x
// 3 cells of size 32 with overlap 8, the extent is 128 by 2 * 24 + 32 = 80. The cells are not
// built here: build_cells needs get_cell, which the concrete class supplies.
_cnStaticHexBoardBase::_cnStaticHexBoardBase(cModuleHobbin* platform, iStaticSpiritDrawer* drawer,
                                             const cnStaticHexBoardParams& params)
    : cnStatic(platform, drawer),
      _cellSize(params.cellSize),
      _rowOverlap(params.rowOverlap),
      _cellCount(count_cells(params.layout, params.size)),
      _size(params.size),
      _pixelExtent(double(params.size.x) * params.cellSize,
                   (double(params.size.y) - 1) * (double(params.cellSize) - double(params.rowOverlap)) +
                       params.cellSize),
      _layout(params.layout) {}

long long _cnStaticHexBoardBase::_missing(long long row) const { return missing_of(_layout, row, _size.y); }

// Can be negative where a row lacks more than a full row holds: a hexagon with 2 columns and 7
// rows gives -1 for row 0. count_cells takes such a row as empty, and build_cells places nothing
// in it.
long long _cnStaticHexBoardBase::get_row_length(long long row) const {
    if (_layout != LAYOUT_ALTERNATING && _layout != LAYOUT_HEXAGON)
        return 0;
    return _size.x - _missing(row);
}

// Numbers the cells row by row from 0 and works out neighbours from the lengths of the adjacent
// rows. Call it once the concrete board holds get_cell_count() cells, since it writes to each
// through get_cell.
void _cnStaticHexBoardBase::build_cells() {
    const long long w = _cellSize, g = _rowOverlap, rows = _size.y;
    long long i = 0;
    for (long long r = 0; r < rows; ++r) {
        const long long m = _missing(r), len = _size.x - m;
        for (long long j = 0; j < len; ++j) {
            HexCell& cell = get_cell(std::uint64_t(i));
            // Each missing cell indents the row by half a cell. With w = 32 and g = 8 on an
            // alternating board, the first cell of row 0 is at (32, 16) and that of row 1 at (16,
            // 40).
            cell.centre = {j * w + (m * w) / 2 + w / 2, r * (w - g) + w / 2};
            auto& set = cell.neighbours;
            // Lets the function run again on cells that already have neighbours.
            set.clear();
            const bool first = j == 0, last = j == len - 1;
            // Indices are 16 bits: a negative one wraps and is caught below.
            auto add = [&set](long long n) { set.insert(static_cast<std::uint16_t>(n)); };
            if (!first)
                add(i - 1);
            if (!last)
                add(i + 1);
            if (r > 0) {
                // i - p is the cell above in the same column. If this row is shorter, s is -1 and
                // the pair is columns j and j + 1; if longer, s is 0 and the pair is j - 1 and j,
                // where the row's ends lack one. With rows of 3, 4 and 3, cell 7 gets 3 and 4,
                // while cell 3 gets only 0.
                const long long p = get_row_length(r - 1), s = std::min(len - p, 0LL);
                if (!first || s < 0)
                    add(i - p - s - 1);
                if (!last || s < 0)
                    add(i - p - s);
            }
            if (r < rows - 1) {
                // The mirror case: i + len is the same column in the row below. If that row is
                // longer, t is 1 and the pair is columns j and j + 1, so cell 0 in rows of 3 and 4
                // gets 3 and 4.
                const long long n = get_row_length(r + 1), t = std::max(n - len, 0LL);
                if (!first || t > 0)
                    add(i + len + t - 1);
                if (!last || t > 0)
                    add(i + len + t);
            }
            check_neighbours(std::uint64_t(i), j, r);
            ++i;
        }
    }
}

void _cnStaticHexBoardBase::check_neighbours(std::uint64_t index, long long column, long long row) {
    // The sets hold unsigned values, so a comparison with the count covers both ends: -1 arrives
    // as 65535.
    for (const std::uint16_t n : get_cell(index).neighbours)
        if (n >= _cellCount)
            LOG(WARNING) << "WARNING: " << "Bad Neighbor found " << n << " on tile " << index << " (" << column << ", "
                         << row << ")\n";
}

void _cnStaticHexBoardBase::draw(const cCamera2D& camera, const cColor& tint) {
    // Without a platform no cell is drawn, but the spirits below still are. They come after the
    // cells and so lie on top.
    if (platform() != nullptr) {
        auto& graphics = platform()->get_api<cApiGraphics>();
        // A 32-bit counter: a 16-bit one never ends on a board of 65,536 cells.
        for (std::int32_t i = 0; i < _cellCount; ++i) {
            const auto& centre = get_cell(std::uint64_t(i)).centre;
            // Each push needs its pop; otherwise the translations of successive cells would add
            // up.
            graphics.transform->push_translation(cVector2D<double>(double(centre.x), double(centre.y)));
            draw_cell(std::uint64_t(i));
            graphics.transform->pop();
        }
    }
    draw_spirits(camera, tint, 1.0f, {0, 0}, {0, 0});
}

// Reads and checks everything before the first member changes, so a refused stream leaves the
// board's own fields as they were. It fills no cells itself.
void _cnStaticHexBoardBase::load(std::istream& in) {
    cBasePart base = read_base(in);
    const auto layout = read_static_field<std::uint32_t>(in, "the hex layout");
    cVector2D<long long> size;
    size.x = read_static_field<long long>(in, "the hex board size");
    size.y = read_static_field<long long>(in, "the hex board size");
    cVector2D<double> extent;
    extent.x = read_static_field<double>(in, "the hex pixel extent");
    extent.y = read_static_field<double>(in, "the hex pixel extent");
    const auto count = read_static_field<std::int32_t>(in, "the hex cell count");
    const auto overlap = read_static_field<std::int32_t>(in, "the hex row overlap");
    const auto cell_size = read_static_field<std::int32_t>(in, "the hex cell size");
    std::int32_t expected = 0;
    // Turns the exception for bad arguments into the runtime_error that the other check here
    // throws for a bad stream.
    try {
        expected = count_cells(layout, size);
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(std::string("Static stream: ") + e.what());
    }
    // The cells a board draws are the ones its layout makes.
    if (count != expected)
        throw std::runtime_error("Static stream: a hex board of " + std::to_string(count) +
                                 " cells where its layout makes " + std::to_string(expected));
    commit_base(std::move(base));
    _layout = layout;
    _size = size;
    // Taken from the stream as it is, not worked out again from the size.
    _pixelExtent = extent;
    _cellCount = count;
    _rowOverlap = overlap;
    _cellSize = cell_size;
    set_kind(1);
}

void _cnStaticHexBoardBase::save(std::ostream& out) const {
    // The base part and then the fields must keep the order and widths that load reads: the count
    // comes before the overlap, and the cell size is last.
    cnStatic::save(out);
    write_binary(out, _layout);
    write_binary(out, _size.x);
    write_binary(out, _size.y);
    write_binary(out, _pixelExtent.x);
    write_binary(out, _pixelExtent.y);
    write_binary(out, _cellCount);
    write_binary(out, _rowOverlap);
    write_binary(out, _cellSize);
}

}  // namespace Ivra::Nira
