// Ray geometry: end points, the triangle test and clipping into a box.
#include "classes/ray.h"

namespace Ivra {

// Derives end points, triangle hits and box clips from an origin, a direction and a length. The
// end point is not stored but computed as origin + direction * length, so operations that move it
// go through set_end_point, which rebuilds direction and length. A length of 0 switches the
// triangle test and the clipping to their unbounded forms. Both stream methods must keep the order
// origin, direction, length.
void cRay::serialize(std::ostream& out) const {
    _origin.serialize(out);
    _direction.serialize(out);
    write_binary<double>(out, _length);
}

void cRay::deserialize(std::istream& in) {
    _origin.deserialize(in);
    _direction.deserialize(in);
    read_binary<double>(in, _length);
}

void cRay::set_end_point(const cVector3D<double>& end) {
    const cVector3D<double> span = end - _origin;
    _direction = span.normalized();
    _length = span.magnitude();
}

void cRay::set_origin(const cVector3D<double>& origin) {
    // Taken before _origin changes, because the end point is computed from it and would move
    // along.
    const cVector3D<double> end = get_end_point();
    _origin = origin;
    set_end_point(end);
}

cRay& cRay::operator+=(const cRay& other) {
    set_end_point(get_end_point() + (other.get_end_point() - other._origin));
    return *this;
}

cRay& cRay::operator-=(const cRay& other) {
    set_end_point(get_end_point() - (other.get_end_point() - other._origin));
    return *this;
}

cRaycastResult cRay::intersect_triangle(const cVector3D<double>& q0, const cVector3D<double>& q1,
                                        const cVector3D<double>& q2,
                                        const std::optional<cVector3D<double>>& normal, float epsilon,
                                        bool two_sided, std::int32_t user_value) const {
    const cVector3D<double> e1 = q1 - q0;
    const cVector3D<double> e2 = q2 - q0;
    const cVector3D<double> n = normal ? *normal : e1.cross(e2);
    // Only the sign matters here, so n need not be unit length yet.
    const double facing = n.dot(_direction);
    // Written so that a NaN goes on to the two-sided test and fails the one-sided one.
    if (two_sided ? facing == 0.0 : !(facing < 0.0)) return {};
    const cVector3D<double> m = normal ? *normal : n.normalized();
    const double t = m.dot(q0 - _origin) / m.dot(_direction);
    // Epsilon admits hits slightly behind the origin. The upper bound is strict, so a ray already
    // shortened to a hit at t = 5 rejects another at 5.
    if (!(t >= -static_cast<double>(epsilon) && (_length == 0.0 || t < _length))) return {};
    const cVector3D<double> p = point_at(t);
    const cVector3D<double> w = p - q0;
    const double uv = e1.dot(e2), uu = e1.dot(e1), vv = e2.dot(e2), wu = w.dot(e1), wv = w.dot(e2);
    // Solves w = s * e1 + r * e2. With e1 = (1, 0, 0), e2 = (0, 1, 0) and w = (0.25, 0.5, 0), k =
    // -1, s = 0.25 and r = 0.5, a hit.
    const double k = 1.0 / (uv * uv - uu * vv);
    const double s = (uv * wv - vv * wu) * k;
    const double r = (uv * wu - uu * wv) * k;
    // A degenerate triangle gives NaN here and misses.
    if (!(s >= 0.0 && r >= 0.0 && s + r <= 1.0)) return {};
    return {true, p, m, (p - _origin).magnitude(), user_value};
}

namespace {

// Slides p along the direction until it is inside the box on each axis in turn.
cVector3D<double> move_into_zone(cVector3D<double> p, const cVector3D<double>& direction,
                                 const cZone3D& zone) {
    for (int i = 0; i < 3; ++i) {
        // Motion along the ray cannot change this coordinate, and dividing by 0 is avoided.
        if (direction[i] == 0.0) continue;
        const double below = zone.first[i] - p[i];
        const double above = p[i] - zone.second[i];
        // With a lower bound of 0, p[i] = -2 and direction[i] = 0.5, push is 2 and p moves by 4
        // directions.
        const double push = below > 0.0 ? below : (above > 0.0 ? -above : 0.0);
        p += direction * (push / direction[i]);
    }
    return p;
}

}  // namespace

cRay cRay::clip_to_zone(const cZone3D& zone) const {
    const cVector3D<double> start = move_into_zone(_origin, _direction, zone);
    if (_length != 0.0) {
        const cVector3D<double> end = move_into_zone(get_end_point(), _direction, zone);
        return cRay(start, _direction, (end - start).magnitude());
    }
    double best = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (_direction[i] == 0.0) continue;
        // Distance to the face the ray leaves through on this axis; the smallest quotient, say 3
        // out of 3 and 7, is where it exits the box.
        const double distance = _direction[i] < 0.0 ? zone.first[i] - start[i] : zone.second[i] - start[i];
        const double f = distance / _direction[i];
        if (f < 0.0) return cRay();
        best = best == 0.0 ? f : minimum(best, f);
    }
    if (best == 0.0) return cRay();
    return cRay(start, _direction, best);
}

cRaycastResult cRaycastable::raycast_and_limit(cRay& ray) const {
    const cRaycastResult result = raycast(ray);
    // The distance is a true length while _length multiplies the direction, so they agree only for
    // a unit direction. A miss leaves the ray unchanged.
    if (result.hit) ray.set_length(result.distance);
    return result;
}

}  // namespace Ivra
