// cTilewalkWorld: making or reading the map, moving the camera, logging it, and the scene.
#include "tilewalk_world.h"

#include <glog/logging.h>

#include <stdexcept>

#include "app/application.h"
#include "classes/color.h"
#include "input/input_names.h"
#include "module/module_hobbin.h"
#include "scene/scene_base.h"
#include "scene/view.h"
#include "services/api_input.h"
#include "util/files.h"

namespace tilewalk {

using namespace Ivra;
using namespace Ivra::Nira;

namespace {

// The map the sample starts with: grass, a pond in the middle, and a stone wall on the upper
// layer round the edge (its other cells clear).
void tilewalk_make_map(cnStaticTiled& map) {
    map.reset();
    map.fill(1, 0, {0, 0});
    map.fill(3, 0, {15, 11});
    map.fill(2, 1, {0, 0});
    map.fill(0, 1, {1, 1});
    map.get_layer(0).set_name("ground");
    map.get_layer(1).set_name("walls");
}

}  // namespace

cTilewalkWorld::cTilewalkWorld(cApplication& application, const std::string& folder, long long frame_limit)
    : _frameLimit(frame_limit) {
    auto& hobbin = application.get_module<cModuleHobbin>();
    cnStaticTiledParams params{folder + "/tiles.tst", cell_pixels, 2, 1, {columns, rows}, cnStaticTiled::DRAW_BATCHED};
    _map = std::make_unique<cnStaticTiled>(&hobbin, nullptr, params);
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
    // From the top-left corner of the map.
    _map->clamp_camera(_camera.position(), _camera.zoom(), {0, 0});
}

bool cTilewalkWorld::update(cApiInput& input, float elapsed) {
    static const int left = find_digital_input_id("Left"), right = find_digital_input_id("Right");
    static const int up = find_digital_input_id("Up"), down = find_digital_input_id("Down");
    if (_frames == 0)
        log_camera();
    const double step = speed * double(elapsed);
    cVector2D<double>& position = _camera.position();
    position.x += step * ((input.hold(right) ? 1 : 0) - (input.hold(left) ? 1 : 0));
    position.y += step * ((input.hold(down) ? 1 : 0) - (input.hold(up) ? 1 : 0));
    _map->clamp_camera(position, _camera.zoom(), {0, 0});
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

cSceneBase* cTilewalkWorld::make_scene(cApplication& application, std::shared_ptr<cTilewalkWorld> world) {
    auto* scene = new cSceneBase("tilewalk", cSceneBase::config_2d(application, nullptr, nullptr),
                                 cSceneBase::default_portal_layout());
    scene->add_controller([world](const iSceneControllerBase::ControllerParams& params) {
        return params.input == nullptr || world->update(*params.input, params.application->get_elapsed());
    });
    scene->add_view(std::make_unique<cViewFreestandingFunctor>(
                        [world](const void*, const cViewBase::RenderParams&) { world->draw(); },
                        [](const void*, const cViewBase::RenderParams&) { return 0.0; }),
                    RPG_2D);
    return scene;
}

}  // namespace tilewalk
