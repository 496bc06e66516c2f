// cnEditor: the base of the in-game editors of a zone.
#pragma once

#include <string>

#include "classes/vector.h"

namespace Ivra {
class cModuleHobbin;
}

namespace Ivra::Nira {

class cnSimulation;

class cnEditor {
public:
    cnEditor(cModuleHobbin* platform, cnSimulation* zone, const std::string& path)
        : _path(path), _zone(zone), _platform(platform) {}
    virtual ~cnEditor() = default;

    // One editing step per frame; the camera may be moved.
    virtual void update(cVector2D<double>& camera_position, float zoom, float dt) = 0;
    // Reserved for the editors to come.
    virtual void on_reserved() = 0;
    // Keeps the camera inside what the editor allows; the base allows everything.
    virtual void constrain_camera(cVector2D<double>&, float) {}
    virtual double get_view_scale() const { return 1.0; }

protected:
    const std::string& path() const { return _path; }
    cnSimulation* zone() const { return _zone; }
    cModuleHobbin* platform() const { return _platform; }

private:
    std::string _path;
    cnSimulation* _zone;
    cModuleHobbin* _platform;
};

}  // namespace Ivra::Nira
