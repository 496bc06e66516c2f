// _cnStaticGridlike: a static of square cells with a window: ray march, collision response, A* path
// search and smoothing, window trimming and the camera clamp.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

#include "static/static.h"

namespace Ivra::Nira {

using tCell = cVector2D<long long>;

class _cnStaticGridlike : public cnStatic {
public:
    // Sides of `grow` and `trim`.
    enum eSide : std::uint8_t { SIDE_LEFT = 1, SIDE_RIGHT = 2, SIDE_TOP = 4, SIDE_BOTTOM = 8 };

    _cnStaticGridlike(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const tCell& size, std::int16_t cell_size);

    using cnStatic::raycast;
    cVector2D<double> resolve_collision(cnSpiritAiPhysics& behaviour, std::uint8_t ignore) override;
    cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction, double length,
                            std::uint8_t ignore) const override;
    // Between the cells holding the two points, smoothed with mode 1.
    tStaticPath find_path(const cVector2D<double>& from, const cVector2D<double>& to) override;
    void clamp_camera(cVector2D<double>& position, float zoom, const cVector2D<double>& margin) override;
    double get_cell_size() const override { return double(_cellSize); }
    // One cell more than the window each way, in drawing units.
    cVector2D<double> get_extent() const override;
    void load(std::istream& in) override;
    void save(std::ostream& out) const override;

    virtual bool grow(std::uint8_t sides) = 0;
    // Never below the minimum extent; sides apply in the order left, right, top, bottom.
    virtual bool trim(std::uint8_t sides);
    // Mode 0 none, 1 straight runs only, 2 any line of sight.
    virtual tStaticPath find_cell_path(const tCell& from, const tCell& to, std::uint8_t smoothing);
    virtual bool is_move_blocked(const tCell& from, const tCell& to, const cVector2D<double>& direction,
                                 std::uint8_t mask, std::uint8_t ignore) const = 0;
    virtual double get_move_cost(const tCell& from, const tCell& to) const = 0;
    virtual void smooth_path(tStaticPath& points, std::uint8_t smoothing) const;

    // Into the window; an empty window answers its offset - 1.
    tCell clamp_cell(const tCell& cell) const;
    std::uint32_t cell_index(const tCell& cell) const;
    tCell cell_from_index(std::uint32_t index) const;
    std::list<tCell> get_neighbours(const tCell& cell) const;
    void append_neighbours(const tCell& cell, std::list<tCell>& out) const;
    bool is_blocked_between(const cVector2D<double>& a, const cVector2D<double>& b) const;
    double get_cost_between(const cVector2D<double>& a, const cVector2D<double>& b) const;

    // The ray against cells, each tested with the mask and ignore value.
    cnRaycastResult raycast_cells(const cVector2D<double>& origin, const cVector2D<double>& direction, double length,
                                  std::uint8_t mask, std::uint8_t ignore) const;

    const tCell& get_size() const { return _size; }
    const tCell& get_window_offset() const { return _windowOffset; }
    // What saving adds to a cell position: the file's grid starts at the window.
    cVector2D<double> get_file_shift() const { return {-double(_windowOffset.x), -double(_windowOffset.y)}; }
    const tCell& get_window_extent() const { return _windowExtent; }
    const tCell& get_minimum_extent() const { return _minimumExtent; }

protected:
    // The neighbours within the window, left, up, right, down; answers how many it wrote.
    int neighbours(const tCell& cell, tCell out[4]) const;
    void set_window(const tCell& offset, const tCell& extent) {
        _windowOffset = offset;
        _windowExtent = extent;
    }
    // apply(axis, from the start) for each side set, in the order left, right, top, bottom.
    static void for_each_side(std::uint8_t sides, const std::function<void(int, bool)>& apply);
    // Storage cells for the new size; the window becomes the whole of it.
    void set_size(const tCell& size);
    // The base part and the size, read without touching this static.
    struct cGridPart {
        cBasePart base;
        tCell size;
    };
    static cGridPart read_grid(std::istream& in);
    // The most cells a stream may ask a grid for.
    static constexpr long long max_cells = 1LL << 24;
    void commit_grid(cGridPart&& part);

private:
    // Whether the straight run from a to b meets nothing.
    bool _clear_line(const cVector2D<double>& a, const cVector2D<double>& b) const;

    tCell _size;
    tCell _windowOffset{0, 0};
    tCell _windowExtent;
    tCell _minimumExtent;
    std::int16_t _cellSize;
};

// A cell holding the point: each coordinate truncated toward zero, saturating.
tCell cell_of(const cVector2D<double>& point);

}  // namespace Ivra::Nira
