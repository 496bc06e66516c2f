// cnStaticTiledLayer: one layer of a tile map: rows of 16-bit tile ids, its name, drawing scale,
// opacity, default id and collision part, drawn through a tileset with each cell's neighbour mask.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/vector.h"

namespace Ivra {
class cApiGraphics;
class cCamera2D;
class cColor;
class cGraphicsBatchedRenderCacheMap;
}  // namespace Ivra

namespace Ivra::Nira {

class cnTileset;

class cnStaticTiledLayer {
public:
    struct Row {
        std::vector<std::uint16_t> ids;
    };
    // The name field of the map format: 15 characters and a zero.
    static constexpr std::size_t name_bytes = 16;

    cnStaticTiledLayer();

    // An empty row before the first (true) or after the last; the caller appends its ids.
    Row& add_row(bool at_front);
    std::size_t get_row_count() const { return _rows.size(); }
    // The ids of row 0; every row of a map holds as many.
    std::size_t get_column_count() const { return _rows.empty() ? 0 : _rows[0]->ids.size(); }
    Row& row(std::size_t y) { return *_rows[y]; }
    const Row& row(std::size_t y) const { return *_rows[y]; }
    // Callers keep (column x, row y) inside the stored rows.
    std::uint16_t at(long long x, long long y) const { return _rows[std::size_t(y)]->ids[std::size_t(x)]; }
    std::uint16_t& at(long long x, long long y) { return _rows[std::size_t(y)]->ids[std::size_t(x)]; }
    bool contains(long long x, long long y) const;
    void clear_rows() { _rows.clear(); }

    // Up to the first zero of the field.
    std::string get_name() const;
    // Cut to 15 characters.
    void set_name(const std::string& name);
    const std::array<char, name_bytes>& get_name_field() const { return _name; }
    // A field read from a file: bytes after the first zero mean nothing and are cleared.
    void set_name_field(const std::array<char, name_bytes>& field);

    // Bit set for each of the eight neighbours outside the layer or holding the same id.
    std::uint8_t neighbour_mask(long long x, long long y) const;

    // Cells first to last inclusive, cut to the stored rows and columns; cache null draws at once,
    // slice -1 draws every priority, another slice only the tiles of that priority.
    void draw(const cApiGraphics& graphics, const cnTileset* tileset, float cell_size, const cCamera2D& camera,
              const cColor& tint, const cVector2D<long long>& first, const cVector2D<long long>& last, float time,
              cGraphicsBatchedRenderCacheMap* cache, int slice) const;

    // Multiplies the tile size on screen and the layer's offset from the camera (parallax).
    float scale = 1.0f;
    // Only collidable layers answer the tile queries.
    bool collidable = true;
    // Written into the cells the map creates.
    std::uint16_t default_id = 0;
    // Multiplies the alpha of everything the layer draws.
    float opacity = 1.0f;

private:
    std::vector<std::unique_ptr<Row>> _rows;
    std::array<char, name_bytes> _name{};
};

}  // namespace Ivra::Nira
