// cnStatic: a zone's collision geometry as behaviours see it: ray casts and the collision response.
#pragma once

#include <cstdint>

#include "classes/vector.h"

namespace Ivra::Nira {

class cnSpiritAiPhysics;

struct cnRaycastResult {
    cnRaycastResult() = default;
    cnRaycastResult(bool hit_, const cVector2D<double>& point_, const cVector2D<double>& normal_, double distance_)
        : hit(hit_), point(point_), normal(normal_), distance(distance_) {}

    bool hit = false;
    cVector2D<double> point{0, 0};
    cVector2D<double> normal{0, 0};
    // From the ray's origin to the point.
    double distance = 0;
};

class cnRaycastable {
public:
    virtual ~cnRaycastable() = default;
    virtual cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                                    double length) const = 0;
};

class cnStatic : public cnRaycastable {
public:
    // The ray with ignore value 0.
    cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                            double length) const override {
        return raycast(origin, direction, length, 0);
    }
    // Moves the behaviour's spirit out of the geometry and answers the summed penetration.
    virtual cVector2D<double> resolve_collision(cnSpiritAiPhysics& behaviour, std::uint8_t ignore) = 0;
    // Cells whose flags match the ignore value let the ray through ("top" platforms for 4).
    virtual cnRaycastResult raycast(const cVector2D<double>& origin, const cVector2D<double>& direction,
                                    double length, std::uint8_t ignore) const = 0;
};

}  // namespace Ivra::Nira
