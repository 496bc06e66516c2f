// cTilewalkWorld: the assets, the two zones (made or read from their zone files), the hero and its
// camera, logging them, and the scene.
#include "tilewalk_world.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "asset/asset_manifest.h"
#include "classes/color.h"
#include "editor/editor_static_tiled.h"
#include "input/input_names.h"
#include "services/api_input.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "scene/scene_base.h"
#include "scene/view.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai_player.h"
#include "spirit/spirit_manager_cells.h"
#include "util/files.h"
#include "world/simulation_tiled.h"

namespace tilewalk {

using namespace Ivra;
using namespace Ivra::Nira;

namespace {

// Object ids of objects.dov.
constexpr std::uint32_t tilewalk_hero_type = 0, tilewalk_rock_type = 1;
// Tile ids of tiles.tst.
constexpr std::uint16_t tilewalk_grass = 1, tilewalk_stone = 2, tilewalk_water = 3, tilewalk_sand = 4;
// The rows where the wall between the zones is open.
constexpr long long tilewalk_gate_first = 11, tilewalk_gate_last = 15;

// A stone wall on the upper layer round the edge (its other cells clear), open on one side's gate.
void tilewalk_wall(cnStaticTiled& map, long long gate_column) {
    // The order counts: stone goes over the whole layer, the second fill clears all but a margin
    // of one cell, and only then is the gate cut through what remains.
    map.fill(tilewalk_stone, 1, {0, 0});
    map.fill(0, 1, {1, 1});
    // Both end rows are included, so the gate is five cells high, rows 11 to 15. Both zones use
    // the same rows, which makes their openings meet.
    for (long long y = tilewalk_gate_first; y <= tilewalk_gate_last; ++y)
        map.get_layer(1).at(gate_column, y) = 0;
    map.get_layer(0).set_name("ground");
    map.get_layer(1).set_name("walls");
}

// Zone a: grass, a pond towards the lower right, rocks, one of them in the hero's row behind it;
// zone b: sand with a pond at its top and rocks, one of them in the hero's row ahead of the gate.
void tilewalk_make_zone(const std::string& zone, cnStaticTiled& map) {
    // Every name other than "a" gets the sand design.
    const bool a = zone == "a";
    map.fill(a ? tilewalk_grass : tilewalk_sand, 0, {0, 0});
    // The pond is 8 cells wide and 6 high: columns 25 to 32 and rows 19 to 24 in zone a, columns 8
    // to 15 and rows 3 to 8 in the other. These places are fixed, so a smaller map in world.dov
    // needs them changed too.
    const long long pond_top = a ? 19 : 3, pond_left = a ? 25 : 8;
    for (long long y = pond_top; y < pond_top + 6; ++y)
        for (long long x = pond_left; x < pond_left + 8; ++x)
            map.get_layer(0).at(x, y) = tilewalk_water;
    // Zone a opens in its last column and the other zone in its first, the two edges that lie
    // against each other.
    tilewalk_wall(map, a ? map.get_size().x - 1 : 0);
    const std::vector<std::pair<long long, long long>> rocks =
        a ? std::vector<std::pair<long long, long long>>{{20, 13}, {12, 8}, {8, 20}, {30, 6}}
          : std::vector<std::pair<long long, long long>>{{4, 13}, {6, 20}, {14, 24}, {22, 9}};
    // The object layer takes object type ids, not tile ids: a 1 here is a rock, while a 1 in the
    // ground layer is grass.
    for (const auto& [x, y] : rocks)
        map.get_object_layer().at(x, y) = std::uint16_t(tilewalk_rock_type);
}

}  // namespace

cTilewalkMap::cTilewalkMap(cModuleHobbin* platform, const std::string& folder, cCamera2D& camera)
    : cnWorldMapTiled(platform, folder + "/", "tilewalk", "world.dov"), _camera(camera) {}

// Positions are counted in cells of the current zone, so a change of zone changes the origin. The
// previous zone is looked up among the neighbours in slots 1 to 4; if it is not there, or there
// was none, the camera stays as it is.
void cTilewalkMap::on_zone_changed(cnSimulation* current, cnSimulation* previous) {
    LOG(INFO) << "tilewalk: entered zone " << get_current_zone_name();
    // The camera keeps its place on the screen: the previous zone's cells in the new zone's.
    for (std::size_t slot = 1; slot < 5 && previous != nullptr && current != nullptr; ++slot)
        if (get_zone_simulation(slot).get() == previous) {
            // If zone a is 40 cells wide, its offset seen from its right-hand neighbour is -40, so
            // a camera at x = 39 moves to -1, the same place in the new count.
            _camera.position() += get_zone_offset(slot);
            break;
        }
}

// Sets up assets, zones, hero and camera in that order, since each step uses the one before. It
// throws when zone a, its tileset or the hero is unusable, so a finished object has a current zone
// and a hero.
cTilewalkWorld::cTilewalkWorld(cApplication& application, const std::string& folder, long long frame_limit)
    : _hobbin(&application.get_module<cModuleHobbin>()), _frameLimit(frame_limit) {
    cAssetManifestDynamic* assets = _hobbin->get_api<cApiAssetManager>().add_dynamic_manifest();
    assets->set_root(folder);
    for (const char* file : {"hero.spt", "hero_sheet.png", "rock.png"})
        assets->add_file(_hobbin, folder + "/" + file);
    _world = std::make_unique<cTilewalkMap>(_hobbin, folder, _camera);
    _world->set_avatar_type("hero");
    // Collects the names of the zones that had to be built, as only these are saved below. The
    // builder refers to this local variable, so it may not stay installed beyond the constructor.
    std::vector<std::string> made;
    _world->set_zone_builder([&made](const std::string& zone, cnSimulationTiled& simulation) {
        if (!simulation.get_map().get_tileset())
            throw std::runtime_error("no tileset at " + simulation.get_map().get_tileset_name());
        tilewalk_make_zone(zone, simulation.get_map());
        // The hero's start, which the editor moves with Shift and 1.
        if (zone == "a")
            simulation.add_spawn_point({{double(hero_x), double(hero_y)}, 0});
        made.push_back(zone);
    });
    _world->set_zone("a");
    // Removed while `made` still exists; a later call would write through a dead reference.
    _world->set_zone_builder(nullptr);
    // Saved only once set_zone() is done, when the zones are complete. A failed save is just a
    // warning, because the run plays on with the zones in memory.
    for (const std::string& zone : made)
        if (!_world->find_simulation(zone)->save_file(_world->get_zone_file(zone)))
            LOG(WARNING) << "tilewalk: could not save " << _world->get_zone_file(zone);
    // The tileset is tested again because a zone read from its file does not pass through the
    // builder and its test.
    cnSimulationTiled* start = _world->get_current_tiled();
    if (start == nullptr || !start->get_map().get_tileset())
        throw std::runtime_error("no zone a with its tileset in " + folder + "/world.dov");
    // A zone file may hold no spawn point; the built-in start cell then serves instead.
    const cVector2D<double> at = start->get_spawn_point_count() > 0 ? std::get<0>(start->get_spawn_point(0))
                                                                    : cVector2D<double>(double(hero_x), double(hero_y));
    // Half a cell leads from the cell's corner to its middle: cell (5, 13) gives (5.5, 13.5),
    // which log_hero() cuts back to 5 and 13.
    _spawn_hero(*start, at + cVector2D<double>(0.5, 0.5));
    // Spawning centred the camera on the hero, which near an edge would show the area outside the
    // zones.
    _clamp_camera();
}

cTilewalkWorld::~cTilewalkWorld() = default;

// Creates a hero at a position in the zone's cells, points _hero at it and centres the camera on
// it. The hero's player object keeps the address of the camera's position, so _camera must not
// move in memory while that hero is in use.
void cTilewalkWorld::_spawn_hero(cnSimulationTiled& zone, const cVector2D<double>& position) {
    _hero = zone.get_spirits().spawn(position, tilewalk_hero_type);
    // A missing spirit and one with another kind of AI both end as null here, so one test covers
    // both.
    auto* player = _hero != nullptr ? dynamic_cast<cnStdAiPlayerT4D*>(_hero->get_ai()) : nullptr;
    if (player == nullptr)
        throw std::runtime_error("no hero of kind StdAiPlayerT4D in the object list");
    player->set_camera_position(&_camera.position());
    _camera.position() = _hero->get_position();
}

void cTilewalkWorld::_edit(float elapsed) {
    cnSimulationTiled* zone = _world->get_current_tiled();
    // Hero and camera positions are noted before the editor runs, because after a reset the old
    // hero is replaced and may no longer be asked for its place.
    const cVector2D<double> hero = _hero->get_position();
    const cVector2D<double> camera = _camera.position();
    // The key-name table is fixed: its ids are looked up once.
    static const std::int16_t reset_key = find_digital_input_id("F10");
    const bool reset = _hobbin->get_api<cApiInput>().is_pressed(reset_key);
    _editor->update(_camera.position(), _camera.zoom(), elapsed);
    _editor->constrain_camera(_camera.position(), _camera.zoom());
    if (reset && zone != nullptr) {
        LOG(INFO) << "tilewalk: zone " << _world->get_current_zone_name() << " reset";
        _spawn_hero(*zone, hero);
        // _spawn_hero() has just centred the camera on the hero; this returns the view to the spot
        // being edited.
        _camera.position() = camera;
    }
}
// Puts one box round the current zone and its neighbours, in the current zone's cells, and keeps
// the screen inside it. Two zones of 40 x 30 cells side by side, at (0, 0) and (40, 0), give a box
// from (0, 0) to (80, 30).
void cTilewalkWorld::_clamp_camera() {
    cVector2D<double> lo{0, 0}, hi{0, 0};
    bool any = false;
    for (std::size_t slot = 0; slot < 5; ++slot) {
        cnStatic* zone = _world->get_zone_simulation(slot) ? _world->get_zone_simulation(slot)->get_static() : nullptr;
        const auto* map = dynamic_cast<const cnStaticTiled*>(zone);
        if (map == nullptr)
            continue;
        const cVector2D<double>& at = _world->get_zone_offset(slot);
        const cVector2D<double> end{at.x + double(map->get_size().x), at.y + double(map->get_size().y)};
        // The first zone found sets the box and later ones widen it, so the starting zeros do not
        // count as a corner.
        lo = any ? cVector2D<double>(std::min(lo.x, at.x), std::min(lo.y, at.y)) : at;
        hi = any ? cVector2D<double>(std::max(hi.x, end.x), std::max(hi.y, end.y)) : end;
        any = true;
    }
    cnSimulation* current = _world->get_current_simulation();
    if (!any || current == nullptr || current->get_static() == nullptr)
        return;
    auto& graphics = _hobbin->get_api<cApiGraphics>();
    // The zones share the current one's cell size.
    const double cz = current->get_static()->get_cell_size() * double(_camera.zoom());
    const double screen[2] = {double(graphics.get_width()), double(graphics.get_height())};
    for (int axis = 0; axis < 2; ++axis) {
        // Half the screen in cells: 640 pixels at 32 pixels a cell give 10, so in a box 80 cells
        // wide the camera stays between 10 and 70.
        const double half = screen[axis] / (2 * cz);
        double& p = _camera.position()[axis];
        // The upper limit is applied last and wins when the zones are narrower than the screen: a
        // width of 16 with a half of 10 puts the camera at 6.
        p = std::min(std::max(p, lo[axis] + half), hi[axis] - half);
    }
}

// Advances either the editor or the world by one frame, never both, and returns false when the
// frame limit is reached.
bool cTilewalkWorld::update(float elapsed) {
    if (_frames == 0)
        log_camera();
    static const std::int16_t editor_key = find_digital_input_id("E");
    cnSimulationTiled* zone = _world->get_current_tiled();
    if (zone != nullptr && _hobbin->get_api<cApiInput>().is_pressed(editor_key)) {
        if (_editor) {
            _editor.reset();
            // The layer opacity belongs to the map and outlasts the editor, so it is restored here
            // for normal play.
            zone->get_map().reset_layer_opacity();
            LOG(INFO) << "tilewalk: editor closed";
        } else {
            // The editor is tied to this zone and its file. That holds while it is open, because
            // the world is not updated then and the hero cannot walk into another zone.
            _editor = std::make_unique<cnEditorStaticTiled>(_hobbin, zone,
                                                            _world->get_zone_file(_world->get_current_zone_name()),
                                                            std::int16_t(0));
            LOG(INFO) << "tilewalk: editing zone " << _world->get_current_zone_name();
        }
    }
    if (_editor) {
        _edit(elapsed);
    } else {
        _world->update(elapsed);
        _clamp_camera();
    }
    _sinceLog += elapsed;
    if (_sinceLog >= 1.0) {
        // Subtracting keeps the remainder, so the lines do not drift: 1.016 leaves 0.016. After a
        // long pause, 3.2 leaves 2.2 and the next frames catch up with one line each.
        _sinceLog -= 1.0;
        log_camera();
    }
    ++_frames;
    // The frame is counted before the test, so a limit of 1 ends the run after a single update; 0
    // or less means no limit.
    return _frameLimit <= 0 || _frames < _frameLimit;
}

void cTilewalkWorld::draw() {
    if (_editor)
        _editor->draw(_camera, 0);
    else
        _world->draw(_camera, 0);
}

void cTilewalkWorld::log_camera() const {
    LOG(INFO) << "tilewalk: camera " << _camera.position().x << " " << _camera.position().y;
}

void cTilewalkWorld::log_hero() const {
    const cVector2D<double>& p = _hero->get_position();
    LOG(INFO) << "tilewalk: hero cell " << static_cast<long long>(p.x) << " " << static_cast<long long>(p.y)
              << " of zone " << _world->get_current_zone_name();
}

// Returns a scene made with new, which the caller has to hand to an owner. Both functions below
// hold a share of the world, so it lives at least as long as they do.
cSceneBase* cTilewalkWorld::make_scene(cApplication& application, std::shared_ptr<cTilewalkWorld> world) {
    auto* scene = new cSceneBase("tilewalk", cSceneBase::config_2d(application, nullptr, nullptr),
                                 cSceneBase::default_portal_layout());
    scene->add_controller([world](const iSceneControllerBase::ControllerParams& params) {
        return world->update(params.application->get_elapsed());
    });
    scene->add_view(std::make_unique<cViewFreestandingFunctor>(
                        [world](const void*, const cViewBase::RenderParams&) { world->draw(); },
                        [](const void*, const cViewBase::RenderParams&) { return 0.0; }),
                    RPG_2D);
    return scene;
}

}  // namespace tilewalk
