// cnSimulationTiled: the tile map and its spirit manager run as one zone.
#include "world/simulation_tiled.h"

#include <stdexcept>
#include <string>

#include "spirit/spirit_manager_cells.h"

namespace Ivra::Nira {

namespace {

// Checked before the manager indexes the cells: a side of the map format, cells a grid may hold.
const cVector2D<long long>& zone_checked_size(const cVector2D<long long>& size) {
    constexpr long long zone_max_side = 65536, zone_max_cells = 1LL << 24;
    if (size.x < 1 || size.y < 1 || size.x > zone_max_side || size.y > zone_max_side ||
        size.x * size.y > zone_max_cells)
        throw std::runtime_error("Zone: a map of " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                                 " cells is outside the format");
    return size;
}

}  // namespace

cnSimulationTiled::cnSimulationTiled(cApplication* application, cModuleHobbin* platform,
                                     std::shared_ptr<cnAssetDatabase> database, const cnStaticTiledParams& params,
                                     float steps_per_second)
    : cnSimulation(std::move(database), steps_per_second),
      _spirits(std::make_unique<cnSpiritManagerCells>(application, _objectDatabase.get(), zone_checked_size(params.size))),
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
