// Geometry helpers: angles, random points, tangents and text measuring.
#include "util/geometry.h"

#include <cmath>

#include "util/numeric.h"
#include "util/random.h"
#include "util/trig_tables.h"

namespace Ivra {

namespace {
// Supplies angle, random-point, tangent and text-size helpers. The angle code mixes table lookups
// with exact library calls, and the random points are built by drawing a direction or box
// fractions and then scaling them. The tangent and text functions stand alone and work only on
// their arguments.
constexpr double geometry_single_pi = 3.1415927410125732;
}

// The cosine is the first output, contrary to the order in the function's name.
void sin_cos(double x, double& cosine, double& sine) {
    cosine = fast_cos(x);
    sine = fast_sin(x);
}

double full_angle(double a, double b) {
    // The arc tangent covers only the right half-plane, from -pi/2 to pi/2, so the other
    // directions are shifted. (1, -1) gives -0.785 + 6.283 = 5.498, and (-1, 1) gives -0.785 +
    // 3.142 = 2.356.
    if (a > 0 && b < 0) return cTrigTables::atan_lookup(b / a) + 6.2831855f;
    if (a > 0) return cTrigTables::atan_lookup(b / a);
    if (a < 0) return cTrigTables::atan_lookup(b / a) + 3.1415927f;
    // With a at zero the quotient is unusable, so the angle is straight up or straight down. The
    // zero vector also lands here and gives 4.712389.
    return b > 0 ? 1.5707964f : 4.712389f;
}

double angle_between(double a, double b, double c, double d, double e, double f) {
    // A zero vector has length 0 and would make the division below 0 / 0.
    if ((a == 0 && b == 0 && c == 0) || (d == 0 && e == 0 && f == 0)) return 0;
    const double dot = a * d + b * e + c * f;
    if (dot == 0) return 1.5707964f;
    const double cosine = dot / (std::sqrt(a * a + b * b + c * c) * std::sqrt(d * d + e * e + f * f));
    // Rounding can push parallel vectors just past 1, where the arc cosine is NaN.
    return std::acos(clamp(cosine, -1.0, 1.0));
}

double random_fraction() {
    return random_real(0, 1);
}

double random_between(double low, double high) {
    return random_real(low, high);
}

void random_circle_direction(double& x, double& y) {
    const double angle = random_fraction() * 2 * geometry_single_pi;
    x = fast_cos(angle);
    y = fast_sin(angle);
}

void random_disc_point(double& x, double& y) {
    const double angle = random_fraction() * 2 * geometry_single_pi;
    const double radius = random_unit();
    x = fast_cos(angle) * radius;
    y = fast_sin(angle) * radius;
}

void random_unit_vector(double& x, double& y, double& z) {
    const double rx = random_between(-0.5, 0.5);
    const double ry = random_between(-0.5, 0.5);
    const double rz = random_between(-0.5, 0.5);
    cVector3D<double> direction(rx, ry, rz);
    direction.normalize();
    x = direction.x;
    y = direction.y;
    z = direction.z;
}

void random_ball_point(double& x, double& y, double& z) {
    // The outputs first hold the unit direction and are then scaled in place by one common radius.
    random_unit_vector(x, y, z);
    const double radius = random_unit();
    x *= radius;
    y *= radius;
    z *= radius;
}

template <typename T, typename C>
T cVector3D<T, C>::angle_to(const cVector3D& b) const requires std::floating_point<T> {
    return angle_between(x, y, z, b.x, b.y, b.z);
}
// The template body lives in this source file, so other files can link only against the
// instantiation made here, the one for double.
template double cVector3D<double>::angle_to(const cVector3D<double>&) const;

void random_point_in_box_2d(cVector2D<double>& out, const cVector2D<double>& corner,
                            const cVector2D<double>& extent) {
    // Named variables fix the order of the draws, which constructor arguments would leave open.
    // The first draw goes to y and the second to x; swapping them changes the points a given
    // random sequence yields.
    const double r1 = random_unit();
    const double r2 = random_unit();
    out = corner + cVector2D<double>(r2 * extent.x, r1 * extent.y);
}

void random_point_in_box_3d(cVector3D<double>& out, const cVector3D<double>& corner,
                            const cVector3D<double>& extent) {
    // The draws are used from last to first: r1 for z, r2 for y, r3 for x.
    const double r1 = random_unit();
    const double r2 = random_unit();
    const double r3 = random_unit();
    out = corner + cVector3D<double>(r3 * extent.x, r2 * extent.y, r1 * extent.z);
}

cVector3D<double> triangle_tangent(const cVector3D<double>& p0, const cVector3D<double>& p1,
                                   const cVector3D<double>& p2, const cVector2D<double>& t0,
                                   const cVector2D<double>& t1, const cVector2D<double>& t2) {
    const cVector3D<double> e1 = p1 - p0, e2 = p2 - p0;
    const double du1 = t1.x - t0.x, dt1 = t1.y - t0.y, du2 = t2.x - t0.x, dt2 = t2.y - t0.y;
    // Determinant of the two texture edges, near zero when they are parallel or tiny. With texture
    // corners (0,0), (1,0) and (0,1) it is 1 and the tangent is simply the direction of e1.
    const double d = du1 * dt2 - du2 * dt1;
    if (absolute(d) < 1e-4) return cVector3D<double>(1, 0, 0);
    // Normalising discards the size of this factor but not its sign, which turns the tangent round
    // for mirrored texture coordinates.
    const double r = 1 / d;
    return ((e1 * dt2 - e2 * dt1) * r).normalized();
}

void measure_text(const std::string& text, uint16_t& width, uint32_t& lines) {
    size_t widest = 0, line = 0;
    // Starts at one because the last line has no terminator; an empty text is one line of width 0.
    uint32_t count = 1;
    const size_t length = text.size();
    auto end_line = [&](size_t indent) {
        widest = maximum(widest, line);
        ++count;
        line = indent;
    };
    for (size_t i = 0; i < length;) {
        const char c = text[i];
        if (c == '#' && i + 1 < length) {
            const char code = text[i + 1];
            if (code == 'C') {
                // A colour code cut short by the end of the text ends the walk there.
                i = minimum(i + 6, length);
                continue;
            }
            if (code == 'S' || code == '#') {
                i += 2;
                continue;
            }
            if (code == 'N' || code == 'P') {
                // The line after #P starts with a width of 4. "ab#Pcd" closes a line of 2 and then
                // reaches 4 + 2, giving width 6 and 2 lines.
                end_line(code == 'N' ? 0 : 4);
                i += 2;
                continue;
            }
        }
        if (c == '\n') {
            end_line(0);
            ++i;
            continue;
        }
        // A '#' at the very end or before an unknown code is counted like an ordinary character.
        ++line;
        ++i;
    }
    // The last line never passes through end_line, so its width is taken in here.
    widest = maximum(widest, line);
    // Limited before the cast, since 65536 would otherwise wrap to 0.
    width = static_cast<uint16_t>(minimum(widest, size_t{65535}));
    lines = count;
}

}  // namespace Ivra
