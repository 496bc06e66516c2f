// cApiPrimitiveRegistry: the "PrimitiveRegistry" service, keeper of the shared primitive shapes
// by detail counts (and, for spines, tori and capsules, a bounded list keyed by their continuous
// parameter, which drops its least recently drawn shape past its cap). The renderers grow,
// search and fill the containers; shutdown empties them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "module/api.h"
#include "render/keyed_shapes.h"
#include "render/primitive_data.h"

namespace Ivra::Ruvo {

class cApiPrimitiveRegistry : public iApi {
public:
    template <class T>
    using tByCount = std::vector<std::shared_ptr<T>>;
    template <class T>
    using tByCounts = std::vector<tByCount<T>>;
    template <class T>
    using tKeyed = cKeyedShapes<T>;
    template <class T>
    using tKeyedByCounts = std::vector<std::vector<tKeyed<T>>>;

    static constexpr bool from_plugin = false;
    static const char* get_tag() { return "PrimitiveRegistry"; }

    explicit cApiPrimitiveRegistry(cModuleHobbin& owner) : iApi(owner) {}
    ~cApiPrimitiveRegistry() override;

    std::string get_api_tag() const override { return get_tag(); }
    // Initialised after graphics and shut down before it, so its buffers are freed in time.
    std::int32_t query() const override { return -1; }
    // Releases every shape (and with it its vertex buffer).
    void shutdown() override;

    tByCount<crDiscData>& discs() { return _discs; }
    tByCounts<crSphereData>& spheres() { return _spheres; }
    tByCounts<crSphereData>& sphere_shells() { return _sphereShells; }
    tKeyedByCounts<crSpineData>& spines() { return _spines; }
    tKeyedByCounts<crSpineData>& spine_shells() { return _spineShells; }
    tKeyedByCounts<crTorusData>& tori() { return _tori; }
    tKeyedByCounts<crTorusData>& torus_shells() { return _torusShells; }
    tByCount<crCylinderData>& tubes() { return _tubes; }
    tByCount<crCylinderData>& tube_shells() { return _tubeShells; }
    tByCount<crCylinderData>& cylinders() { return _cylinders; }
    tByCount<crCylinderData>& cylinder_shells() { return _cylinderShells; }
    tKeyedByCounts<crCapsuleData>& capsules() { return _capsules; }
    tKeyedByCounts<crCapsuleData>& capsule_shells() { return _capsuleShells; }

private:
    tByCount<crDiscData> _discs;
    tByCounts<crSphereData> _spheres;
    tByCounts<crSphereData> _sphereShells;
    tKeyedByCounts<crSpineData> _spines;
    tKeyedByCounts<crSpineData> _spineShells;
    tKeyedByCounts<crTorusData> _tori;
    tKeyedByCounts<crTorusData> _torusShells;
    tByCount<crCylinderData> _tubes;
    tByCount<crCylinderData> _tubeShells;
    tByCount<crCylinderData> _cylinders;
    tByCount<crCylinderData> _cylinderShells;
    tKeyedByCounts<crCapsuleData> _capsules;
    tKeyedByCounts<crCapsuleData> _capsuleShells;
};

}  // namespace Ivra::Ruvo
