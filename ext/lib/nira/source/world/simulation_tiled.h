// cnSimulationTiled: a zone of a tile map and the spirits on it; the zone is its spirits' world
// context.
#pragma once

#include <memory>

#include "spirit/spirit_ai.h"
#include "static/static_tiled.h"
#include "world/simulation.h"

namespace Ivra {
class cApplication;
}

namespace Ivra::Nira {

class cnSpiritManagerCells;

class cnSimulationTiled : public cnSimulation, public iSpiritWorldContext {
public:
    // The map is bound to its tileset at once (see cnStaticTiled); its spirits are drawn by it.
    cnSimulationTiled(cApplication* application, cModuleHobbin* platform, std::shared_ptr<cnAssetDatabase> database,
                      const cnStaticTiledParams& params, float steps_per_second = 0);
    ~cnSimulationTiled() override;

    cnSpiritManager* get_spirit_manager() override;
    cnStatic* get_static() override;
    iSpiritWorldContext* get_world_context() override { return this; }
    // The spirits of the object layer made again, indexed over the map's cells.
    std::int32_t reset() override;
    // Every spirit's update and step.
    void step(float seconds) override;

    cnStaticTiled& get_map() { return *_map; }
    cnSpiritManagerCells& get_spirits() { return *_spirits; }

private:
    std::unique_ptr<cnSpiritManagerCells> _spirits;
    std::unique_ptr<cnStaticTiled> _map;
};

}  // namespace Ivra::Nira
