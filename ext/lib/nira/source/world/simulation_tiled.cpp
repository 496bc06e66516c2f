// cnSimulationTiled: the tile map and its spirit manager run as one zone.
#include "world/simulation_tiled.h"

#include <stdexcept>
#include <string>

#include "spirit/spirit_manager_cells.h"

namespace Ivra::Nira {

namespace {

// Checked before the manager indexes the cells: a side of the map format, and no more cells in
// all layers than a grid may hold.
const cnStaticTiledParams& zone_checked(const cnStaticTiledParams& params) {
    constexpr long long zone_max_side = 65536, zone_max_cells = 1LL << 24;
    const cVector2D<long long>& n = params.size;
    const long long layers = params.layerCount;
    if (n.x < 1 || n.y < 1 || n.x > zone_max_side || n.y > zone_max_side || layers < 1 || params.cellSize < 1 ||
        n.x * n.y > zone_max_cells / (layers + 1))
        throw std::runtime_error("Zone: a map of " + std::to_string(n.x) + " x " + std::to_string(n.y) + " cells in " +
                                 std::to_string(layers) + " layers of " + std::to_string(params.cellSize) +
                                 " pixels is outside the format");
    return params;
}

}  // namespace

cnSimulationTiled::cnSimulationTiled(cApplication* application, cModuleHobbin* platform,
                                     std::shared_ptr<cnAssetDatabase> database, const cnStaticTiledParams& params,
                                     float steps_per_second)
    : cnSimulation(std::move(database), steps_per_second),
      _spirits(std::make_unique<cnSpiritManagerCells>(application, _objectDatabase.get(), zone_checked(params).size)),
      _map(std::make_unique<cnStaticTiled>(platform, _spirits.get(), params)) {}

// The map goes first: it draws through the manager.
cnSimulationTiled::~cnSimulationTiled() { _map.reset(); }

cnSpiritManager* cnSimulationTiled::get_spirit_manager() { return _spirits.get(); }

cnStatic* cnSimulationTiled::get_static() { return _map.get(); }

std::int32_t cnSimulationTiled::reset() {
    _spirits->clear();
    _spirits->set_extent(_map->get_size());
    repopulate();
    return 0;
}

void cnSimulationTiled::step(float seconds) { _spirits->update(this, seconds); }

}  // namespace Ivra::Nira
