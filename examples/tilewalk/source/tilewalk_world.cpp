// cTilewalkWorld: the assets and objects, making or reading the map, the hero and its camera,
// logging them, and the scene.
#include "tilewalk_world.h"

#include <glog/logging.h>

#include <stdexcept>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "asset/asset_manifest.h"
#include "assets/asset_database.h"
#include "classes/color.h"
#include "module/module_hobbin.h"
#include "scene/scene_base.h"
#include "scene/view.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai_player.h"
#include "spirit/spirit_manager_cells.h"
#include "util/files.h"

namespace tilewalk {

using namespace Ivra;
using namespace Ivra::Nira;

namespace {

// Object ids of objects.dov.
constexpr std::uint32_t tilewalk_hero_type = 0, tilewalk_rock_type = 1;

// The map the sample starts with: grass, a pond towards the lower right, a stone wall on the
// upper layer round the edge (its other cells clear), and rocks on the object layer, one of
// them in the hero's row.
void tilewalk_make_map(cnStaticTiled& map) {
    map.reset();
    map.fill(1, 0, {0, 0});
    for (long long y = 19; y < 25; ++y)
        for (long long x = 25; x < 33; ++x)
            map.get_layer(0).at(x, y) = 3;
    map.fill(2, 1, {0, 0});
    map.fill(0, 1, {1, 1});
    map.get_layer(0).set_name("ground");
    map.get_layer(1).set_name("walls");
    for (const auto& [x, y] : {std::pair{20LL, 13LL}, {12, 8}, {8, 20}, {30, 6}})
        map.get_object_layer().at(x, y) = std::uint16_t(tilewalk_rock_type);
}

}  // namespace

cTilewalkWorld::cTilewalkWorld(cApplication& application, const std::string& folder, long long frame_limit)
    : _frameLimit(frame_limit) {
    auto& hobbin = application.get_module<cModuleHobbin>();
    cAssetManifestDynamic* assets = hobbin.get_api<cApiAssetManager>().add_dynamic_manifest();
    assets->set_root(folder);
    for (const char* file : {"hero.spt", "hero_sheet.png", "rock.png"})
        assets->add_file(&hobbin, folder + "/" + file);
    _database = std::make_unique<cnAssetDatabase>(&hobbin, folder + "/", "objects.dov");
    _spirits = std::make_unique<cnSpiritManagerCells>(&application, _database.get(), cVector2D<long long>(columns, rows));
    // The spirits are drawn after the ground and before the walls.
    cnStaticTiledParams params{folder + "/tiles.tst", cell_pixels, 2, 0, {columns, rows}, cnStaticTiled::DRAW_BATCHED};
    _map = std::make_unique<cnStaticTiled>(&hobbin, _spirits.get(), params);
    if (!_map->get_tileset())
        throw std::runtime_error("no tileset at " + params.tileset);
    const std::string map_file = folder + "/map.bin";
    if (file_exists(map_file)) {
        _map->load_file(map_file);
    } else {
        tilewalk_make_map(*_map);
        if (!_map->save_file(map_file))
            LOG(WARNING) << "tilewalk: could not save " << map_file;
    }
    _map->spawn_objects(_spirits.get());
    _hero = _spirits->spawn({double(hero_x) + 0.5, double(hero_y) + 0.5}, tilewalk_hero_type);
    auto* player = _hero != nullptr ? dynamic_cast<cnStdAiPlayerT4D*>(_hero->get_ai()) : nullptr;
    if (player == nullptr)
        throw std::runtime_error("no hero of kind StdAiPlayerT4D in " + folder + "/objects.dov");
    player->set_camera_position(&_camera.position());
    _camera.position() = _hero->get_position();
    _map->clamp_camera(_camera.position(), _camera.zoom(), {0, 0});
}

cTilewalkWorld::~cTilewalkWorld() = default;

cnSpiritManager* cTilewalkWorld::get_spirit_manager() { return _spirits.get(); }

bool cTilewalkWorld::update(float elapsed) {
    if (_frames == 0)
        log_camera();
    _spirits->update(this, elapsed);
    _map->clamp_camera(_camera.position(), _camera.zoom(), {0, 0});
    _map->update(elapsed);
    _sinceLog += elapsed;
    if (_sinceLog >= 1.0) {
        _sinceLog -= 1.0;
        log_camera();
    }
    ++_frames;
    return _frameLimit <= 0 || _frames < _frameLimit;
}

void cTilewalkWorld::draw() { _map->draw(_camera, cColor(1, 1, 1, 1)); }

void cTilewalkWorld::log_camera() const {
    LOG(INFO) << "tilewalk: camera " << _camera.position().x << " " << _camera.position().y;
}

void cTilewalkWorld::log_hero() const {
    const cVector2D<double>& p = _hero->get_position();
    LOG(INFO) << "tilewalk: hero cell " << static_cast<long long>(p.x) << " " << static_cast<long long>(p.y);
}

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
