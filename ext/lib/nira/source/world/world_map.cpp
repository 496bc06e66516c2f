// cnWorldMap: zone edges from the world file, zone loading, the five slots and their offsets,
// drawing, the "touchBorder" handler and the avatar's transfer.
#include "world/world_map.h"

#include <glog/logging.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "api/api_asset_manager.h"
#include "app/message.h"
#include "app/message_router.h"
#include "assets/asset_database.h"
#include "classes/camera.h"
#include "dov_reader.h"
#include "module/module_hobbin.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai.h"
#include "spirit/spirit_manager.h"
#include "spirit/spirit_router.h"
#include "spirit/spirit_type.h"
#include "static/static.h"
#include "util/files.h"
#include "util/strings.h"
#include "world/simulation.h"

namespace Ivra::Nira {

namespace {

// The edge keys in the order they are read, with their edge numbers.
constexpr std::pair<const char*, std::int16_t> world_edge_keys[] = {
    {"top", cnWorldMap::EDGE_TOP}, {"bottom", cnWorldMap::EDGE_BOTTOM},
    {"left", cnWorldMap::EDGE_LEFT}, {"right", cnWorldMap::EDGE_RIGHT}};

// The text under key, lower-cased, else the fallback.
std::string world_lower_text(const cDovValue& value, const char* key, const std::string& fallback) {
    return to_lower(value.get(cDovValue(key), cDovValue(fallback)).to_string());
}

// The cells of a static each way: its extent counts one cell more.
cVector2D<double> world_cells(const cnStatic& geometry, double cell) {
    // With cells of 32, an extent of 672 is 21 cells, so the static has 20.
    const cVector2D<double> extent = geometry.get_extent();
    return {extent.x / cell - 1, extent.y / cell - 1};
}

}  // namespace

// Runs in two passes: the zone's own edges, then the edges of other zones that lead here,
// reflected. The name member must already be set in lower case, since the second pass compares it
// with lower-cased edge names.
void cnWorldMap::Zone::read_edges(const std::string& key, const cDovValue& zone, const cDovValue& zones) {
    std::array<bool, edge_count> one_way{};
    for (const auto& [edge_key, d] : world_edge_keys) {
        const cDovValue edge = zone.get(cDovValue(edge_key), cDovValue());
        if (edge.is_nil())
            continue;
        // An edge is a list with the zone's name first and the offset along the border second, 0
        // when left out.
        edges[std::size_t(d)].set(to_lower(edge.at(cDovValue(0)).to_string()),
                                  edge.get(cDovValue(1), cDovValue(0)).to_short());
        one_way[std::size_t(d)] = edge.get(cDovValue(2), cDovValue("")).to_string() == "oneway";
    }
    for (const auto& [other_key, other] : zones) {
        const std::string other_name = other_key.to_string();
        if (other_name == key)
            continue;
        for (const auto& [edge_key, d] : world_edge_keys) {
            if (one_way[std::size_t(d)])
                continue;
            const cDovValue edge = other.get(cDovValue(edge_key), cDovValue());
            if (edge.is_nil() || to_lower(edge.at(cDovValue(0)).to_string()) != name)
                continue;
            const auto offset = edge.get(cDovValue(1), cDovValue(0)).to_short();
            // The reflected offset changes sign: if the other zone places this one 3 cells further
            // along the border, this one sees the other at -3. This pass comes second, so a
            // reflected edge is set over the zone's own edge on the same side.
            edges[std::size_t(mirror[std::size_t(d)])].set(to_lower(other_name), std::int16_t(-offset));
        }
    }
}

cnWorldMap::cnWorldMap(cModuleHobbin* platform, const std::string& asset_folder, const std::string& label,
                       const std::string& world_file)
    : _label(label), _assetFolder(asset_folder), _hobbin(platform) {
    _zoneOffsets.fill({0, 0});
    // Without a world file the data stays nil, and set_zone then knows just the zones already in
    // _simulations.
    if (!world_file.empty()) {
        _worldFile = _assetFolder + world_file;
        _worldData = dov_read_file(_worldFile);
    }
    // The handler captures this, so the destructor has to unsubscribe before the map is gone.
    get_spirit_router().subscribe(
        this, [this](const cMessage& message) { _on_touch_border(message); }, "touchBorder");
}

cnWorldMap::~cnWorldMap() {
    _worldData = cDovValue();
    get_spirit_router().unsubscribe(this);
}

// Only the last part of the path is matched without case; its folders must be spelled as on disk.
// When nothing matches, the path comes back unchanged, so callers still have to test that the file
// exists.
std::string cnWorldMap::find_file_ignoring_case(const std::string& path) {
    if (path.empty() || file_exists(path))
        return path;
    const std::filesystem::path wanted(path);
    const std::string name = to_lower(wanted.filename().string());
    std::error_code error;
    const std::filesystem::path folder = wanted.has_parent_path() ? wanted.parent_path() : ".";
    // The error code keeps a missing or unreadable folder from throwing; the search just ends. If
    // several names differ only in case, the first one listed wins.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (to_lower(it->path().filename().string()) == name && it->is_regular_file(error))
            return (wanted.has_parent_path() ? folder / it->path().filename() : it->path().filename()).string();
    return path;
}

std::shared_ptr<cnSimulation> cnWorldMap::find_simulation(const std::string& name) const {
    // The name is hashed as given, so "Town" and "town" are different zones here, unlike the
    // object files below.
    const auto found = _simulations.find(hash64(name));
    return found != _simulations.end() ? found->second : nullptr;
}

std::shared_ptr<cnAssetDatabase> cnWorldMap::find_database(const std::string& objects) const {
    // Lower-cased to match load_zone, which stores databases under the hash of a lower-cased name.
    const auto found = _databases.find(hash64(to_lower(objects)));
    return found != _databases.end() ? found->second : nullptr;
}

// A zone is created once and then kept, so coming back to it finds it as it was left. A missing
// "Zones" or zone key throws; a missing tileset or objects file is logged here and loading goes
// on.
void cnWorldMap::load_zone(const std::string& name) {
    if (find_simulation(name))
        return;
    const std::string default_tileset = world_lower_text(_worldData, "tileset", "");
    const std::string default_objects = world_lower_text(_worldData, "objects", "");
    if (!_worldData.is_aggregate() || !_worldData.has_key(cDovValue("Zones")))
        throw std::runtime_error("World file " + _worldFile + ": there is no \"Zones\"");
    const cDovValue& zones = _worldData.at(cDovValue("Zones"));
    if (!zones.has_key(cDovValue(name))) {
        LOG(ERROR) << "ASSERT: " << "Could not find zone " << name;
        // Edges name their zones lower-cased, and keys are matched as they are written.
        throw std::runtime_error("World file " + _worldFile + ": no zone \"" + name +
                                 "\" under \"Zones\" (a zone named by an edge needs a lower-case key)");
    }
    const cDovValue& zone = zones.at(cDovValue(name));
    const std::string tileset = world_lower_text(zone, "tileset", default_tileset);
    if (tileset.empty())
        LOG(ERROR) << "ASSERT: " << "Could not find tileset on zone " << name;
    // The tileset is looked for as an asset, then in the asset folder, then as a path of its own.
    // Without a platform the asset test is skipped.
    const bool tileset_asset = _hobbin != nullptr && _hobbin->get_api<cApiAssetManager>().asset_exists(tileset);
    if (!tileset_asset && !file_exists(find_file_ignoring_case(_assetFolder + tileset)) &&
        !file_exists(find_file_ignoring_case(tileset)))
        LOG(ERROR) << "ASSERT: " << "Could not find tileset file " << tileset << " for zone " << name;
    const std::string objects = world_lower_text(zone, "objects", default_objects);
    if (objects.empty())
        LOG(ERROR) << "ASSERT: " << "Could not find objects on zone " << name;
    const std::string objects_path = find_file_ignoring_case(_assetFolder + objects);
    if (!file_exists(objects_path))
        LOG(ERROR) << "ASSERT: " << "Could not find objects file " << objects << " for zone " << name;
    // Zones that name the same objects file share one database. If its construction throws, the
    // entry stays null and the next load tries again.
    std::shared_ptr<cnAssetDatabase>& database = _databases[hash64(objects)];
    // The database takes a path relative to the asset folder: "data/" and "data/Objects.x" give
    // "Objects.x". Cutting by length works because the search replaces just the file name.
    if (!database)
        database = std::make_shared<cnAssetDatabase>(_hobbin, _assetFolder, objects_path.substr(_assetFolder.size()));
    _simulations[hash64(name)] = create_simulation(database, tileset, name, zone);
}

// Makes the named zone current in slot 0 and fills slots 1 to 4 with its neighbours. The leaving
// hook runs first, even when the new name turns out to be unknown.
void cnWorldMap::set_zone(const std::string& name) {
    if (_zoneSimulations[0])
        on_zone_leaving(_zoneSimulations[0].get());
    const cDovValue zones = _worldData.is_aggregate() ? _worldData.get(cDovValue("Zones"), cDovValue()) : cDovValue();
    // A zone counts as known if it is already loaded or listed in the world file; any other name
    // empties the slots instead of throwing.
    const bool known = _simulations.count(hash64(name)) != 0 || (zones.is_aggregate() && zones.has_key(cDovValue(name)));
    if (!known) {
        _zoneSimulations.fill(nullptr);
        _zoneOffsets.fill({0, 0});
        return;
    }
    // Loaded before a slot changes, so a failure here leaves the current zone and its neighbours
    // in place.
    load_zone(name);
    // Holds the old zone so that its pointer is still valid for on_zone_changed, after slot 0 has
    // been overwritten.
    const std::shared_ptr<cnSimulation> previous = _zoneSimulations[0];
    const Zone* record = get_zone(name);
    _zoneSimulations[0] = find_simulation(name);
    _zoneOffsets[0] = {0, 0};
    // Slot 0 must be set by now, as the neighbours' offsets are measured from its static. Edge d
    // goes to slot d + 1, and a zone without a record gets empty edges, which clear the old
    // neighbours.
    for (std::size_t d = 0; d < 4; ++d)
        _set_neighbour(d, record != nullptr ? record->edges[d] : Edge{});
    on_zone_changed(_zoneSimulations[0].get(), previous.get());
}

void cnWorldMap::_set_neighbour(std::size_t d, const Edge& edge) {
    std::shared_ptr<cnSimulation>& slot = _zoneSimulations[d + 1];
    cVector2D<double>& offset = _zoneOffsets[d + 1];
    // Cleared first, so each early return below leaves an empty slot and not the previous zone's
    // neighbour.
    slot = nullptr;
    offset = {0, 0};
    if (edge.name.empty())
        return;
    // Loads this one zone and not its neighbours in turn, so entering a zone never pulls in the
    // whole world.
    load_zone(edge.name);
    std::shared_ptr<cnSimulation> neighbour = find_simulation(edge.name);
    cnStatic* n_static = neighbour ? neighbour->get_static() : nullptr;
    cnStatic* c_static = _zoneSimulations[0] ? _zoneSimulations[0]->get_static() : nullptr;
    if (n_static == nullptr || c_static == nullptr)
        return;
    // The border row or column is shared: a right neighbour's column 0 lies on the last column.
    const double n = n_static->get_cell_size(), o = edge.offset;
    const cVector2D<double> mine = world_cells(*c_static, n), theirs = world_cells(*n_static, n);
    // For a current zone of 20 x 15 cells and a neighbour of 30 x 10, the neighbour's origin lies
    // at x -29 on the left, x 19 on the right, y 14 at the bottom and y -9 at the top. The edge's
    // offset shifts it along the other axis.
    switch (d) {
    case EDGE_LEFT: offset = {1 - theirs.x, o}; break;
    case EDGE_RIGHT: offset = {mine.x - 1, o}; break;
    case EDGE_BOTTOM: offset = {o, mine.y - 1}; break;
    default: offset = {o, 1 - theirs.y}; break;
    }
    slot = std::move(neighbour);
}

void cnWorldMap::update(float dt) {
    // The transfer waits for the start of a frame, so the slots aren't exchanged while the loop
    // below is updating the zones in them.
    if (_pendingTransfer >= 0)
        _transfer(_pendingTransfer);
    for (std::size_t i = 0; i < _zoneSimulations.size(); ++i) {
        cnSimulation* zone = _zoneSimulations[i].get();
        bool seen = false;
        // A zone in two slots (a neighbour on two sides) runs once a frame.
        for (std::size_t j = 0; j < i; ++j)
            seen = seen || _zoneSimulations[j].get() == zone;
        if (zone != nullptr && !seen)
            zone->update(dt);
    }
}

void cnWorldMap::draw(const cCamera2D& camera, std::int32_t value) {
    // The current zone comes last, so on the shared border its cells cover the neighbours'.
    static constexpr std::size_t order[] = {3, 1, 2, 4, 0};
    for (std::size_t slot : order) {
        if ((slot != 0 && !_drawNeighbours) || !_zoneSimulations[slot])
            continue;
        // Moving the camera back by the offset puts it in the neighbour's own coordinates: at x
        // 25, with a neighbour at offset 19, it looks at that zone's x 6.
        const cCamera2D shifted(camera.position() - _zoneOffsets[slot], camera.zoom());
        _zoneSimulations[slot]->draw(shifted, value);
    }
}

// Notes that the avatar touched a border and leaves the move to the next update. Without an avatar
// type, nobody changes zones.
void cnWorldMap::_on_touch_border(const cMessage& message) {
    if (_avatarType.empty())
        return;
    // Both casts are unchecked, so whoever sends "touchBorder" must pass a cnSpiritMessageData as
    // payload and a cnSpiritAi as sender.
    const auto* data = static_cast<const cnSpiritMessageData*>(message.get_mutable_payload());
    const auto* behaviour = static_cast<const cnSpiritAi*>(message.get_sender());
    if (data == nullptr || data->argument == nullptr || behaviour == nullptr)
        return;
    const cnSpirit* mover = behaviour->get_spirit();
    const cnSpiritType* type = mover != nullptr ? mover->get_type() : nullptr;
    if (type == nullptr || type->get_name() != _avatarType)
        return;
    // A spirit of the avatar's type in a neighbouring zone sends the same message; just the
    // current zone's counts.
    cnSimulation* current = _zoneSimulations[0].get();
    // Both sides as the zone's own context, never two different bases of it.
    if (current == nullptr || current->get_world_context() == nullptr ||
        static_cast<iSpiritWorldContext*>(data->context) != current->get_world_context())
        return;
    // The spirit is remembered by tag and zone, not by pointer, as it may be gone by the next
    // update. A second touch before then replaces the first.
    _avatarTag = mover->get_spirit_tag();
    _avatarZone = _zoneSimulations[0];
    // The argument must point to a 16-bit value. 65535 becomes -1, which update takes as nothing
    // pending.
    _pendingTransfer = std::int16_t(*static_cast<const std::uint16_t*>(data->argument));
}

void cnWorldMap::_transfer(std::int16_t d) {
    // Cleared before anything can return or throw, so a transfer that fails isn't tried again
    // every frame.
    _pendingTransfer = -1;
    // Keeps the old zone, and with it the manager used below, alive after set_zone has replaced
    // slot 0.
    const std::shared_ptr<cnSimulation> old = _zoneSimulations[0];
    const Zone* record = old ? get_current_zone() : nullptr;
    // Edges 4 and 5 have no slot here.
    if (record == nullptr || d < 0 || d > EDGE_TOP || record->edges[std::size_t(d)].name.empty())
        return;
    cnSpiritManager* from = old->get_spirit_manager();
    // The tag has meaning only in the zone where the touch happened; if the current zone has
    // changed since, the transfer is dropped.
    _cnSpiritBase* avatar = from != nullptr && _avatarZone.lock() == old ? from->find_spirit(_avatarTag) : nullptr;
    if (avatar == nullptr)
        return;
    // Must come before set_zone, which overwrites the offsets. With a neighbour at (19, 3), an
    // avatar at (19.5, 8) lands at (0.5, 5) there.
    avatar->set_position(avatar->get_position() - _zoneOffsets[std::size_t(d) + 1]);
    const std::string next = record->edges[std::size_t(d)].name;
    set_zone(next);
    cnSimulation* now = _zoneSimulations[0].get();
    cnSpiritManager* to = now != nullptr ? now->get_spirit_manager() : nullptr;
    // A zone can be its own neighbour; the avatar is then already in the right manager and the new
    // position is enough. A failed transfer is logged, but the zone change stands.
    if (now != nullptr && now != old.get() && (to == nullptr || !from->transfer_spirit(_avatarTag, *to)))
        LOG(ERROR) << "ASSERT: " << "Could not transfer avatar across boundary";
}

}  // namespace Ivra::Nira
