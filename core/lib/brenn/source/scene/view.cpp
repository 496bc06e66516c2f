// cViewBase: the view tree and the camera projections of perspective views.
#include "scene/view.h"

#include <cmath>
#include <numbers>

#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "util/trig_tables.h"

namespace Ivra {

namespace {

// The polar angle in [0, 2π) of a 2D vector, through the table arc tangent.
double polar_angle(const cVector2D<double>& vector) {
    const cVector2D<double> n = vector.normalized();
    // A negative y would give a negative angle, so a full turn is added: (1, -1) gives -0.785 +
    // 6.283 = 5.498.
    if (n.x > 0) return cTrigTables::atan_lookup(n.y / n.x) + (n.y >= 0 ? 0.0 : 6.2831855);
    if (n.x < 0) return cTrigTables::atan_lookup(n.y / n.x) + 3.1415927;
    // x is 0 here, so the quotient is avoided and the angle is a quarter or three quarters of a
    // turn.
    return n.y > 0 ? 1.5707964 : 4.712389;
}

// Elements are numbered row by row: column 2 reads elements 2, 5 and 8.
cVector3D<double> column(const cMatrix3D& m, int k) {
    return {m.get_element(k), m.get_element(3 + k), m.get_element(6 + k)};
}

// The centre of the portal's zone, from integer halves.
cVector2D<double> centre(const cZone2D<long long>& zone) {
    const cVector2D<long long> sum = zone.first + zone.second;
    return {static_cast<double>(sum.x / 2), static_cast<double>(sum.y / 2)};
}

const cCamera3D& camera_3d(const cViewBase::RenderParams& params) {
    return static_cast<const cCamera3D&>(*params.camera);
}

}  // namespace

// The returned pointer stays valid as more children are added, because the vector moves only the
// owning pointers.
cViewBase* cViewBase::add_child(std::unique_ptr<cViewBase> child) {
    _children.push_back(std::move(child));
    return _children.back().get();
}

void cViewBase::draw_tree(const RenderParams& params, bool recursive) {
    draw(params);
    if (!recursive) return;
    for (const auto& child : _children) child->draw_tree(params, true);
}

void cViewBase::collect(std::vector<const cViewBase*>& out) const {
    out.push_back(this);
    for (const auto& child : _children) child->collect(out);
}

// Distance from the centre grows with the angle off the view axis, not with its tangent: at height
// 1000 and fov 90, a point 45 degrees off axis lands 1000 * 45 / 90 = 500 pixels out.
cVector2D<double> cViewBase::project_to_screen(const RenderParams& params, double fov, const cVector3D<double>& point) {
    const cCamera3D& camera = camera_3d(params);
    const cZone2D<long long>& zone = params.portal->zone;
    const double height = static_cast<double>(zone.size().y);
    const cVector3D<double> d = point - camera.position();
    const double length = static_cast<float>(d.magnitude());
    // A point at the camera has no direction; returning here avoids a division by zero.
    if (length == 0) return {0, 0};
    // The camera looks along its negative third column.
    const cVector3D<double> ahead = column(camera.orientation(), 2) * -1.0;
    const cVector3D<double> unit = d / length;
    double theta = 0;
    const double dot = unit.dot(ahead);
    if (unit.magnitude_squared() != 0 && ahead.magnitude_squared() != 0)
        theta = dot == 0 ? std::numbers::pi / 2 : std::acos(dot / (unit.magnitude() * ahead.magnitude()));
    // The direction around the view axis comes from the offset's parts along the camera's first
    // two columns.
    const double a = polar_angle({d.dot(column(camera.orientation(), 0)), d.dot(column(camera.orientation(), 1))});
    const double scale = height * theta * 57.2957763671875 / fov;
    const cVector2D<double> s = cVector2D<double>(std::cos(a) * scale, std::sin(a) * scale) + centre(zone);
    return {s.x, height - s.y};
}

// Reverses the angular mapping of project_to_screen: 500 pixels off centre at height 1000 and fov
// 90 is 0.5 * 90 = 45 degrees. The distance is measured along the ray, not as depth along the view
// axis.
cVector3D<double> cViewBase::project_to_world(const RenderParams& params, double fov, const cVector2D<double>& screen,
                                              float distance) {
    const cCamera3D& camera = camera_3d(params);
    const cZone2D<long long>& zone = params.portal->zone;
    const double height = static_cast<double>(zone.size().y);
    const cVector2D<double> v = cVector2D<double>(screen.x, height - screen.y) - centre(zone);
    const cVector2D<double> n(v.x / height, v.y / height);
    const double theta = n.magnitude() * fov * 0.01745329238474369;
    cMatrix3D rotation = camera.orientation();
    // The turn about z picks the direction around the axis, and the tilt about y then leans
    // towards it; swapping them gives another ray.
    rotation.rotate_z(polar_angle(n));
    rotation.rotate_y(theta);
    return camera.position() + column(rotation, 2) * -static_cast<double>(distance);
}

// Fractions of a pixel are cut off, and the result depends on the view the graphics object
// currently holds, since no field of view is passed.
cVector3D<double> cViewBase::screen_ray_direction(const RenderParams& params, const cVector2D<double>& screen) {
    const cVector2D<long long> point(static_cast<long long>(screen.x), static_cast<long long>(screen.y));
    const cVector3D<double> world = params.graphics->unproject(point);
    return (world - camera_3d(params).position()).normalized();
}

// With a = 2, b = 4 and a zone 1000 wide this gives 2 * 0.0005 = 0.001; a and the width must not
// be zero.
double cViewBase::screen_size_factor(const RenderParams& params, double a, double b) {
    return (b / a) * (0.5 / static_cast<double>(params.portal->zone.size().x));
}

}  // namespace Ivra
