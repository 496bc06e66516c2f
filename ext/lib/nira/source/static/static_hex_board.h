// _cnStaticHexBoardBase: a static of hexagons in rows: layout, numbering, centres, neighbour sets,
// drawing and the board stream. Concrete boards hold the cells.
#pragma once

#include <cstdint>
#include <set>

#include "static/static.h"

namespace Ivra::Nira {

struct cnHexCell {
    virtual ~cnHexCell() = default;
    // The stream form: centre, neighbour count, ascending neighbour indices. Loading empties the set first.
    void save(std::ostream& out) const;
    void load(std::istream& in);

    // In drawing units.
    cVector2D<long long> centre{0, 0};
    std::set<std::uint16_t> neighbours;
};

struct cnStaticHexBoardParams {
    std::int32_t cellSize = 1;
    std::int32_t rowOverlap = 0;
    cVector2D<long long> size{0, 0};
    std::uint32_t layout = 0;
};

class _cnStaticHexBoardBase : public cnStatic {
public:
    using HexCell = cnHexCell;
    // 0: rows alternately one short and indented by half a cell; 1: a hexagon whose middle row is full.
    enum HexLayout : std::uint32_t { LAYOUT_ALTERNATING = 0, LAYOUT_HEXAGON = 1 };
    // Neighbour indices are 16 bits wide.
    static constexpr long long max_cells = 65536;

    // Throws std::invalid_argument for another layout, a negative size or more than max_cells cells.
    _cnStaticHexBoardBase(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const cnStaticHexBoardParams& params);

    using cnStatic::raycast;
    cVector2D<double> resolve_collision(cnSpiritAiPhysics&, std::uint8_t) override { return {0, 0}; }
    cnRaycastResult raycast(const cVector2D<double>&, const cVector2D<double>&, double, std::uint8_t) const override {
        return {false, {0, 0}, {0, -1}, 0};
    }
    tStaticPath find_path(const cVector2D<double>&, const cVector2D<double>&) override { return {}; }
    cVector2D<double> get_extent() const override { return _pixelExtent; }
    void draw(const cCamera2D& camera, const cColor& tint) override;
    void load(std::istream& in) override;
    void save(std::ostream& out) const override;

    virtual HexCell& get_cell(std::uint64_t index) = 0;
    virtual void draw_cell(std::uint64_t index) = 0;

    long long get_row_length(long long row) const;
    std::int32_t get_cell_count() const { return _cellCount; }
    const cVector2D<long long>& get_board_size() const { return _size; }
    std::uint32_t get_layout() const { return _layout; }

protected:
    // Fills every cell's centre and neighbours; logs the neighbours that lie past the last cell.
    void build_cells();
    // Logs each neighbour of the cell that lies past the last cell; the set keeps it.
    void check_neighbours(std::uint64_t index, long long column, long long row);

private:
    // How many cells row r lacks of a full row.
    long long _missing(long long row) const;

    std::int32_t _cellSize;
    std::int32_t _rowOverlap;
    std::int32_t _cellCount = 0;
    cVector2D<long long> _size;
    cVector2D<double> _pixelExtent;
    std::uint32_t _layout;
};

}  // namespace Ivra::Nira
