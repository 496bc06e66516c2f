// cFountainScene: the camera, the emitter pointing up, the particle view and the frame step.
#include "fountain_scene.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "classes/camera.h"
#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "input/input_names.h"
#include "module/module_hobbin.h"
#include "particle/asset_particle_config.h"
#include "services/api_input.h"

namespace fountain {

using namespace Ivra;

namespace {

// The camera stands back from the emitter, a little above it, looking down -z.
const cVector3D<double> fountain_camera(0, 1, 9);

// The emitter at the origin with its third axis (along which a cone opens) turned up.
cTransform3D fountain_emitter() {
    cMatrix3D axes;
    axes.set_columns(cVector3D<double>(1, 0, 0), cVector3D<double>(0, 0, -1), cVector3D<double>(0, 1, 0));
    return cTransform3D(cVector3D<double>(0, 0, 0), cQuaternion(axes));
}

// A long frame (the window dragged, a debugger stop) does not pour a burst.
constexpr float longest_step = 0.1f;
// Births in one frame at most: a file's rate cannot overflow the count.
constexpr float most_births = 100000;

}  // namespace

cFountainScene::cFountainScene(cApplication& application)
    : cSceneBase("fountain", config_3d(application, cRenderPass::default_perspective(), nullptr, nullptr, nullptr),
                 default_portal_layout()),
      _particles(application.get_module<cModuleHobbin>()) {
    for (const auto& camera : get_cameras().at("main3d"))
        static_cast<cCamera3D&>(*camera).set_position(fountain_camera);
    add_view(std::make_unique<cViewFreestandingFunctor>(
                 [this](const void*, const cViewBase::RenderParams& params) {
                     if (params.camera) _particles.draw(static_cast<const cCamera3D&>(*params.camera));
                 },
                 [](const void*, const cViewBase::RenderParams&) { return 0.0; }),
             RPG_3D_TRANSLUCENT);
    add_controller([this](const iSceneControllerBase::ControllerParams& params) {
        if (params.input->is_pressed(INPUT_KEY_ESCAPE)) return false;
        const float elapsed = std::fmin(params.application->get_elapsed(), longest_step);
        _particles.emit_by_id(fountain_emitter(), cVector3D<double>(0, 0, 0), config_id, births(elapsed),
                              cColor(1, 1, 1, 1));
        _particles.update(elapsed);
        return true;
    });
}

void cFountainScene::on_open() {
    _particles.init();
    // The rate is the configuration's; a file that cannot be read ends the run, naming it.
    cApiAssetManager& assets = get_application().get_module<cModuleHobbin>().get_api<cApiAssetManager>();
    const auto asset = assets.get_asset<Ruvo::crAssetParticleConfig>(config_id, false);
    if (!asset) return;
    try {
        _rate = asset->get_config()->emission->rate;
    } catch (const std::exception& error) {
        throw std::runtime_error(asset->get_file() + ": " + error.what());
    }
}

int cFountainScene::births(float elapsed) {
    if (!(elapsed > 0) || !(_rate > 0)) return 0;
    _owed += _rate * elapsed;
    const float whole = std::fmin(std::floor(_owed), most_births);
    _owed = std::fmin(_owed - whole, 1.0f);
    return static_cast<int>(whole);
}

}  // namespace fountain
