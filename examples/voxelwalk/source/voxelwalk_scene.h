// cWalk, the walker in its world (the frame step: input, motion, collision, chunks, edits), and
// cWalkScene, the 3D scene whose opaque pass draws the world from the walker's eyes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classes/matrix.h"
#include "object/object_physical.h"
#include "scene/scene_base.h"
#include "voxelwalk_world.h"

namespace Ivra {
class cApiGraphics;
class cApiInput;
}  // namespace Ivra

namespace voxelwalk {

struct cWalkOptions {
    bool terrain = false;
    std::uint32_t seed = 1;
    // Frames before the run ends by itself; 0 for no limit.
    long long frames = 0;
    std::string edits_folder = "local/voxelwalk";
};

// The keys of one frame, read from the input service.
struct cWalkKeys {
    bool forward = false, back = false, left = false, right = false;
    bool jump = false, dig = false, place = false, save = false;
};
cWalkKeys read_walk_keys(const Ivra::cApiInput& input);

class cWalk {
public:
    // The walk moves in steps of this much time, as many as the elapsed time holds, so that its
    // speed does not follow the frame rate and a frame's fall stays within the body's margin.
    static constexpr float frame_seconds = 1.0f / 60;
    // A longer frame (a stall) catches up at most this much.
    static constexpr float longest_frame = 0.25f;

    // Graphics and the shader generator must be active; the chunks near the start are loaded.
    cWalk(Ivra::cModuleHobbin& platform, const cWalkOptions& options, Ivra::cLightList lights);
    ~cWalk();
    cWalk(const cWalk&) = delete;
    cWalk& operator=(const cWalk&) = delete;

    // One frame of `seconds`: its walk, edits and chunk requests.
    void step(const cWalkKeys& keys, float seconds);
    // Saves the edits once per call; a failure is logged with its count and the run goes on.
    void save();
    Ivra::cVector3D<double> eye() const;
    Ivra::cMatrix3D view_orientation() const;
    // Radians turned right from looking along -z.
    double heading() const { return _yaw; }
    Ivra::cRay view_ray() const;
    iWalkWorld& world() { return *_world; }
    const Ivra::Ruvo::crObjectPhysical& walker() const { return *_walker; }

private:
    void walk(const cWalkKeys& keys, bool jump);

    Ivra::cApiGraphics& _graphics;
    std::int32_t _atlas = -1;
    std::shared_ptr<const cHills> _hills;
    std::unique_ptr<iWalkWorld> _world;
    std::shared_ptr<Ivra::Ruvo::crObjectPhysical> _walker;
    double _yaw = 0;
    bool _on_floor = false;
    // Elapsed time not yet walked, less than a step.
    float _time_left = 0;
};

class cWalkScene : public Ivra::cSceneBase {
public:
    // Ends (saving first) on Escape or after the options' frames.
    cWalkScene(Ivra::cApplication& application, const cWalkOptions& options, std::shared_ptr<cWalk>& walk);

private:
    std::shared_ptr<cWalk> _walk;
    long long _frames = 0, _frame_limit = 0;
};

}  // namespace voxelwalk
