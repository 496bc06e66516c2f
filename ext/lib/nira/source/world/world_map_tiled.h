// cnWorldMapTiled: a world map of tile-map zones: the zone records of the world file and zones
// read from their zone files, or made when a zone has none.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "world/world_map.h"

namespace Ivra::Nira {

class cnSimulationTiled;

class cnWorldMapTiled : public cnWorldMap {
public:
    // Fills a zone made without a zone file; its map has been reset to default rows first.
    using tZoneBuilder = std::function<void(const std::string& zone, cnSimulationTiled& simulation)>;

    // Every zone record with its edges is made here; no zone is current yet.
    cnWorldMapTiled(cModuleHobbin* platform, const std::string& asset_folder, const std::string& label,
                    const std::string& world_file);
    ~cnWorldMapTiled() override;

    // The zone's map of "size" cells of "cellsize" pixels in "layers" layers (the spirits drawn
    // after "spiritlayer"), read from its "file" in the asset folder when that exists, else made.
    std::shared_ptr<cnSimulation> create_simulation(std::shared_ptr<cnAssetDatabase> database,
                                                    const std::string& tileset, const std::string& name,
                                                    const cDovValue& zone) override;
    Zone* get_zone(const std::string& name) override;
    Zone* get_current_zone() override { return get_zone(_current); }
    void set_zone(const std::string& name) override;

    // The zone file of a zone: its "file", else its name + ".zone", in the asset folder.
    std::string get_zone_file(const std::string& name) const;
    void set_zone_builder(tZoneBuilder builder) { _builder = std::move(builder); }
    const std::string& get_current_zone_name() const { return _current; }
    cnSimulationTiled* get_current_tiled() const;

private:
    std::map<std::string, Zone> _zones;
    std::string _current;
    tZoneBuilder _builder;
};

}  // namespace Ivra::Nira
