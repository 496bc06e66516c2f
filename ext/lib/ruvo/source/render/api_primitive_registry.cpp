// cApiPrimitiveRegistry: emptied in declaration order at shutdown.
#include "render/api_primitive_registry.h"

namespace Ivra::Ruvo {

// Drops the registry's references to its shapes; a shape nobody else holds then dies and returns
// its vertex buffer through the graphics service, which must still be alive.
cApiPrimitiveRegistry::~cApiPrimitiveRegistry() = default;

void cApiPrimitiveRegistry::shutdown() {
    _discs.clear();
    _spheres.clear();
    _sphereShells.clear();
    _spines.clear();
    _spineShells.clear();
    _tori.clear();
    _torusShells.clear();
    _tubes.clear();
    _tubeShells.clear();
    _cylinders.clear();
    _cylinderShells.clear();
    _capsules.clear();
    _capsuleShells.clear();
}

}  // namespace Ivra::Ruvo
