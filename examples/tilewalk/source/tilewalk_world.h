// cTilewalkWorld: the sample's world of two zones (made and saved when missing), the hero the
// arrow keys (or W, A, S, D) walk from one into the other, the camera that follows it, and the
// scene that draws them each frame.
#pragma once

#include <memory>
#include <string>

#include "classes/camera.h"
#include "world/world_map_tiled.h"

namespace Ivra {
class cApplication;
class cSceneBase;
}  // namespace Ivra

namespace Ivra::Nira {
class cnEditorStaticTiled;
class cnSimulationTiled;
class cnSpirit;
}  // namespace Ivra::Nira

namespace tilewalk {

// The world map that logs the zone entered and carries the camera over with the hero.
class cTilewalkMap : public Ivra::Nira::cnWorldMapTiled {
public:
    cTilewalkMap(Ivra::cModuleHobbin* platform, const std::string& folder, Ivra::cCamera2D& camera);
    void on_zone_changed(Ivra::Nira::cnSimulation* current, Ivra::Nira::cnSimulation* previous) override;

private:
    Ivra::cCamera2D& _camera;
};

class cTilewalkWorld {
public:
    // Where the hero starts in a zone a made anew, its spawn point: three cells from its right edge.
    static constexpr long long hero_x = 36, hero_y = 13;

    // The world of folder's world.dov; a zone file that cannot be read throws, naming it.
    cTilewalkWorld(Ivra::cApplication& application, const std::string& folder, long long frame_limit);
    ~cTilewalkWorld();

    // One frame: E toggles the editor on the current zone; while it edits, the zones wait.
    // Otherwise the zones run (the hero by the keys, crossing into the next zone at a border),
    // the camera follows; false once the frame limit is reached.
    bool update(float elapsed);
    void draw();
    // Logged each second and when the run ends.
    void log_camera() const;
    // Logged when the run ends.
    void log_hero() const;

    // The scene of the sample, drawing this world in its 2D pass.
    static Ivra::cSceneBase* make_scene(Ivra::cApplication& application, std::shared_ptr<cTilewalkWorld> world);

private:
    // Over the current zone and its neighbours.
    void _clamp_camera();
    // The hero at a position of a zone, the camera following it.
    void _spawn_hero(Ivra::Nira::cnSimulationTiled& zone, const Ivra::cVector2D<double>& position);
    // The editor's frame; a reset of the zone (F10) takes the hero, which comes back where it stood.
    void _edit(float elapsed);

    Ivra::cModuleHobbin* _hobbin;
    Ivra::cCamera2D _camera{{0, 0}, 1};
    std::unique_ptr<cTilewalkMap> _world;
    Ivra::Nira::cnSpirit* _hero = nullptr;
    std::unique_ptr<Ivra::Nira::cnEditorStaticTiled> _editor;
    long long _frameLimit;
    long long _frames = 0;
    double _sinceLog = 0;
};

}  // namespace tilewalk
