// cnWorldMapTiled: zone records from the world file and tile-map zones made from their definitions.
#include "world/world_map_tiled.h"

#include "api/api_asset_manager.h"
#include "module/module_hobbin.h"
#include "util/files.h"
#include "world/simulation_tiled.h"

namespace Ivra::Nira {

// Keeps a record for each entry of the world data's "Zones" and turns a zone definition into a
// tile-map simulation. The constructor fills the records after the base has read the world data;
// get_zone and the base's zone changes then work from them. set_zone stores the name first because
// get_current_zone resolves through it. create_simulation takes the map from the zone file if
// there is one, else from the builder if one is set, so a builder has to be in place before its
// zone is created.
cnWorldMapTiled::cnWorldMapTiled(cModuleHobbin* platform, const std::string& asset_folder, const std::string& label,
                                 const std::string& world_file)
    : cnWorldMap(platform, asset_folder, label, world_file) {
    const cDovValue& data = get_world_data();
    const cDovValue zones = data.is_aggregate() ? data.get(cDovValue("Zones"), cDovValue()) : cDovValue();
    if (!zones.is_aggregate())
        return;
    for (const auto& [key, definition] : zones) {
        // Nothing erases from this std::map, and its nodes do not move on insertion, so the
        // pointers get_zone hands out stay valid for the life of the world map.
        Zone& zone = _zones[key.to_string()];
        zone.name = key.to_string();
        // Edges are read from the raw definitions, not from _zones, so a zone may name one whose
        // record has not been made yet.
        zone.read_edges(zone.name, definition, zones);
    }
}

cnWorldMapTiled::~cnWorldMapTiled() = default;

cnWorldMap::Zone* cnWorldMapTiled::get_zone(const std::string& name) {
    const auto found = _zones.find(name);
    return found != _zones.end() ? &found->second : nullptr;
}

void cnWorldMapTiled::set_zone(const std::string& name) {
    // Named before the base looks the record up and tells of the change.
    const std::string previous = _current;
    _current = name;
    try {
        cnWorldMap::set_zone(name);
    } catch (...) {
        // Without this a throwing change would leave _current naming a zone that was not entered.
        _current = previous;
        throw;
    }
    // The base accepts an unknown name without throwing and leaves no simulation current; the
    // stored name has to follow.
    if (!get_current_simulation())
        _current.clear();
}

std::string cnWorldMapTiled::get_zone_file(const std::string& name) const {
    const cDovValue& data = get_world_data();
    const cDovValue zones = data.is_aggregate() ? data.get(cDovValue("Zones"), cDovValue()) : cDovValue();
    const cDovValue zone = zones.is_aggregate() ? zones.get(cDovValue(name), cDovValue()) : cDovValue();
    const std::string file = zone.is_aggregate() ? zone.get(cDovValue("file"), cDovValue("")).to_string() : "";
    // The folder is joined without a separator, so it has to end with one.
    return get_asset_folder() + (file.empty() ? name + ".zone" : file);
}

cnSimulationTiled* cnWorldMapTiled::get_current_tiled() const {
    return dynamic_cast<cnSimulationTiled*>(get_current_simulation());
}

std::shared_ptr<cnSimulation> cnWorldMapTiled::create_simulation(std::shared_ptr<cnAssetDatabase> database,
                                                                 const std::string& tileset, const std::string& name,
                                                                 const cDovValue& zone) {
    cnStaticTiledParams params;
    // An asset of that name, else the file in the asset folder.
    const bool asset = platform() != nullptr && platform()->get_api<cApiAssetManager>().asset_exists(tileset);
    params.tileset = asset ? tileset : find_file_ignoring_case(get_asset_folder() + tileset);
    const cDovValue size = zone.get(cDovValue("size"), cDovValue{cDovValue(16), cDovValue(16)});
    params.size = {size.at(cDovValue(0)).to_integer(), size.at(cDovValue(1)).to_integer()};
    params.cellSize = zone.get(cDovValue("cellsize"), cDovValue(16)).to_short();
    params.layerCount = zone.get(cDovValue("layers"), cDovValue(1)).to_short();
    params.spiritLayer = zone.get(cDovValue("spiritlayer"), cDovValue(0)).to_short();
    cApplication* application = platform() != nullptr ? &platform()->get_application() : nullptr;
    auto simulation = std::make_shared<cnSimulationTiled>(application, platform(), std::move(database), params);
    const std::string file = get_zone_file(name);
    if (file_exists(file)) {
        simulation->load_file(file, 0);
        return simulation;
    }
    if (_builder)
        simulation->set_generator([this, name, raw = simulation.get()](cnStatic& map) {
            map.reset();
            _builder(name, *raw);
        });
    simulation->create(0);
    return simulation;
}

}  // namespace Ivra::Nira
