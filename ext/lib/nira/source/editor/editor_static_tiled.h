// cnEditorStaticTiled: the in-game editor of a tile-map zone: tile and object painting with two
// palettes, brushes copied from the map or the palette, spawn points, regions, level resizing,
// the camera limits, saving and resetting, and what it draws over the map.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/vector.h"
#include "editor/editor.h"

namespace Ivra {
class cApiGraphics;
class cApiInput;
class cCamera2D;
class cColor;
}  // namespace Ivra

namespace Ivra::Nira {

class cnRegion;
class cnSpiritType;
class cnStaticTiled;

class cnEditorStaticTiled : public cnEditor {
public:
    using tCellXY = cVector2D<long long>;
    // No object brush.
    static constexpr std::uint16_t no_object = 0xFFFF;

    cnEditorStaticTiled(cModuleHobbin* platform, cnSimulation* zone, const std::string& path,
                        const std::int16_t& layer);

    void update(cVector2D<double>& camera_position, float zoom, float dt) override;
    void on_reserved() override {}
    // The map kept between the palettes in tile mode, on the screen in region mode.
    void constrain_camera(cVector2D<double>& camera_position, float zoom) override;
    // 1 / the current layer's scale.
    double get_view_scale() const override;
    // The map in editing form, the regions, spawn markers, status lines, brush and palettes.
    virtual void draw(const cCamera2D& camera, std::int32_t pass);

    // Writes the zone file whole; a failure logs the path and keeps the edits unsaved.
    bool save();

    // Editing state, for hosts and tests.
    bool is_dirty() const { return _dirty; }
    std::int32_t get_mode() const { return _mode; }
    std::int16_t get_layer() const { return _layer; }
    std::int16_t get_columns() const { return _columns; }
    void set_columns(std::int16_t columns) { _columns = columns < 1 ? 1 : columns; }
    std::uint16_t get_tile_scroll() const { return _tileScroll; }
    std::uint16_t get_object_scroll() const { return _objectScroll; }
    const tCellXY& get_palette_cell() const { return _paletteCell; }
    const tCellXY& get_cursor_cell() const { return _cursorCell; }
    const tCellXY& get_brush_size() const { return _brushSize; }
    const std::vector<std::uint16_t>& get_brush() const { return _brush; }
    std::uint16_t get_object_brush() const { return _objectType; }
    bool is_carrying_object() const { return _objectDragActive; }
    std::uint64_t get_selected_region() const { return _selectedRegion; }
    std::int32_t get_region_handle() const { return _regionHandle; }
    // The tile index of the palette selection; 0 without tiles.
    std::uint16_t get_palette_tile() const;

private:
    // Null when the zone's static is no tile map.
    cnStaticTiled* _map() const;
    cApiInput& _input() const;
    cApiGraphics& _graphics() const;
    long long _ts() const;
    std::size_t _tile_count() const;
    // Palette rows; 0 leaves the palettes inert.
    long long _rows() const;
    // Whether the current layer is one of the map's and has tiles to paint.
    bool _can_paint() const;
    // The tile of palette cell (column, row from the scroll); 0 past the last tile.
    std::uint16_t _palette_index(long long column, long long row) const;
    std::size_t _placeable_count() const;
    std::shared_ptr<cnSpiritType> _selected_type() const;
    // 0 map, 1 tile palette, 2 object palette.
    int _get_area() const;
    tCellXY _get_handle_position(std::uint8_t side) const;
    tCellXY _cell_under_cursor(const cVector2D<double>& camera, float zoom) const;
    void _clear_brushes();

    void _update_tile_palette();
    void _update_object_palette();
    void _update_map(const cVector2D<double>& camera, float zoom);
    void _move_spawn_points();
    void _paint_held();
    void _press_on_map();
    void _right_press_on_map();
    void _right_release_on_map();
    // The brush written from the cursor cell, cut at the level's far edges.
    void _stamp();
    void _expand(std::uint8_t side, cVector2D<double>& camera);
    void _shrink(std::uint8_t side);
    void _update_regions(const cVector2D<double>& camera, float zoom);
    // "#n" of the smallest free n, one cell at the cursor, selected.
    void _create_region();
    void _drag_region(cnRegion& region, const tCellXY& grid_point);

    void _draw_region(const cCamera2D& camera, const cnRegion& region, bool selected) const;
    void _draw_spawn_points(const cCamera2D& camera) const;
    void _draw_handles() const;
    void _draw_status(const cCamera2D& camera) const;
    void _draw_brush(const cCamera2D& camera) const;
    void _draw_palettes() const;
    void _draw_line(long long y, long long glyph, const std::string& text) const;

    std::int16_t _columns = 1;
    std::int16_t _layer;
    bool _dirty = false;
    std::uint16_t _tileScroll = 0;
    std::uint16_t _objectScroll = 0;
    tCellXY _paletteCell{-1, -1};
    tCellXY _paletteDragStart{-1, -1};
    std::uint16_t _objectType = no_object;
    tCellXY _cursorCell{0, 0};
    tCellXY _copyStart{-1, -1};
    tCellXY _brushSize{0, 0};
    tCellXY _paletteRectMin{-1, -1};
    tCellXY _paletteRectMax{-1, -1};
    // Row-major, _brushSize.x × _brushSize.y; empty when there is no cell brush.
    std::vector<std::uint16_t> _brush;
    bool _copyActive = false;
    bool _objectDragActive = false;
    double _time = 0;
    std::int32_t _mode = 0;
    std::uint64_t _selectedRegion = 0;
    std::int32_t _regionHandle = -1;
    tCellXY _regionAnchor{0, 0};
};

}  // namespace Ivra::Nira
