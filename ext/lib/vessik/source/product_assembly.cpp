// Reading an assembly element and placing it: world orientation and position up the chain of
// hosts, in double precision.
#include "product_assembly.h"

#include "component_shape.h"
#include "dov_member.h"
#include "dov_readers.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

// Anchors are fractions of a box along each axis, and get_world_position subtracts this centre
// from them. Anchor (0.5, 1, 0.5) becomes (0, 0.5, 0), half a box height from the middle.
const cVector3D<double> CENTRE(0.5, 0.5, 0.5);

}  // namespace

cMatrix3D rotation_from_angles(const cVector3D<double>& angles) {
    cMatrix3D rotation;
    rotation.set_euler(angles);
    return rotation;
}

cProduct::AssemblyElement::AssemblyElement(std::int32_t index, const Components& components, const Assembly& assembly,
                                           const std::string& componentName, const cDovValue& data)
    : _index(index) {
    // The loop doesn't stop at a match, so the last component of a repeated name wins.
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i]->get_name() == componentName) _componentId = static_cast<std::int32_t>(i);
    VESSIK_ASSERT(_componentId != UNUSED, "Could not deduce component ID for name string ", componentName,
                  " on assembly entry");
    if (_componentId != UNUSED) _component = components[static_cast<std::size_t>(_componentId)];
    if (const cDovValue* hostList = find_dov_member(data, "host")) {
        const cDovValue& host = *hostList;
        const std::int32_t hostId = host.at(0).to_int();
        // Demanding an earlier entry rules out cycles, so the recursion in get_world_position ends
        // and the host's orientation is already known. The sign is tested before the cast, which
        // would turn −1 into a huge index.
        const bool earlier = hostId >= 0 && hostId < _index && static_cast<std::size_t>(hostId) < assembly.size();
        VESSIK_ASSERT(earlier, "Assembly entry ", _index, " of component ", componentName, " names host ", hostId,
                      ", not an earlier entry");
        // A refused host leaves _host null, and the element is then placed as a free one, by its
        // offset.
        if (earlier) {
            _hostId = hostId;
            _host = assembly[static_cast<std::size_t>(hostId)];
            _hostAnchor = *read_dov_vector3(host, 1, CENTRE);
        }
    }
    _rotation = rotation_from_angles(*read_dov_vector3(data.at("rotate"), 0, cVector3D<double>(0, 0, 0)));
    // Needs _rotation to be set first. It is worked out once here because neither it nor the
    // host's orientation depends on the evaluation's choice.
    _worldOrientation = _host ? _host->get_world_orientation().change_basis(_rotation) : _rotation;
    // An absent anchor or offset reads as nil, which throws the aggregate error.
    static const cDovValue nil;
    const cDovValue* anchor = find_dov_member(data, "anchor");
    const cDovValue* offset = find_dov_member(data, "offset");
    // Both are read for every entry, although get_world_position uses the anchor only with a host
    // and the offset only without one.
    _anchor = *read_dov_vector3(anchor ? *anchor : nil, 0, CENTRE);
    _offset = *read_dov_vector3(offset ? *offset : nil, 0, cVector3D<double>(0, 0, 0));
}

cZone3D cProduct::AssemblyElement::get_bounds(const EvaluationParams& params) const {
    if (!_component) return cZone3D();
    const InternalShape* shape = _component->get_shape();
    if (!shape) return cZone3D();
    // Sizes is indexed by component id, not by element index, so all placements of one component
    // share one size.
    return shape->get_bounds(params.Sizes[static_cast<std::size_t>(_component->_id)]->dimensions);
}

cVector3D<double> cProduct::AssemblyElement::get_world_position(const EvaluationParams& params) const {
    if (!_host) {
        cVector3D<double> position = _offset;
        position.transform(_rotation);
        return position;
    }
    // Recurses up to the free element at the root, then works back down. With an unrotated host at
    // the origin of size (2, 2, 2) and host anchor (0.5, 1, 0.5), attach is (0, 1, 0). An
    // unrotated element 4 high with anchor (0.5, 0, 0.5) has b.y = −0.5, so its centre lands at y
    // = 1 + 0.5 · 4 = 3.
    const cVector3D<double> hostPosition = _host->get_world_position(params);
    const cMatrix3D& hostOrientation = _host->get_world_orientation();
    cVector3D<double> a = _hostAnchor - CENTRE;
    a.transform(hostOrientation);
    const cVector3D<double> hostSize = _host->get_bounds(params).size();
    const cVector3D<double> attach(hostPosition.x + a.x * hostSize.x, hostPosition.y + a.y * hostSize.y,
                                   hostPosition.z + a.z * hostSize.z);
    cVector3D<double> b = _anchor - CENTRE;
    b.transform(_worldOrientation);
    const cVector3D<double> size = get_bounds(params).size();
    return {attach.x - b.x * size.x, attach.y - b.y * size.y, attach.z - b.z * size.z};
}

cMatrix3D cProduct::AssemblyElement::get_inertia(const EvaluationParams& params) const {
    const InternalShape* shape = _component ? _component->get_shape() : nullptr;
    // Without a shape the inertia is all zeros, so it adds nothing to a sum.
    if (!shape) return cMatrix3D(0, 0, 0, 0, 0, 0, 0, 0, 0);
    return shape->get_inertia(params.Sizes[static_cast<std::size_t>(_component->_id)]->dimensions, this);
}

}  // namespace Ivra::Vessik
