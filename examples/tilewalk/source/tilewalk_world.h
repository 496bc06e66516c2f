// cTilewalkWorld: the sample's map (made and saved when missing), the camera the arrow keys move,
// and the scene that draws the map each frame.
#pragma once

#include <memory>
#include <string>

#include "classes/camera.h"
#include "static/static_tiled.h"

namespace Ivra {
class cApplication;
class cApiInput;
class cSceneBase;
}  // namespace Ivra

namespace tilewalk {

class cTilewalkWorld {
public:
    // Cells of the map and their side in pixels.
    static constexpr long long columns = 40, rows = 30;
    static constexpr std::int16_t cell_pixels = 32;
    // Cells a second the camera moves while an arrow key is held.
    static constexpr double speed = 8.0;

    // The tileset and map in folder; a map that cannot be read throws, naming its file.
    cTilewalkWorld(Ivra::cApplication& application, const std::string& folder, long long frame_limit);

    // One frame: the keys move the camera; false once the frame limit is reached.
    bool update(Ivra::cApiInput& input, float elapsed);
    void draw();
    // Logged each second and when the run ends.
    void log_camera() const;

    // The scene of the sample, drawing this world in its 2D pass.
    static Ivra::cSceneBase* make_scene(Ivra::cApplication& application, std::shared_ptr<cTilewalkWorld> world);

private:
    std::unique_ptr<Ivra::Nira::cnStaticTiled> _map;
    Ivra::cCamera2D _camera{{0, 0}, 1};
    long long _frameLimit;
    long long _frames = 0;
    double _sinceLog = 0;
};

}  // namespace tilewalk
