// The seven component shapes: bounds, effective shell thickness, surface and material volume
// of a component's chosen dimensions.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "classes/matrix.h"
#include "classes/vector.h"
#include "classes/zone.h"
#include "product.h"

namespace Ivra::Vessik {

// A shape reads d0, d1, d2 of the list as far as its formulas name them; the caller supplies
// that many. A thickness of 0 means none was chosen.
struct InternalShape {
    using Dimensions = std::vector<float>;

    std::int32_t _shapeId;

    explicit InternalShape(std::int32_t shapeId) : _shapeId(shapeId) {}

    virtual cZone3D get_bounds(const Dimensions& d) const = 0;
    virtual float get_shell_thickness(const Dimensions& d, float t) const = 0;
    virtual float get_surface(const Dimensions& d, float t) const = 0;
    virtual float get_volume(const Dimensions& d, float t) const = 0;
    // No shape has inertia yet: the zero matrix.
    virtual cMatrix3D get_inertia(const Dimensions& d, const cProduct::AssemblyElement* element) const;
    virtual std::pair<cVector3D<double>, cVector3D<double>> get_vector_pair(const Dimensions& d) const;

protected:
    // Owned through shared pointers made for the concrete class, never deleted through the base.
    ~InternalShape() = default;
};

// The dimensions a component of each shape declares (the complex shape none).
inline constexpr std::int32_t SHAPE_DIMENSION_COUNTS[] = {1, 1, 2, 2, 3, 3, 0};
// How many of d0, d1, d2 the shape's operations read; 0 outside the table.
std::size_t shape_dimensions_read(std::int32_t id);

// Empty for an id outside 0 ... 6.
std::shared_ptr<InternalShape> make_shape(std::int32_t id);
// The one shape of the id that lives as long as the program; null outside 0 ... 6.
const InternalShape* shared_shape(std::int32_t id);

}  // namespace Ivra::Vessik
