// cnStaticTiledQueryCache: the deciding tiles of every stored cell of a tile map, kept current
// from its layers' edit records, so that a tile query reads one cell instead of every layer.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/vector.h"
#include "static/static_tiled_layer.h"

namespace Ivra::Nira {

class cnTileset;

class cnStaticTiledQueryCache {
public:
    // Tile ids, 0 for none: the last tile of any flags and the last whose flags are not exactly 128.
    struct tDeciding {
        std::uint16_t any = 0;
        std::uint16_t flagged = 0;
    };

    // The rule itself: collidable layers from 0 upwards whose id there is neither 0 nor past the
    // tileset's tiles take part; the last one decides.
    static tDeciding decide(const std::vector<cnStaticTiledLayer>& layers, const cnTileset* tileset, long long x,
                            long long y);

    // Flags of a cell's flagged tile; no tile's flags are exactly 128, so it stands for none.
    static constexpr std::uint8_t no_flags = 128;

    // Cells inside size come from the cache, first brought current with what changed since the
    // last query: the layers' edits (a changed collidable flag among them), the layers themselves,
    // the size or the tileset.
    // Not for queries from several threads at once.
    tDeciding at(const std::vector<cnStaticTiledLayer>& layers, const cnTileset* tileset,
                 const cVector2D<long long>& size, long long x, long long y);
    // The flags of the cell's flagged tile, or no_flags; the move checks' query, from a byte a cell.
    std::uint8_t flags_at(const std::vector<cnStaticTiledLayer>& layers, const cnTileset* tileset,
                          const cVector2D<long long>& size, long long x, long long y) {
        if (!_is_current(layers, tileset, size))
            _bring_current(layers, tileset, size);
        if (x < 0 || y < 0 || x >= size.x || y >= size.y)
            return _flags_of(decide(layers, tileset, x, y).flagged);
        return _cellFlags[std::size_t(y) * std::size_t(size.x) + std::size_t(x)];
    }

    // The map replaced its layers or its tileset: the next query builds anew (a new vector or
    // tileset may stand at the address of the one it replaced).
    void forget() {
        _watched = nullptr;
        _watchedCount = 0;
        _tileset = nullptr;
        _size = {-1, -1};
        _edited = true;
    }

    // Of the tileset last passed to at; ids from a tDeciding only.
    float path_cost(std::uint16_t id) const { return _costs[id]; }

private:
    bool _is_current(const std::vector<cnStaticTiledLayer>& layers, const cnTileset* tileset,
                     const cVector2D<long long>& size) const {
        return !_edited && layers.data() == _watched && layers.size() == _watchedCount && size == _size &&
               tileset == _tileset;
    }
    std::uint8_t _flags_of(std::uint16_t flagged) const { return flagged != 0 ? _flags[flagged] : no_flags; }
    void _bring_current(const std::vector<cnStaticTiledLayer>& layers, const cnTileset* tileset,
                        const cVector2D<long long>& size);
    void _decide_cells(const std::vector<cnStaticTiledLayer>& layers, cnStaticTiledLayer::tEdits box);

    std::vector<tDeciding> _cells;
    // The flagged tile's flags of each cell: what the move checks read, kept small for the caches.
    std::vector<std::uint8_t> _cellFlags;
    cVector2D<long long> _size{-1, -1};
    const cnTileset* _tileset = nullptr;
    // The layers that set _edited on each edit.
    const cnStaticTiledLayer* _watched = nullptr;
    std::size_t _watchedCount = 0;
    bool _edited = false;
    // By tile id.
    std::vector<std::uint8_t> _flags;
    std::vector<float> _costs;
};

}  // namespace Ivra::Nira
