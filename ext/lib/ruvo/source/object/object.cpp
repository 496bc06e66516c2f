// crObject: sphere tests and pushes through the children, the ray cast and the binary form.
#include "object/object.h"

#include <cmath>
#include <istream>
#include <stdexcept>
#include <string>

namespace Ivra::Ruvo {

crObject::crObject(cApplication* application, std::int32_t owner_tag)
    : iSpirit(application, owner_tag), cTransform3D({0, 0, 0}, {0, 0, 0, 1}) {}

// The copy starts without children, so no child object is shared by two parents, and with a fresh
// enable_shared_from_this base, so it needs a shared_ptr of its own.
crObject::crObject(const crObject& other)
    : iSpirit(other._application, other._ownerTag), cTransform3D(other), cRaycastable(), iSerializeable(),
      std::enable_shared_from_this<crObject>(), id(other.id), radius(other.radius) {}

crObject::~crObject() = default;

crObject& crObject::operator=(const crObject& other) {
    if (this == &other) return *this;
    position = other.position;
    orientation = other.orientation;
    radius = other.radius;
    id = other.id;
    return *this;
}

// Comparing squares saves a root, and touching counts as overlap: radii 1 and 2 at distance 3 give
// 9 <= 9. The children of this object are tested too, those of other are not.
bool crObject::intersects(const tPtr& other, const cVector3D<double>& offset) {
    const cVector3D<double> d = other->position + offset - position;
    const double s = double(radius) + double(other->radius);
    if (d.magnitude_squared() <= s * s) return true;
    return intersects_children(other, offset);
}

bool crObject::intersects_children(const tPtr& other, const cVector3D<double>& offset) {
    // Moves the offset into the frame the children live in. With this at x = 10, other at x = 12
    // and no offset, local is -10 and a child sees other at 2.
    const cVector3D<double> local = offset - position;
    for (const auto& child : children)
        if (child->intersects(other, local)) return true;
    return false;
}

bool crObject::resolve_collision(const tPtr& other, const cVector3D<double>& offset) {
    // The children go first because their pushes move other; the vector between the centres must
    // be taken from where it ends up.
    bool result = resolve_children(other, offset);
    const cVector3D<double> c = other->position + offset - position;
    const double length_squared = c.magnitude_squared();
    // Coincident centres give no direction to push along.
    if (length_squared == 0) return result;
    if (intersects(other, offset)) {
        // The own radii even when only a child overlapped: the centres end exactly touching.
        const double length = std::sqrt(length_squared);
        // Negative when only a child overlapped and the spheres are apart: radii 1 and 1 at
        // distance 5 give -3, which draws each centre 1.5 closer.
        const double depth = (double(other->radius) + double(radius)) - length;
        const cVector3D<double> half = c.normalized() * (depth / 2);
        position -= half;
        // The push can be applied to other as it is, because frames differ only by an offset and
        // orientations are ignored.
        other->position += half;
        result = true;
    }
    return result;
}

bool crObject::resolve_children(const tPtr& other, const cVector3D<double>& offset) {
    const cVector3D<double> local = offset - position;
    bool result = false;
    // The call stands left of the ||, so every child gets its turn even after one has already
    // collided.
    for (const auto& child : children)
        result = child->resolve_collision(other, local) || result;
    return result;
}

// Treats the direction as a unit vector, since t is used as a distance along the ray. Returns the
// nearer of the own sphere and the children; on a tie the own hit wins.
cRaycastResult crObject::raycast(const cRay& ray) const {
    cRaycastResult own;
    const cVector3D<double>& origin = ray.get_origin();
    const cVector3D<double>& direction = ray.get_direction();
    const cVector3D<double> v = position - origin;
    const double t = v.dot(direction);
    const double r = radius;
    // Skips spheres wholly behind the origin or beyond the end of the ray.
    if (t > -r && t < r + ray.get_length()) {
        const cVector3D<double> a = direction * t - v;
        // Squared half length of the chord the ray cuts; negative means a miss. With the centre 10
        // ahead and 3 to the side and a radius of 5, q is 25 - 9 = 16 and the entry lies at 10 - 4
        // = 6.
        const double q = r * r - a.magnitude_squared();
        if (q >= 0) {
            const double distance = t - std::sqrt(q);
            own.hit = true;
            own.point = origin + direction * distance;
            own.normal = (own.point - position).normalized();
            own.distance = distance;
        }
    }
    const cRaycastResult nearest_child = raycast_children(ray);
    if (!own.hit || (nearest_child.hit && own.distance > nearest_child.distance)) return nearest_child;
    return own;
}

cRaycastResult crObject::raycast_children(const cRay& ray) const {
    cRaycastResult best;
    for (const auto& child : children) {
        cRay local(ray);
        local -= position;
        cRaycastResult h = child->raycast(local);
        if (!h.hit) continue;
        // Brings the point back into this object's frame; the normal needs no change because the
        // frames differ only by a shift.
        h.point += position;
        const double e = (h.point - ray.get_origin()).magnitude_squared();
        // best.distance always comes from the root below, so its square can be compared and the
        // root is taken only for a new nearest hit.
        if (!best.hit || e < best.distance * best.distance) {
            h.distance = std::sqrt(e);
            best = h;
        }
    }
    return best;
}

// Must keep the field order of read_base_fields: 24 bytes of position, 16 of orientation, 8 of id
// and 4 of radius.
void crObject::serialize(std::ostream& out) const {
    position.serialize(out);
    orientation.serialize(out);
    write_binary(out, id);
    write_pod(out, radius);
}

void require_stream(const std::istream& in, const char* what) {
    if (!in) throw std::runtime_error(std::string("Scene object stream ends before its ") + what);
}

crObject::cBaseFields crObject::read_base_fields(std::istream& in) {
    cBaseFields fields;
    fields.position.deserialize(in);
    require_stream(in, "position");
    fields.orientation.set(0, 0, 0, 0);
    fields.orientation.deserialize(in);
    require_stream(in, "orientation");
    const double norm = fields.orientation.magnitude();
    // Stored orientations are brought back to unit length; an all-zero one is left as it is to
    // avoid dividing by zero.
    if (norm != 0) fields.orientation /= norm;
    read_binary(in, fields.id);
    require_stream(in, "id");
    read_pod(in, fields.radius);
    require_stream(in, "radius");
    return fields;
}

void crObject::store_base_fields(const cBaseFields& fields) {
    position = fields.position;
    orientation = fields.orientation;
    id = fields.id;
    radius = fields.radius;
}

// The read finishes before the store begins, so a throw cannot leave the object with only some of
// the new fields.
void crObject::deserialize(std::istream& in) { store_base_fields(read_base_fields(in)); }

}  // namespace Ivra::Ruvo
