// Test statics: a data grid of blocked cells, a hex board, a block static and a spirit drawer that
// records its calls.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classes/camera.h"
#include "classes/color.h"
#include "static/static_data_grid.h"
#include "static/static_hex_board.h"
#include "static/static_stream.h"
#include "static/static_vector.h"
#include "util/binary_stream.h"

namespace Ivra::Nira::test {

// Holds copies of the arguments, so a test can inspect them after the draw has returned.
struct cDrawerCall {
    float cellSize;
    cVector2D<double> first, last;
};

class cRecordingDrawer : public iStaticSpiritDrawer {
public:
    // The camera and colour are ignored; only the cell size and the visible range are kept, in
    // call order.
    void draw(const cCamera2D&, const cColor&, float cell_size, const cVector2D<double>& first,
              const cVector2D<double>& last) override {
        calls.push_back({cell_size, first, last});
    }
    std::vector<cDrawerCall> calls;
};

// Cells of '#' block, '-' block only rays whose ignore value is not 4 ("top" platforms); rows as texts.
class cTestGrid : public _cnStaticDataGridBase {
public:
    // The width comes from the first row, so all rows must be equally long or later rows shift
    // against the row-major index. No rows give a 0 × 0 grid. A cell is 16 units wide.
    cTestGrid(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const std::vector<std::string>& rows)
        : _cnStaticDataGridBase(platform, drawer,
                                {{rows.empty() ? 0 : (long long)rows[0].size(), (long long)rows.size()}, 16}) {
        for (const auto& row : rows)
            cells += row;
    }
    // Grows the storage by an open column on the right; the window becomes all of it.
    bool grow(std::uint8_t sides) override {
        // sides is a bit mask; without the right side in it nothing changes and the result is
        // false.
        if (!(sides & SIDE_RIGHT))
            return false;
        // The old size is read before set_size, because the old width is the stride for cutting
        // the rows. A 2 × 2 "abcd" becomes "ab.cd.".
        const auto w = std::size_t(get_size().x), h = std::size_t(get_size().y);
        std::string wider;
        for (std::size_t y = 0; y < h; ++y)
            wider += cells.substr(y * w, w) + ".";
        cells = std::move(wider);
        set_size({get_size().x + 1, get_size().y});
        return true;
    }
    bool is_move_blocked(const tCell&, const tCell& to, const cVector2D<double>&, std::uint8_t,
                         std::uint8_t ignore) const override {
        // Cells beyond the storage count as blocked, which also keeps the index below in range.
        if (to.x < 0 || to.y < 0 || to.x >= get_size().x || to.y >= get_size().y)
            return true;
        // Row-major index: in a grid 10 wide, cell (3, 2) is character 23.
        const char c = cells[std::size_t(to.y * get_size().x + to.x)];
        return c == '#' || (c == '-' && ignore != 4);
    }
    double get_move_cost(const tCell&, const tCell&) const override { return 1.0; }
    void draw_cell(std::uint32_t index) override { drawn.push_back(index); }
    // The cells follow the grid part, one byte each.
    void load(std::istream& in) override {
        // The header goes into a local part and the grid stays as it was until commit_grid, so a
        // stream cut among the cells leaves the old content whole.
        cGridPart part = read_grid(in);
        std::string read;
        const auto count = std::size_t(part.size.x * part.size.y);
        if (read_bytes(in, read, count) != count)
            check_static_stream(in, "the test grid's cells");
        commit_grid(std::move(part));
        cells = std::move(read);
    }
    void save(std::ostream& out) const override {
        // The base writes the header and the loop adds only the window's cells. For offset (1, 1)
        // and extent (8, 4) in a grid 10 wide, the first row written is the 8 characters from
        // index 11.
        _cnStaticGridlike::save(out);
        const tCell& o = get_window_offset();
        const tCell& e = get_window_extent();
        // Testing e.x in the condition skips every row of a window without columns.
        for (long long y = o.y; e.x > 0 && y < o.y + e.y; ++y)
            out << cells.substr(std::size_t(y * get_size().x + o.x), std::size_t(e.x));
    }
    using _cnStaticGridlike::set_window;

    std::string cells;
    std::vector<std::uint32_t> drawn;
};

class cTestHexBoard : public _cnStaticHexBoardBase {
public:
    // The base is built first, so its cell count can size the vector; the clamp to 0 keeps a
    // negative count from turning into a huge unsigned size.
    cTestHexBoard(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const cnStaticHexBoardParams& params)
        : _cnStaticHexBoardBase(platform, drawer, params), cells(std::size_t(std::max(get_cell_count(), 0))) {
        // Runs here and not in the base constructor, where cells would not exist yet and a virtual
        // call could not reach this class's get_cell.
        build_cells();
    }
    HexCell& get_cell(std::uint64_t index) override { return cells.at(std::size_t(index)); }
    void draw_cell(std::uint64_t index) override { drawn.push_back(index); }
    // The cells follow the board; a bad stream puts the board back from its own form.
    void load(std::istream& in) override {
        // The base part is replaced before the cells are read, so a late failure would leave a
        // mixed board. The saved text allows a full reload before the exception goes on to the
        // caller.
        std::ostringstream kept;
        save(kept);
        try {
            _load(in);
        } catch (...) {
            std::istringstream back(kept.str());
            _load(back);
            throw;
        }
    }
    void save(std::ostream& out) const override {
        _cnStaticHexBoardBase::save(out);
        for (const auto& c : cells)
            c.save(out);
    }
    using _cnStaticHexBoardBase::build_cells;
    using _cnStaticHexBoardBase::check_neighbours;

    std::vector<HexCell> cells;
    std::vector<std::uint64_t> drawn;

private:
    void _load(std::istream& in) {
        _cnStaticHexBoardBase::load(in);
        // Sized after the base load, since the count belongs to the board just read.
        std::vector<HexCell> read(static_cast<std::size_t>(get_cell_count()));
        for (auto& c : read)
            c.load(in);
        // Replaced only once every cell has been read.
        cells = std::move(read);
    }
};

// A solid rectangle: the stream form is its two corners as four 64-bit integers.
class cTestBlock : public cnRectBlock {
public:
    explicit cTestBlock(const cZone2D<long long>& zone) : _zone(zone) {}
    cZone2D<long long> get_zone() const override { return _zone; }
    bool hit_test(const cVector2D<double>& p, const cVector2D<double>&) const override {
        // All four edges belong to the block; the second argument plays no part.
        return p.x >= double(_zone.first.x) && p.x <= double(_zone.second.x) && p.y >= double(_zone.first.y) &&
               p.y <= double(_zone.second.y);
    }
    void draw(const cCamera2D&, const cColor&, int pass) override { passes->push_back(pass); }
    void save(std::ostream& out) const override {
        // The order first.x, first.y, second.x, second.y must match read_block.
        for (const long long v : {_zone.first.x, _zone.first.y, _zone.second.x, _zone.second.y})
            write_binary(out, v);
    }
    // Must be set before draw is called; cTestBlocks::add does this for each block.
    std::vector<int>* passes = nullptr;

private:
    cZone2D<long long> _zone;
};

class cTestBlocks : public _cnStaticRectangularBlockVectorBase {
public:
    cTestBlocks(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const cZone2D<double>& bounds)
        : _cnStaticRectangularBlockVectorBase(platform, drawer) {
        set_bounds(bounds);
    }
    void add(const cZone2D<long long>& zone) {
        blocks.push_back(std::make_unique<cTestBlock>(zone));
        // Blocks share one list, so it shows the order of passes across all of them.
        blocks.back()->passes = &passes;
    }
    RectBlock& get_block(std::uint32_t i) override { return *blocks.at(i); }
    const RectBlock& get_block(std::uint32_t i) const override { return *blocks.at(i); }
    void clear_blocks() override { blocks.clear(); }
    std::uint32_t get_block_count() const override { return std::uint32_t(blocks.size()); }
    void read_block(std::istream& in) override {
        long long v[4];
        // The block is added only after its four values have been read.
        for (long long& x : v)
            x = read_static_field<long long>(in, "a test block");
        add({{v[0], v[1]}, {v[2], v[3]}});
    }

    std::vector<std::unique_ptr<cTestBlock>> blocks;
    std::vector<int> passes;

protected:
    // Four 64-bit integers of 8 bytes each; this must change together with cTestBlock::save.
    std::uint64_t block_min_bytes() const override { return 32; }
};

// Gives the stream form as a string, so tests can compare, cut or alter its bytes.
inline std::string saved(const cnStatic& s) {
    std::ostringstream out;
    s.save(out);
    return out.str();
}

}  // namespace Ivra::Nira::test
