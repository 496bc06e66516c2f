// cTilewalkWorld: the sample's map (made and saved when missing), its objects and the hero the
// arrow keys (or W, A, S, D) walk over it, the camera that follows the hero, and the scene that
// draws them each frame.
#pragma once

#include <memory>
#include <string>

#include "classes/camera.h"
#include "spirit/spirit_ai.h"
#include "static/static_tiled.h"

namespace Ivra {
class cApplication;
class cSceneBase;
}  // namespace Ivra

namespace Ivra::Nira {
class cnAssetDatabase;
class cnSpirit;
class cnSpiritManagerCells;
}  // namespace Ivra::Nira

namespace tilewalk {

class cTilewalkWorld : public Ivra::Nira::iSpiritWorldContext {
public:
    // Cells of the map and their side in pixels.
    static constexpr long long columns = 40, rows = 30;
    static constexpr std::int16_t cell_pixels = 32;
    // Where the hero starts: a cell whose centre the camera can show on any screen up to 1024 x 768.
    static constexpr long long hero_x = 17, hero_y = 13;

    // The tileset, objects and map in folder; a map that cannot be read throws, naming its file.
    cTilewalkWorld(Ivra::cApplication& application, const std::string& folder, long long frame_limit);
    ~cTilewalkWorld() override;

    // One frame: the spirits move (the hero by the keys), the camera follows; false once the
    // frame limit is reached.
    bool update(float elapsed);
    void draw();
    // Logged each second and when the run ends.
    void log_camera() const;
    // Logged when the run ends.
    void log_hero() const;

    Ivra::Nira::cnSpiritManager* get_spirit_manager() override;
    Ivra::Nira::cnStatic* get_static() override { return _map.get(); }

    // The scene of the sample, drawing this world in its 2D pass.
    static Ivra::cSceneBase* make_scene(Ivra::cApplication& application, std::shared_ptr<cTilewalkWorld> world);

private:
    std::unique_ptr<Ivra::Nira::cnAssetDatabase> _database;
    std::unique_ptr<Ivra::Nira::cnSpiritManagerCells> _spirits;
    std::unique_ptr<Ivra::Nira::cnStaticTiled> _map;
    Ivra::Nira::cnSpirit* _hero = nullptr;
    Ivra::cCamera2D _camera{{0, 0}, 1};
    long long _frameLimit;
    long long _frames = 0;
    double _sinceLog = 0;
};

}  // namespace tilewalk
