// The walker's frame (keys, motion by the elapsed time, collision with the world, chunks, edits, saving) and
// the scene that shows it.
#include "voxelwalk_scene.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/application.h"
#include "classes/camera.h"
#include "classes/light.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "input/input_names.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"

namespace voxelwalk {

using namespace Ivra;
using namespace Ivra::Ruvo;

namespace {

constexpr double walk_speed = 4;      // units a second
constexpr double walk_turn = 2.4;     // radians a second
constexpr double walk_gravity = 20;   // units a second squared
constexpr double walk_fall = 12;      // the fastest fall, a frame's drop within the margin
constexpr double walk_jump = 7;       // the speed a jump starts with
constexpr double walk_pitch = -0.25;  // the view looks down at the ground ahead
constexpr double walk_eye = 1.5;      // above the feet
constexpr double walk_reach = 12;     // the view ray's length
constexpr int walk_atlas_tile = 16;

// The walker: its height, and a margin above its feet that holds a frame's fall (see walk_fall).
class cWalkerBody : public crObjectPhysicalConfig {
public:
    double get_height() const override { return 1.7; }
    double get_margin() const override { return 0.25; }
};
constexpr float walker_radius = 0.3f;

const cColor walk_sky(0.55f, 0.72f, 0.92f, 1);

bool walk_key(const cApiInput& input, const char* name) { return input.hold(find_digital_input_id(name)); }
bool walk_press(const cApiInput& input, const char* name) { return input.is_pressed(find_digital_input_id(name)); }

}  // namespace

cWalkKeys read_walk_keys(const cApiInput& input) {
    cWalkKeys keys;
    keys.forward = walk_key(input, "W") || walk_key(input, "Up");
    keys.back = walk_key(input, "S") || walk_key(input, "Down");
    keys.left = walk_key(input, "A") || walk_key(input, "Left");
    keys.right = walk_key(input, "D") || walk_key(input, "Right");
    keys.jump = walk_press(input, "Space");
    keys.dig = walk_press(input, "Enter");
    keys.place = walk_press(input, "Backspace");
    keys.save = walk_press(input, "F2");
    return keys;
}

cWalk::cWalk(cModuleHobbin& platform, const cWalkOptions& options, cLightList lights)
    : _graphics(platform.get_api<cApiGraphics>()), _hills(std::make_shared<cHills>(options.seed)) {
    _atlas = _graphics.textures->create_from_bitmap(make_atlas(walk_atlas_tile, options.terrain ? 1 : 3), 0, 0, 0, -1, nullptr);
    const crRenderState state(platform, crTextureHandles{_atlas}, std::move(lights), BLENDING_NONE);
    _world = options.terrain ? make_terrain_world(platform, _hills, state)
                             : make_voxel_world(platform, _hills, options.edits_folder, state);
    _walker = std::make_shared<crObjectPhysical>(nullptr, 0);
    _walker->set_config(std::make_shared<cWalkerBody>());
    _walker->radius = walker_radius;
    // On the highest ground under the body's corners.
    double ground = 0;
    for (const double dx : {-walker_radius, walker_radius})
        for (const double dz : {-walker_radius, walker_radius}) {
            const double x = 0.5 + dx, z = 0.5 + dz;
            ground = std::max(ground, options.terrain ? _hills->height(x, z)
                                                      : double(_hills->column_top(std::llround(std::floor(x + 8)),
                                                                                  std::llround(std::floor(z + 8)))));
        }
    _walker->position = cVector3D<double>(0.5, ground + 0.01, 0.5);
    _world->follow(_walker->position, 0, true, start_radius);
}

cWalk::~cWalk() {
    // The world's views go before the texture they draw with.
    _world.reset();
    if (_atlas >= 0) _graphics.textures->free(_atlas);
}

void cWalk::walk(const cWalkKeys& keys, bool jump) {
    if (keys.left) _yaw -= walk_turn * frame_seconds;
    if (keys.right) _yaw += walk_turn * frame_seconds;
    const double along = (keys.forward ? walk_speed : 0) - (keys.back ? walk_speed : 0);
    _walker->velocity.x = std::sin(_yaw) * along;
    _walker->velocity.z = -std::cos(_yaw) * along;
    if (jump && _on_floor) _walker->velocity.y = walk_jump;
    _walker->velocity.y = std::max(_walker->velocity.y - walk_gravity * frame_seconds, -walk_fall);
    _walker->integrate(frame_seconds);
    _on_floor = (_world->grid().collide_character(_walker) & crObjectPhysical::TOUCHED_FLOOR) != 0;
}

void cWalk::step(const cWalkKeys& keys, float seconds) {
    // NaN and negative times walk nothing.
    const float frame = seconds > 0 ? std::min(seconds, longest_frame) : 0.0f;
    _time_left += frame;
    bool jump = keys.jump;
    for (; _time_left >= frame_seconds; _time_left -= frame_seconds) {
        walk(keys, jump);
        jump = false;
    }
    _world->follow(_walker->position, frame, false, chunk_radius);
    if (keys.dig) _world->dig(view_ray());
    if (keys.place) _world->place(view_ray(), _walker->position, walker_radius, _walker->get_config()->get_height());
    if (keys.save) save();
}

void cWalk::save() {
    const std::size_t failed = _world->save();
    if (failed != 0) LOG(ERROR) << "voxelwalk: " << failed << " columns of edits could not be saved";
}

cVector3D<double> cWalk::eye() const { return _walker->position + cVector3D<double>(0, walk_eye, 0); }

cMatrix3D cWalk::view_orientation() const {
    // Columns: right, up and back (the camera looks down its -z).
    const double cy = std::cos(_yaw), sy = std::sin(_yaw), cp = std::cos(walk_pitch), sp = std::sin(walk_pitch);
    const cVector3D<double> right(cy, 0, sy), back(-sy * cp, -sp, cy * cp);
    const cVector3D<double> up(-sp * sy, cp, sp * cy);
    cMatrix3D orientation;
    orientation.set_columns(right, up, back);
    return orientation;
}

cRay cWalk::view_ray() const {
    const double cp = std::cos(walk_pitch);
    return cRay(eye(), cVector3D<double>(std::sin(_yaw) * cp, std::sin(walk_pitch), -std::cos(_yaw) * cp),
                walk_reach);
}

namespace {

cRenderPass::Settings walk_pass() {
    cRenderPass::Settings settings = cRenderPass::default_perspective();
    // The fog ends before the farthest chunks requested, in the sky's colour.
    settings.fog_start = 30;
    settings.far_plane = 60;
    settings.colour = walk_sky;
    return settings;
}

cLightList walk_sun() {
    auto lights = std::make_shared<std::vector<std::shared_ptr<cLight>>>();
    auto sun = std::make_shared<cLight>();
    sun->set_colors(cColor(0.45f, 0.45f, 0.45f, 1), cColor(0.75f, 0.75f, 0.7f, 1), cColor(0, 0, 0, 1), 1);
    // Without attenuation a light is directional, its position the way it travels: down from
    // (0.4, 1, 0.3). A light's default attenuation would make it a lamp at that point instead,
    // under the ground, lighting what faces the start and leaving the tops dark.
    sun->set_position(cVector3D<double>(-0.4, -1, -0.3));
    sun->set_properties(180, 0, 0, 0, 0, true);
    lights->push_back(sun);
    return lights;
}

}  // namespace

cWalkScene::cWalkScene(cApplication& application, const cWalkOptions& options, std::shared_ptr<cWalk>& walk)
    : cSceneBase("voxelwalk", config_3d(application, walk_pass(), nullptr, nullptr, nullptr),
                 default_portal_layout()),
      _frame_limit(options.frames) {
    graphics()->set_base_color(walk_sky);
    walk = std::make_shared<cWalk>(*platform(), options, walk_sun());
    _walk = walk;
    add_view(std::make_unique<cViewFreestandingFunctor>(
                 [this](const void*, const cViewBase::RenderParams&) { _walk->world().view().draw(); },
                 [](const void*, const cViewBase::RenderParams&) { return 0.0; }),
             RPG_3D_OPAQUE);
    add_controller([this](const iSceneControllerBase::ControllerParams& params) {
        if (params.input->is_pressed(INPUT_KEY_ESCAPE) || (_frame_limit > 0 && _frames >= _frame_limit)) {
            _walk->save();
            const cVector3D<double>& at = _walk->walker().position;
            LOG(INFO) << "voxelwalk: the walker ends at " << at.x << " " << at.y << " " << at.z << " after " << _frames
                      << " frames, heading " << _walk->heading();
            return false;
        }
        ++_frames;
        _walk->step(read_walk_keys(*params.input), params.application->get_elapsed());
        for (const auto& camera : get_cameras().at("main3d")) {
            auto& camera_3d = static_cast<cCamera3D&>(*camera);
            camera_3d.set_position(_walk->eye());
            camera_3d.set_orientation(_walk->view_orientation());
        }
        return true;
    });
}

}  // namespace voxelwalk
