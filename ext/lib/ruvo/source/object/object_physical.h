// crObjectPhysical: a scene object with linear and angular motion, mass and a collision config:
// its integration, pushes, elastic and static collisions and grid-wall contacts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "object/object.h"

namespace Ivra::Ruvo {

// A floor's or ceiling's height, or none found: any height (-1 too) is one a surface can have.
using tSurfaceHeight = std::optional<double>;

// What a moving object's collisions ask of its shape.
class crObjectPhysicalConfig {
public:
    virtual ~crObjectPhysicalConfig() = default;
    virtual double get_height() const = 0;
    // The clearance a wall keeps from the object's side; grids that push out of walls read it.
    virtual double get_margin() const { return 0.0; }
};

class crObjectPhysical : public crObject {
public:
    using tPtr = std::shared_ptr<crObjectPhysical>;

    // Set by vertical contacts: a floor held the object, a ceiling stopped it.
    static constexpr std::uint8_t TOUCHED_FLOOR = 4;
    static constexpr std::uint8_t TOUCHED_CEILING = 8;

    crObjectPhysical(cApplication* application, std::int32_t owner_tag) : crObject(application, owner_tag) {}

    // Semi-implicit Euler; the angular step divides by the mass, not an inertia tensor.
    void integrate(float dt);
    // Apart along the centres' line, each by the other's share of the mass.
    bool push_apart(const tPtr& other);
    // Returns the impulse on the other.
    cVector3D<double> collide_elastic(const tPtr& other, bool apply, bool separate);
    // The other does not move; returns the impulse on this object.
    cVector3D<double> collide_static(const crObject::tPtr& other, bool apply, bool separate);
    // Steps every physical child in this object's frame; keeps the moves that stand.
    bool step_children(float step);
    // direction: axis in bits 1..7 (0 x, 1 y, 2 z), odd pushes toward minus.
    void push_out_along_axis(std::uint8_t direction, double depth);
    // Returns TOUCHED_FLOOR | TOUCHED_CEILING or 0.
    std::uint8_t clamp_to_floor_and_ceiling(std::uint8_t count, const tSurfaceHeight* floors,
                                            const tSurfaceHeight* ceilings);

    const std::shared_ptr<crObjectPhysicalConfig>& get_config() const { return _config; }
    // The position raised by half the configured height (the position without a config).
    cVector3D<double> get_collision_centre() const;
    void set_config(std::shared_ptr<crObjectPhysicalConfig> config) { _config = std::move(config); }

    crObjectPhysical& operator=(const crObjectPhysical& other);

    // The base's 52 bytes, then velocity, force, angular velocity, torque, mass, kind, flag: 157.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    cVector3D<double> velocity, force, angular_velocity, torque;
    float mass = 1.0f;
    // Carried for subclasses and the binary form; nothing here reads them.
    std::int32_t kind = 0;
    std::uint8_t flag = 0;

protected:
    // A subclass's own contact with the other; true when it handled it.
    virtual bool pre_push_apart(const tPtr& other) {
        (void)other;
        return false;
    }
    // A child's own move; false undoes it.
    virtual bool step(float step) {
        (void)step;
        return false;
    }

private:
    std::shared_ptr<crObjectPhysicalConfig> _config;
};

}  // namespace Ivra::Ruvo
