// A product's assembly element: one placement of a component, free (rotated, then shifted) or
// on an earlier element, its host, anchor point to anchor point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/matrix.h"
#include "classes/vector.h"
#include "classes/zone.h"
#include "product_component.h"

namespace Ivra::Vessik {

// A rotation about x, y and z in radians, from the identity.
cMatrix3D rotation_from_angles(const cVector3D<double>& angles);

class cProduct::AssemblyElement {
public:
    using Assembly = std::vector<std::shared_ptr<const AssemblyElement>>;
    using Components = std::vector<std::shared_ptr<const Component>>;

    // The assembly is the list built so far: a host is an earlier element.
    AssemblyElement(std::int32_t index, const Components& components, const Assembly& assembly,
                    const std::string& componentName, const cDovValue& data);

    // Centred on the origin, neither rotated nor moved; zero without a component.
    cZone3D get_bounds(const EvaluationParams& params) const;
    const cMatrix3D& get_world_orientation() const { return _worldOrientation; }
    cVector3D<double> get_world_position(const EvaluationParams& params) const;
    cMatrix3D get_inertia(const EvaluationParams& params) const;

    std::int32_t _index;
    // −1 when the entry names no component: it stays in place so that host indices keep their
    // meaning, and counts for nothing.
    std::int32_t _componentId = -1;
    std::int32_t _hostId = -1;
    cVector3D<double> _hostAnchor{0.5, 0.5, 0.5};
    cMatrix3D _rotation;
    cVector3D<double> _anchor{0.5, 0.5, 0.5};
    cVector3D<double> _offset{0, 0, 0};
    std::shared_ptr<const AssemblyElement> _host;
    std::shared_ptr<const Component> _component;

private:
    // The rotation up the chain of hosts, which no choice changes.
    cMatrix3D _worldOrientation;
};

}  // namespace Ivra::Vessik
