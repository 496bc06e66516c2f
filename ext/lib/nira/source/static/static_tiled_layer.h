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

    // The cells the mutable accessors handed out since the owner last took them: columns x0 to x1
    // and rows y0 to y1 inclusive, empty when x0 > x1.
    struct tEdits {
        long long x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        bool empty() const { return x0 > x1; }
    };

    // An empty row before the first (true) or after the last; the caller appends its ids.
    Row& add_row(bool at_front);
    std::size_t get_row_count() const { return _rows.size(); }
    // The ids of row 0; every row of a map holds as many.
    std::size_t get_column_count() const { return _rows.empty() ? 0 : _rows[0]->ids.size(); }
    // The mutable forms count as edits of what they return: write through them before the next query.
    Row& row(std::size_t y);
    const Row& row(std::size_t y) const { return *_rows[y]; }
    // Callers keep (column x, row y) inside the stored rows.
    std::uint16_t at(long long x, long long y) const { return _rows[std::size_t(y)]->ids[std::size_t(x)]; }
    std::uint16_t& at(long long x, long long y) {
        _note_edit(x, y, x, y);
        return _rows[std::size_t(y)]->ids[std::size_t(x)];
    }
    bool contains(long long x, long long y) const;
    void clear_rows();

    // For the one owner that keeps its answers current from them; they are cleared.
    tEdits take_edits() const;
    // The owner's flag, set on each edit from now on. It stays with the layer's slot: a move does
    // not carry it along, and a layer moved into a watched slot counts as an edit of every cell.
    void watch(bool* edited) const { _record.edited = edited; }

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
    // Only collidable layers answer the tile queries; a change counts as an edit of every cell.
    bool collidable() const { return _collidable; }
    void set_collidable(bool collidable);
    // Written into the cells the map creates.
    std::uint16_t default_id = 0;
    // Multiplies the alpha of everything the layer draws.
    float opacity = 1.0f;

private:
    void _note_edit(long long x0, long long y0, long long x1, long long y1) { _record.note(x0, y0, x1, y1); }

    std::vector<std::unique_ptr<Row>> _rows;
    std::array<char, name_bytes> _name{};
    struct tEditRecord {
        tEdits cells;
        bool* edited = nullptr;
        tEditRecord() = default;
        tEditRecord(tEditRecord&&) noexcept {}
        tEditRecord& operator=(tEditRecord&&) noexcept;
        void note(long long x0, long long y0, long long x1, long long y1);
    };

    bool _collidable = true;
    // Taken and watched from const queries, which bring their cache current from it.
    mutable tEditRecord _record;
};

}  // namespace Ivra::Nira
