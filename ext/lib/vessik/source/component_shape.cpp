// The seven shapes' formulas, single precision and left to right as written, so that every
// build gives the same numbers.
#include "component_shape.h"

#include <cmath>
#include <iterator>

#include "util/numeric.h"

namespace Ivra::Vessik {

namespace {

// Computes bounds, shell thickness, surface and material volume for shapes chosen by id, each a
// class without data of its own. make_shape and shared_shape map the id to its class, and the
// caller passes dimensions and thickness to every operation. Surface and volume subtract the
// effective thickness from the outer size to get the inner size, then add the inner faces or take
// away the inner volume. The formulas index the list unchecked, so it must hold at least as many
// values as shape_dimensions_read gives for the id.
constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;
constexpr float FOUR_PI = 12.566371f;

cZone3D half_extents(float x, float y, float z) {
    return cZone3D(cVector3D<double>(static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)));
}

// Sphere, dome, capsule and cylinder: a shell of half the diameter is solid.
float round_thickness(const InternalShape::Dimensions& d, float t) { return t != 0 ? t : d[0] / 2; }
// With no thickness chosen, half the smaller of the first two dimensions is used: d = {4, 6, 10}
// gives min(2, 3) = 2. A chosen t comes back unchanged, with no upper limit.
float box_thickness(const InternalShape::Dimensions& d, float t) {
    return t != 0 ? t : minimum<float>(d[0] / 2, d[1] / 2);
}

// Outer and inner sphere together: radii 2 and 1 give 16 pi + 4 pi = 20 pi.
float sphere_surface(float d0, float delta) { return FOUR_PI * square(d0) + FOUR_PI * square(delta); }
// The product is built up before the division, so 4 / 3 is never worked out alone as the integer
// 1.
float sphere_volume(float x) { return PI * cube(x) * 4 / 3; }

struct InternalShapeSphere final : InternalShape {
    InternalShapeSphere() : InternalShape(0) {}
    cZone3D get_bounds(const Dimensions& d) const override { return half_extents(d[0], d[0], d[0]); }
    float get_shell_thickness(const Dimensions& d, float t) const override { return round_thickness(d, t); }
    float get_surface(const Dimensions& d, float t) const override {
        return sphere_surface(d[0], d[0] - get_shell_thickness(d, t));
    }
    float get_volume(const Dimensions& d, float t) const override {
        // Outer ball minus hollow: d0 = 2 and t = 1 give 32/3 pi - 4/3 pi = 28/3 pi.
        return sphere_volume(d[0]) - sphere_volume(d[0] - get_shell_thickness(d, t));
    }
};

struct InternalShapeDome final : InternalShape {
    InternalShapeDome() : InternalShape(1) {}
    cZone3D get_bounds(const Dimensions& d) const override { return half_extents(d[0], d[0], d[0] / 2); }
    float get_shell_thickness(const Dimensions& d, float t) const override { return round_thickness(d, t); }
    float get_surface(const Dimensions& d, float t) const override {
        const float delta = d[0] - get_shell_thickness(d, t);
        // Outer half sphere, inner half sphere and the flat ring that joins their rims: d0 = 3 and
        // t = 1 give 18 pi + 8 pi + 5 pi = 31 pi.
        return TWO_PI * square(d[0]) + TWO_PI * square(delta) + PI * (square(d[0]) - square(delta));
    }
    float get_volume(const Dimensions& d, float t) const override {
        const float delta = d[0] - get_shell_thickness(d, t);
        // The factor 4 / 6 is half of the full sphere's 4 / 3.
        return PI * cube(d[0]) * 4 / 6 - PI * cube(delta) * 4 / 6;
    }
};

struct InternalShapeCapsule final : InternalShape {
    InternalShapeCapsule() : InternalShape(2) {}
    cZone3D get_bounds(const Dimensions& d) const override { return half_extents(d[0], d[0], d[1] + d[0]); }
    float get_shell_thickness(const Dimensions& d, float t) const override { return round_thickness(d, t); }
    float get_surface(const Dimensions& d, float t) const override {
        const float delta = d[0] - get_shell_thickness(d, t);
        // The end caps add up to one whole sphere outside and one inside, so only the two side
        // walls depend on d1: d0 = 2, d1 = 5, t = 1 give 20 pi + 10 pi + 20 pi = 50 pi.
        return TWO_PI * d[0] * d[1] + TWO_PI * delta * d[1] + sphere_surface(d[0], delta);
    }
    float get_volume(const Dimensions& d, float t) const override {
        const float delta = d[0] - get_shell_thickness(d, t);
        // The hollow keeps the full straight length d1, because the shell at the ends comes from
        // its smaller caps.
        return (PI * square(d[0]) * d[1] + sphere_volume(d[0])) - (PI * square(delta) * d[1] + sphere_volume(delta));
    }
};

struct InternalShapeCylinder final : InternalShape {
    InternalShapeCylinder() : InternalShape(3) {}
    cZone3D get_bounds(const Dimensions& d) const override { return half_extents(d[0], d[0], d[1]); }
    float get_shell_thickness(const Dimensions& d, float t) const override { return round_thickness(d, t); }
    float get_surface(const Dimensions& d, float t) const override {
        const float delta = d[0] - get_shell_thickness(d, t);
        // The last term is the two end rings: d0 = 2, d1 = 5, t = 1 give 20 pi + 10 pi + 6 pi = 36
        // pi.
        return TWO_PI * d[0] * d[1] + TWO_PI * delta * d[1] + TWO_PI * (square(d[0]) - square(delta));
    }
    float get_volume(const Dimensions& d, float t) const override {
        const float delta = d[0] - get_shell_thickness(d, t);
        // The hollow runs the whole length d1, so the ends are open: the same numbers give 20 pi -
        // 5 pi = 15 pi.
        return PI * square(d[0]) * d[1] - PI * square(delta) * d[1];
    }
};

// The cone alone treats a thickness of 0 as solid: no hollow at all.
struct InternalShapeCone final : InternalShape {
    InternalShapeCone() : InternalShape(4) {}
    cZone3D get_bounds(const Dimensions& d) const override {
        // d0 and d1 are the radii of the two ends and either may be the larger, so the wider one
        // sets the width.
        const float r = maximum<float>(d[0], d[1]);
        return half_extents(r, r, d[2]);
    }
    float get_shell_thickness(const Dimensions& d, float t) const override { return box_thickness(d, t); }
    float get_surface(const Dimensions& d, float t) const override {
        const auto [a, b] = hollow(d, t);
        // Side of a cut cone, pi times the sum of the radii times the slant length: d = {1, 4, 4}
        // has a slant of sqrt(9 + 16) = 5 and a side of 25 pi.
        const float p = PI * (d[0] + d[1]) * std::sqrt(square(d[1] - d[0]) + square(d[2]));
        // Both end faces less their openings; for a solid cone a and b are 0, which leaves full
        // discs here and makes q 0.
        const float r = PI * (square(d[0]) + square(d[1]) - square(a) - square(b));
        const float q = PI * (a + b) * std::sqrt(square(b - a) + square(d[2]));
        return p + r + q;
    }
    float get_volume(const Dimensions& d, float t) const override {
        const auto [a, b] = hollow(d, t);
        // Volume of a cut cone, outer minus inner: d = {1, 4, 4} when solid gives (1 + 4 + 16) * 4
        // pi / 3 = 28 pi.
        return (square(d[0]) + d[0] * d[1] + square(d[1])) * (d[2] * PI / 3) -
               (square(a) + a * b + square(b)) * (d[2] * PI / 3);
    }

private:
    std::pair<float, float> hollow(const Dimensions& d, float t) const {
        // Zero must be caught before get_shell_thickness, which would replace it with half the
        // smaller radius and so carve out a hollow.
        if (t == 0) return {0.0f, 0.0f};
        const float inner = get_shell_thickness(d, t);
        return {d[0] - inner, d[1] - inner};
    }
};

// The cube and the complex shape: without a thickness the inner walls leave the surface but the
// inner prism still leaves the volume and the top and bottom faces.
struct InternalShapeBox : InternalShape {
    using InternalShape::InternalShape;
    cZone3D get_bounds(const Dimensions& d) const override { return half_extents(d[0], d[1], d[2]); }
    float get_shell_thickness(const Dimensions& d, float t) const override { return box_thickness(d, t); }
    float get_surface(const Dimensions& d, float t) const override {
        const float inner = get_shell_thickness(d, t);
        const float a = d[0] - inner;
        const float b = d[1] - inner;
        const float x = d[0] * d[2] * 2 + d[1] * d[2] * 2;
        // Top and bottom faces less the opening in each: d = {4, 6, 10} and t = 1 give a = 3, b =
        // 5 and 48 - 30 = 18. With x = 200 and z = 160 the surface is 378.
        const float y = d[0] * d[1] * 2 - a * b * 2;
        const float z = t == 0 ? 0.0f : a * d[2] * 2 + b * d[2] * 2;
        return x + y + z;
    }
    float get_volume(const Dimensions& d, float t) const override {
        const float inner = get_shell_thickness(d, t);
        // The inner prism has the full height d2, so nothing closes it above or below: the same
        // numbers give 240 - 150 = 90.
        return d[0] * d[1] * d[2] - (d[0] - inner) * (d[1] - inner) * d[2];
    }

protected:
    ~InternalShapeBox() = default;
};

struct InternalShapeCube final : InternalShapeBox {
    InternalShapeCube() : InternalShapeBox(5) {}
};

struct InternalShapeComplex final : InternalShapeBox {
    InternalShapeComplex() : InternalShapeBox(6) {}
};

}  // namespace

cMatrix3D InternalShape::get_inertia(const Dimensions&, const cProduct::AssemblyElement*) const {
    return cMatrix3D(0, 0, 0, 0, 0, 0, 0, 0, 0);
}

std::pair<cVector3D<double>, cVector3D<double>> InternalShape::get_vector_pair(const Dimensions&) const {
    return {cVector3D<double>(0, 0, 0), cVector3D<double>(0, 0, 0)};
}

std::size_t shape_dimensions_read(std::int32_t id) {
    // Indexed by shape id, so the order must follow make_shape, and an entry must grow if a
    // formula starts to name a further dimension. The complex shape reads 3 although
    // SHAPE_DIMENSION_COUNTS has 0 for it.
    static constexpr std::size_t READ[] = {1, 1, 2, 2, 3, 3, 3};
    return id >= 0 && id < 7 ? READ[id] : 0;
}

// Each case must match the id its class passes to the base constructor; a new shape also needs an
// entry in shape_dimensions_read and in shared_shape.
std::shared_ptr<InternalShape> make_shape(std::int32_t id) {
    switch (id) {
        case 0: return std::make_shared<InternalShapeSphere>();
        case 1: return std::make_shared<InternalShapeDome>();
        case 2: return std::make_shared<InternalShapeCapsule>();
        case 3: return std::make_shared<InternalShapeCylinder>();
        case 4: return std::make_shared<InternalShapeCone>();
        case 5: return std::make_shared<InternalShapeCube>();
        case 6: return std::make_shared<InternalShapeComplex>();
        default: return nullptr;
    }
}

const InternalShape* shared_shape(std::int32_t id) {
    // Shapes hold nothing but their id: one of each serves every component.
    static const std::shared_ptr<InternalShape> shapes[] = {make_shape(0), make_shape(1), make_shape(2), make_shape(3),
                                                           make_shape(4), make_shape(5), make_shape(6)};
    // The static array keeps ownership, so the caller must not delete the result. The size is cast
    // to a signed type to compare it with the signed id.
    return id >= 0 && id < static_cast<std::int32_t>(std::size(shapes)) ? shapes[id].get() : nullptr;
}

}  // namespace Ivra::Vessik
