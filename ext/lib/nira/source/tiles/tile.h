// cnTile: one tile kind of a tileset: its image or cell, frame grid and animation, auto mode
// (stagger or link), flags, draw priority, path cost, tags and free-form properties.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "classes/color.h"
#include "classes/vector.h"
#include "dov_value.h"
#include "graphics/graphics_records.h"
#include "util/named_object.h"

namespace Ivra {
class cApiGraphics;
class cGraphicsBatchedRenderCacheMap;
}

namespace Ivra::Nira {

class cnTileset;

// Tile flag bits, as the flag words write them.
enum eTileFlags : std::uint8_t {
    TILE_FLAG_NONE = 0,
    TILE_FLAG_LEFT = 1,
    TILE_FLAG_RIGHT = 2,
    TILE_FLAG_TOP = 4,
    TILE_FLAG_BOTTOM = 8,
    TILE_FLAG_BIND = 16,
    TILE_FLAG_NORAYCAST = 32,
    TILE_FLAG_ENDLESSPIT = 64,
    TILE_FLAG_IGNORE = 128,
    TILE_FLAG_ALL = 31,
};

// Neighbour mask bits: a bit is set when that neighbour holds the same tile (or is outside).
enum eTileNeighbours : std::uint8_t {
    TILE_NEAR_TOP_LEFT = 0x01,
    TILE_NEAR_TOP = 0x02,
    TILE_NEAR_TOP_RIGHT = 0x04,
    TILE_NEAR_LEFT = 0x08,
    TILE_NEAR_RIGHT = 0x10,
    TILE_NEAR_BOTTOM_LEFT = 0x20,
    TILE_NEAR_BOTTOM = 0x40,
    TILE_NEAR_BOTTOM_RIGHT = 0x80,
};

constexpr std::uint8_t TILE_MAX_PRIORITY = 9;

class cnTile : public cNamedObject {
public:
    // The tileset is the one under construction: a tile shares the textures of an earlier tile
    // with the same images, and hands the ones it loads to the tileset, which frees them.
    cnTile(cApiGraphics* graphics, const std::string& name, const cDovValue& definition, const std::string& folder,
           cnTileset& tileset);
    cnTile(const cnTile&) = delete;
    cnTile& operator=(const cnTile&) = delete;

    // Replaces the flags; a "pri:" word sets the priority; words that are no flag become tags.
    void read_flags(const cDovValue& value);
    bool has_tag(const std::string& word) const;
    void load_textures(const std::string& folder, const std::string& image, const std::string& overlay);

    // The top-left corner at position, edge size; cell is the map cell, time the map's clock,
    // cache a batch to append to, or null to draw at once.
    void draw(const cVector2D<double>& position, const cVector2D<long long>& cell, std::uint8_t neighbours,
              float size, const cColor& colour, float time, cGraphicsBatchedRenderCacheMap* cache) const;
    // Cell (column, row) of the image cut into columns x rows, as one square of edge size.
    void draw_frame(const cVector2D<double>& position, float size, int column, int row, int columns, int rows,
                    const cColor& colour, cGraphicsBatchedRenderCacheMap* cache) const;

    float get_path_cost() const { return _pathCost; }
    std::uint8_t get_flags() const { return _flags; }
    std::uint8_t get_priority() const { return _priority; }
    const std::string& get_image() const { return _image; }
    const std::string& get_overlay_image() const { return _overlayImage; }
    const cTextureHandle& get_texture() const { return _texture; }
    std::uint16_t get_rows() const { return _rows; }
    std::uint16_t get_frame_count() const { return _frameCount; }
    std::uint16_t get_first_frame() const { return _firstFrame; }
    float get_animation_rate() const { return _animationRate; }
    bool is_stagger() const { return _stagger; }
    bool is_link() const { return _link; }
    const cColor& get_tint() const { return _tint; }
    const std::unordered_map<std::uint64_t, std::string>& get_properties() const { return _properties; }
    // The property's text, or fallback when the tile has none under key.
    std::string get_property(const std::string& key, const std::string& fallback = {}) const;
    std::size_t get_tag_count() const { return _tags.size(); }

    // Columns and rows the frame grid draws with: at least one of each.
    int get_columns() const;
    int get_grid_rows() const;

    // Logs an "ASSERT: " line for a grid without a whole column or row (it draws as one cell).
    void check_frame_grid() const;
    // A group tile shows one fixed cell of a columns x rows image.
    void set_group_cell(std::uint16_t rows, std::uint16_t frame_count, std::uint16_t first_frame);

private:
    void _read_image(const cDovValue& definition);
    void _read_frames(const cDovValue& frames);
    void _draw_linked(const cVector2D<double>& position, float size, int column, int row, int columns, int rows,
                      std::uint8_t neighbours, const cColor& colour, cGraphicsBatchedRenderCacheMap* cache) const;

    float _pathCost = 1.0f;
    std::uint8_t _flags = 0;
    std::uint8_t _priority = 0;
    cApiGraphics* _graphics;
    std::string _image;
    std::string _overlayImage;
    cTextureHandle _texture{-1, -1};
    std::unordered_map<std::uint64_t, std::string> _properties;
    std::unordered_map<std::uint64_t, std::int8_t> _tags;
    bool _link = false;
    cColor _tint{1, 1, 1, 1};
    std::uint16_t _rows = 1;
    std::uint16_t _frameCount = 1;
    std::uint16_t _firstFrame = 0;
    bool _stagger = false;
    float _animationRate = 0;
};

}  // namespace Ivra::Nira
