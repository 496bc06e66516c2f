// cnStaticTiledQueryCache: the per-layer rule of the tile queries and the cache of its answers.
#include "static/static_tiled_query_cache.h"

#include <algorithm>

#include "tiles/tileset.h"

namespace Ivra::Nira {

namespace {

// A tile of exactly these flags decides no flags of a cell.
constexpr std::uint8_t tiled_query_flags_ignore = 128;

}  // namespace

// The loop runs through every layer without stopping early, so a later layer overwrites what an
// earlier one found. With id 5 (flags 1) below id 7 (flags 128), any ends as 7 while flagged stays
// 5.
cnStaticTiledQueryCache::tDeciding cnStaticTiledQueryCache::decide(const std::vector<cnStaticTiledLayer>& layers,
                                                                   const cnTileset* tileset, long long x, long long y) {
    tDeciding found;
    if (tileset == nullptr)
        return found;
    const std::size_t count = tileset->get_tile_count();
    for (const auto& layer : layers) {
        if (!layer.collidable() || !layer.contains(x, y))
            continue;
        const std::uint16_t id = layer.at(x, y);
        // This test has to come before get_tile. With 10 tiles the last usable id is 9, and 10 is
        // already skipped.
        if (id == 0 || id >= count)
            continue;
        found.any = id;
        if (tileset->get_tile(id)->get_flags() != tiled_query_flags_ignore)
            found.flagged = id;
    }
    return found;
}

cnStaticTiledQueryCache::tDeciding cnStaticTiledQueryCache::at(const std::vector<cnStaticTiledLayer>& layers,
                                                               const cnTileset* tileset,
                                                               const cVector2D<long long>& size, long long x,
                                                               long long y) {
    if (!_is_current(layers, tileset, size))
        _bring_current(layers, tileset, size);
    // Rows a caller added past the map's size are still answered, by the rule itself.
    if (x < 0 || y < 0 || x >= size.x || y >= size.y)
        return decide(layers, tileset, x, y);
    return _cells[std::size_t(y) * std::size_t(size.x) + std::size_t(x)];
}

void cnStaticTiledQueryCache::_bring_current(const std::vector<cnStaticTiledLayer>& layers,
                                             const cnTileset* tileset, const cVector2D<long long>& size) {
    // Compared before _size is overwritten below; a new width shifts the index of every stored
    // cell, so nothing can be kept.
    bool whole = size != _size;
    if (layers.data() != _watched || layers.size() != _watchedCount) {
        whole = true;
        _watched = layers.data();
        _watchedCount = layers.size();
        // The layers hold the address of _edited from here on, so this cache must stay where it is
        // for as long as they can be edited.
        for (const auto& layer : layers)
            layer.watch(&_edited);
    }
    _edited = false;
    if (tileset != _tileset) {
        whole = true;
        _tileset = tileset;
        const std::size_t count = tileset != nullptr ? tileset->get_tile_count() : 0;
        // Without a tileset both tables end up empty. Nothing indexes them then, because decide
        // answers 0 for every cell and _flags_of maps 0 to no_flags.
        _flags.resize(count);
        _costs.resize(count);
        for (std::size_t id = 0; id < count; ++id) {
            _flags[id] = tileset->get_tile(std::int32_t(id))->get_flags();
            _costs[id] = tileset->get_tile(std::int32_t(id))->get_path_cost();
        }
    }
    cnStaticTiledLayer::tEdits box;
    // Runs even when everything is rebuilt, since taking the edits also clears them. The boxes are
    // merged into one enclosing box: edits at (2,3) and (5,1) give columns 2 to 5 and rows 1 to 3,
    // so 12 cells are decided again.
    for (const auto& layer : layers) {
        const cnStaticTiledLayer::tEdits edits = layer.take_edits();
        if (edits.empty())
            continue;
        box = box.empty() ? edits
                          : cnStaticTiledLayer::tEdits{std::min(box.x0, edits.x0), std::min(box.y0, edits.y0),
                                                       std::max(box.x1, edits.x1), std::max(box.y1, edits.y1)};
    }
    if (whole) {
        _size = size;
        // A negative side counts as 0; cast directly to size_t it would ask for a huge allocation.
        const std::size_t cells = std::size_t(std::max(size.x, 0LL)) * std::size_t(std::max(size.y, 0LL));
        _cells.assign(cells, tDeciding{});
        _cellFlags.assign(cells, no_flags);
        box = {0, 0, size.x - 1, size.y - 1};
    }
    _decide_cells(layers, box);
}

void cnStaticTiledQueryCache::_decide_cells(const std::vector<cnStaticTiledLayer>& layers,
                                            cnStaticTiledLayer::tEdits box) {
    // Edits may lie in rows past the map's size, which have no stored cell. An empty box (0 to -1)
    // stays empty and the loops do nothing.
    box = {std::max(box.x0, 0LL), std::max(box.y0, 0LL), std::min(box.x1, _size.x - 1), std::min(box.y1, _size.y - 1)};
    for (long long y = box.y0; y <= box.y1; ++y)
        for (long long x = box.x0; x <= box.x1; ++x)
        {
            // Row by row, as at and flags_at read it: at width 10, cell (3,2) is index 23.
            const std::size_t i = std::size_t(y) * std::size_t(_size.x) + std::size_t(x);
            _cells[i] = decide(layers, _tileset, x, y);
            _cellFlags[i] = _flags_of(_cells[i].flagged);
        }
}

}  // namespace Ivra::Nira
