// crObjectPhysical: motion, pushes, elastic and static collisions and grid-wall contacts.
#include "object/object_physical.h"

#include <cmath>

namespace Ivra::Ruvo {
namespace {

// u reflected about the plane whose normal is w (unit).
cVector3D<double> reflect(const cVector3D<double>& u, const cVector3D<double>& w) { return u - w * (2 * u.dot(w)); }

}  // namespace

// Force and torque are read but not cleared, so they act again on the next call unless the caller
// resets them. The mass is a divisor and must not be zero.
void crObjectPhysical::integrate(float dt) {
    const double step = dt;
    velocity += force * (step / mass);
    angular_velocity += torque * (step / mass);
    // Turns about different axes do not commute, so this x, y, z order is part of the result.
    orientation.rotate_x(step * angular_velocity.x);
    orientation.rotate_y(step * angular_velocity.y);
    orientation.rotate_z(step * angular_velocity.z);
    // Uses the velocity just updated above: from rest, with force 10, mass 2 and dt 0.1, the
    // velocity becomes 0.5 and the position moves 0.05 in the same call.
    position += velocity * step;
}

bool crObjectPhysical::push_apart(const tPtr& other) {
    const cVector3D<double> d = other->position - position;
    bool result = pre_push_apart(other);
    // Coincident centres give no line to push along, so such a pair is left to pre_push_apart
    // alone.
    if (position != other->position) {
        const double s = double(radius) + double(other->radius);
        // Comparing squares spares the root for pairs that are apart. Spheres that just touch
        // count as contact, with a depth of zero.
        if (d.magnitude_squared() <= s * s) {
            const double depth = s - d.magnitude();
            const cVector3D<double> n = d.normalized();
            const double total = double(mass) + double(other->mass);
            // The lighter object moves further. Radii 1 and 1 with centres 1.5 apart give depth
            // 0.5; with masses 1 and 3 this object moves 0.375 and the other 0.125, which brings
            // the centres to exactly 2.
            position -= n * (depth * (other->mass / total));
            other->position += n * (depth * (mass / total));
            result = true;
        }
    }
    return result;
}

cVector3D<double> crObjectPhysical::collide_elastic(const tPtr& other, bool apply, bool separate) {
    const cVector3D<double> k = other->position - position;
    const double s = double(radius) + double(other->radius);
    // Here spheres that only touch do not collide, unlike in push_apart; the zero impulse also
    // means no contact.
    if (s * s <= k.magnitude_squared()) return {0, 0, 0};
    const double m1 = mass, m2 = other->mass;
    // The velocity of the common centre of mass. Seen from it, an elastic hit only turns each
    // velocity and keeps its length, so momentum and kinetic energy are both conserved.
    const cVector3D<double> g = (velocity * m1 + other->velocity * m2) / (m1 + m2);
    const cVector3D<double> f_rel = velocity - g, e_rel = other->velocity - g;
    const double w_sum = f_rel.magnitude() + e_rel.magnitude();
    // The time to rewind: the overlap over the relative speed, since the two lengths add up to the
    // speed between the objects. Overlap 0.5 at velocities 1 and -1 with equal masses gives 0.25.
    // Equal velocities give a sum of zero, and then nothing is rewound.
    const double back = w_sum == 0 ? 0.0 : (s - k.magnitude()) / w_sum;
    if (separate) {
        position -= velocity * back;
        other->position -= other->velocity * back;
    }
    const cVector3D<double> w = k.normalized();
    const cVector3D<double> f = reflect(f_rel.normalized(), w) * f_rel.magnitude() + g;
    const cVector3D<double> e = reflect(e_rel.normalized(), w) * e_rel.magnitude() + g;
    // Must be taken before the velocities are stored below, as it needs the other's old velocity.
    // With masses 1 and a head-on hit at 1 and -1, the other leaves at 1 and the impulse is 2.
    const cVector3D<double> impulse = (e - other->velocity) * m2;
    if (separate) {
        // Spends the rewound time again at the new velocities, so the objects lose no travel time
        // to the collision.
        position += f * back;
        other->position += e * back;
    }
    if (apply) {
        velocity = f;
        other->velocity = e;
    }
    return impulse;
}

cVector3D<double> crObjectPhysical::collide_static(const crObject::tPtr& other, bool apply, bool separate) {
    const cVector3D<double> k = other->position - position;
    const double s = double(radius) + double(other->radius);
    if (s * s <= k.magnitude_squared()) return {0, 0, 0};
    const double speed = velocity.magnitude();
    // Only this object's speed counts, as the other is treated as fixed. An object at rest is not
    // moved, which also avoids a division by zero.
    const double back = velocity.magnitude_squared() == 0 ? 0.0 : (s - k.magnitude()) / speed;
    if (separate) position -= velocity * back;
    const cVector3D<double> turned = reflect(velocity.normalized(), k.normalized()) * speed;
    if (separate) position += turned * back;
    // Uses the old velocity, so it comes before the store below. Mass 2 hitting head-on at 3
    // leaves at -3, an impulse of -12 along that axis.
    const cVector3D<double> impulse = (turned - velocity) * double(mass);
    if (apply) velocity = turned;
    return impulse;
}

bool crObjectPhysical::step_children(float step) {
    bool result = false;
    for (const auto& child : children) {
        auto* physical = dynamic_cast<crObjectPhysical*>(child.get());
        if (!physical) continue;
        // Kept so that a refused move is undone exactly; adding and then subtracting the parent's
        // position could leave a rounding error. Only the position is restored, not other fields
        // the step may have changed.
        const cVector3D<double> saved = physical->position;
        // Only the parent's position is added, not its orientation. With the parent at 10 and the
        // child at 2, the step sees 12; if it moves to 13 and stands, 3 is stored.
        physical->position += position;
        if (physical->step(step)) {
            physical->position -= position;
            result = true;
        } else {
            physical->position = saved;
        }
    }
    return result;
}

void crObjectPhysical::push_out_along_axis(std::uint8_t direction, double depth) {
    const int axis = (direction >> 1) & 0x7F;
    // Keeps the index within the two arrays below; a direction of 6 or more is ignored.
    if (axis > 2) return;
    const double sign = (direction & 1) ? 1.0 : -1.0;
    double* place[] = {&position.x, &position.y, &position.z};
    double* speed[] = {&velocity.x, &velocity.y, &velocity.z};
    *place[axis] -= sign * depth;
    // Drops only the speed that runs into the wall, so the object can still slide along it or
    // leave it. Direction 3 is axis y with sign 1: y falls by depth, and only a positive y speed
    // is zeroed.
    if (sign * *speed[axis] > 0) *speed[axis] = 0;
}

cVector3D<double> crObjectPhysical::get_collision_centre() const {
    const double half = _config ? _config->get_height() / 2 : 0.0;
    return {position.x, position.y + half, position.z};
}

std::uint8_t crObjectPhysical::clamp_to_floor_and_ceiling(std::uint8_t count, const tSurfaceHeight* floors,
                                                          const tSurfaceHeight* ceilings) {
    std::uint8_t flags = 0;
    // Each sample sees the height left by the one before, so with no ceilings the highest floor
    // wins: from y 0, floors 1, 3 and 2 end at 3. Both arrays must hold count entries.
    for (unsigned i = 0; i < count; ++i) {
        const tSurfaceHeight& floor = floors[i];
        const tSurfaceHeight& ceiling = ceilings[i];
        if (floor && *floor > position.y && !ceiling) {
            position.y = *floor;
            if (velocity.y < 0) velocity.y = 0;
            flags |= TOUCHED_FLOOR;
        } else if (ceiling) {
            const double height = _config ? _config->get_height() : 0.0;
            // The position is the object's foot, so its top is one height above. Ceiling 5 and
            // height 2 stop the foot at 3.
            if (position.y > *ceiling - height && !floor) {
                position.y = *ceiling - height;
                // A ceiling turns the upward speed back down, while a floor only stops the fall.
                // Once turned it is negative, so later samples do not flip it again.
                if (velocity.y > 0) velocity.y = -velocity.y;
                flags |= TOUCHED_CEILING;
            }
        }
    }
    return flags;
}

crObjectPhysical& crObjectPhysical::operator=(const crObjectPhysical& other) {
    if (this == &other) return *this;
    crObject::operator=(other);
    velocity = other.velocity;
    angular_velocity = other.angular_velocity;
    force = other.force;
    torque = other.torque;
    mass = other.mass;
    // The config is shared with the source, not cloned.
    _config = other._config;
    kind = other.kind;
    flag = other.flag;
    return *this;
}

void crObjectPhysical::serialize(std::ostream& out) const {
    // The order and the choice of write_pod or write_binary must match deserialize field by field.
    // The config is not written, so a loaded object keeps the one it has.
    crObject::serialize(out);
    velocity.serialize(out);
    force.serialize(out);
    angular_velocity.serialize(out);
    torque.serialize(out);
    write_pod(out, mass);
    write_binary(out, kind);
    write_binary(out, flag);
}

void crObjectPhysical::deserialize(std::istream& in) {
    // All values go into locals first and are stored only after the last check, so a read that
    // throws leaves the object unchanged.
    const cBaseFields base = read_base_fields(in);
    cVector3D<double> motion[4];
    const char* names[] = {"velocity", "force", "angular velocity", "torque"};
    for (int i = 0; i < 4; ++i) {
        motion[i].deserialize(in);
        require_stream(in, names[i]);
    }
    float new_mass = 0;
    read_pod(in, new_mass);
    require_stream(in, "mass");
    std::int32_t new_kind = 0;
    read_binary(in, new_kind);
    require_stream(in, "kind");
    std::uint8_t new_flag = 0;
    read_binary(in, new_flag);
    require_stream(in, "flag");
    store_base_fields(base);
    velocity = motion[0];
    force = motion[1];
    angular_velocity = motion[2];
    torque = motion[3];
    mass = new_mass;
    kind = new_kind;
    flag = new_flag;
}

}  // namespace Ivra::Ruvo
