// cnStaticTiled: the tile map: tile-id layers drawn through a tileset around the spirits in three
// modes, an object layer handed to a spirit manager, the tile queries and move blocking, and the
// map format with its two older forms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "static/static_gridlike.h"
#include "static/static_tiled_layer.h"
#include "static/static_tiled_query_cache.h"

namespace Ivra {
class cGraphicsBatchedRenderCacheMap;
}

namespace Ivra::Nira {

class cnAssetDatabase;
class cnTile;
class cnTileset;

struct cnStaticTiledParams {
    // An asset name, else a file path.
    std::string tileset;
    std::int16_t cellSize = 16;
    std::int16_t layerCount = 1;
    // The last layer drawn before the spirits.
    std::int16_t spiritLayer = 0;
    tCell size{0, 0};
    std::uint32_t drawMode = 0;
};

class cnStaticTiled : public _cnStaticGridlike {
public:
    static constexpr std::uint32_t kind_value = 2;
    enum eDrawMode : std::uint32_t { DRAW_BATCHED = 0, DRAW_INTERLEAVED = 1, DRAW_DIRECT = 2 };

    // Binds the tileset: an asset the asset manager knows, else a tileset file; logs
    // "Could not find tileset " when neither gives one (the layers then draw nothing).
    cnStaticTiled(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const cnStaticTiledParams& params);
    ~cnStaticTiled() override;
    cnStaticTiled(const cnStaticTiled&) = delete;
    cnStaticTiled& operator=(const cnStaticTiled&) = delete;

    // Rows of default ids in every layer and zeros in the object layer, for a map without rows.
    void reset() override;
    // Each non-zero object id of the window to a contextual manager; 0 for any other manager.
    std::int32_t spawn_objects(cnSpiritManager* manager) override;
    void update(float dt) override { _animationTime += dt; }
    void draw(const cCamera2D& camera, const cColor& tint) override;
    // Throws std::runtime_error naming what was cut or oversized; the map then keeps its content.
    void load(std::istream& in) override;
    // The window only, always in the current form.
    void save(std::ostream& out) const override;
    // The map file: an error names the file; the map then keeps its content.
    void load_file(const std::string& path);
    // Written whole or not at all.
    bool save_file(const std::string& path) const;
    void reset_layer_opacity() override;
    // Hidden cells come back before new ones are made; always true.
    bool grow(std::uint8_t sides) override;
    bool is_move_blocked(const tCell& from, const tCell& to, const cVector2D<double>& direction, std::uint8_t mask,
                         std::uint8_t ignore) const override;
    double get_move_cost(const tCell&, const tCell& to) const override { return get_path_cost(to); }

    // Cells outside the storage answer as empty ones: collision 0x40, cost 0, special 0, no tags.
    std::uint8_t get_collision_flags(long long x, long long y) const;
    std::uint8_t get_collision_flags(const tCell& cell) const { return get_collision_flags(cell.x, cell.y); }
    std::uint8_t get_collision_flags(const cVector2D<double>& p) const { return get_collision_flags(cell_at(p)); }
    float get_path_cost(long long x, long long y) const;
    float get_path_cost(const tCell& cell) const { return get_path_cost(cell.x, cell.y); }
    float get_path_cost(const cVector2D<double>& p) const { return get_path_cost(cell_at(p)); }
    std::uint8_t get_special_flags(long long x, long long y) const;
    std::uint8_t get_special_flags(const tCell& cell) const { return get_special_flags(cell.x, cell.y); }
    std::uint8_t get_special_flags(const cVector2D<double>& p) const { return get_special_flags(cell_at(p)); }
    bool has_tag(long long x, long long y, const std::string& name) const;
    bool has_tag(const tCell& cell, const std::string& name) const { return has_tag(cell.x, cell.y, name); }
    bool has_tag(const cVector2D<double>& p, const std::string& name) const { return has_tag(cell_at(p), name); }

    // Cache null draws every tile at once.
    void draw_layers(const cCamera2D& camera, const cColor& tint, cGraphicsBatchedRenderCacheMap* cache);
    // Row by row: a tile of priority k in row r is drawn after the spirits of row r + k - 1.
    void draw_interleaved(const cCamera2D& camera, const cColor& tint);

    // The object layer's types over the visible cells, at three quarters size and half grey.
    void draw_object_previews(const cnAssetDatabase& database, const cCamera2D& camera);
    // Id into every window-free cell at least margin from the edge; layer -1 is every layer.
    void fill(std::uint16_t id, std::int32_t layer, const tCell& margin);
    // The window cells the camera shows through a layer, one cell of margin each side.
    std::pair<tCell, tCell> get_visible_range(const cCamera2D& camera, std::int32_t layer) const;
    // Each coordinate truncated and clamped into the storage.
    tCell cell_at(const cVector2D<double>& p) const;

    std::uint32_t draw_mode = DRAW_BATCHED;
    std::int16_t spirit_layer = 0;

    std::int16_t get_layer_count() const { return _layerCount; }
    cnStaticTiledLayer& get_layer(std::size_t i) { return _layers[i]; }
    const cnStaticTiledLayer& get_layer(std::size_t i) const { return _layers[i]; }
    cnStaticTiledLayer& get_object_layer() { return _objectLayer; }
    const cnStaticTiledLayer& get_object_layer() const { return _objectLayer; }
    const std::shared_ptr<cnTileset>& get_tileset() const { return _tileset; }
    const std::string& get_tileset_name() const { return _tilesetName; }
    float get_animation_time() const { return _animationTime; }

private:
    cnStaticTiledQueryCache::tDeciding _tiles_at(long long x, long long y) const {
        return _queries.at(_layers, _tileset.get(), get_size(), x, y);
    }
    void _bind_tileset();
    void _draw_layer(std::size_t i, const cCamera2D& camera, const cColor& tint, const tCell& first,
                     const tCell& last, cGraphicsBatchedRenderCacheMap* cache, int slice);
    void _draw_whole_layer(std::size_t i, const cCamera2D& camera, const cColor& tint,
                           cGraphicsBatchedRenderCacheMap* cache);

    std::int16_t _layerCount;
    std::string _tilesetName;
    std::shared_ptr<cnTileset> _tileset;
    std::unique_ptr<cGraphicsBatchedRenderCacheMap> _cache;
    std::vector<cnStaticTiledLayer> _layers;
    cnStaticTiledLayer _objectLayer;
    // Brought current from the layers by each query.
    mutable cnStaticTiledQueryCache _queries;
    bool _tilesetFromAsset = false;
    float _animationTime = 0;
};

}  // namespace Ivra::Nira
