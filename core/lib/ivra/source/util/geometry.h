// Geometry helpers: angles, random directions and points, triangle tangents and printed-text size.
#pragma once

#include <cstdint>
#include <string>

#include "classes/vector.h"

namespace Ivra {

// Table cosine and sine of x.
void sin_cos(double x, double& cosine, double& sine);
// The angle of the direction (a, b) in 0..2 pi, by the table arc tangent.
double full_angle(double a, double b);
// The angle between (a, b, c) and (d, e, f); 0 when either is the zero vector.
double angle_between(double a, double b, double c, double d, double e, double f);

double random_fraction();
double random_between(double low, double high);
void random_circle_direction(double& x, double& y);
void random_disc_point(double& x, double& y);
void random_unit_vector(double& x, double& y, double& z);
void random_ball_point(double& x, double& y, double& z);
void random_point_in_box_2d(cVector2D<double>& out, const cVector2D<double>& corner,
                            const cVector2D<double>& extent);
void random_point_in_box_3d(cVector3D<double>& out, const cVector3D<double>& corner,
                            const cVector3D<double>& extent);

// The unit tangent of a textured triangle; (1, 0, 0) when its texture coordinates are degenerate.
cVector3D<double> triangle_tangent(const cVector3D<double>& p0, const cVector3D<double>& p1,
                                   const cVector3D<double>& p2, const cVector2D<double>& t0,
                                   const cVector2D<double>& t1, const cVector2D<double>& t2);

// The widest line in characters and the number of lines of a text with inline codes
// ("#C" and four digits, "#S", "##", "#N", "#P"). A width over 65535 is reported as 65535.
void measure_text(const std::string& text, uint16_t& width, uint32_t& lines);

}  // namespace Ivra
