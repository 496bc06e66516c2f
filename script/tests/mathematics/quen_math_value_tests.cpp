// What the mathematics library computes, as script text: one table of
// expressions (or short programs) with the value or error each gives.
#include "quen_math_test_support.h"

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

namespace Ivra::test {
namespace {

// One row becomes one test. Both members point at string literals, which live as long as the
// program, so rows can be copied freely by the test framework.
struct cValueCase {
  const char* code;      // an expression, or a program when it holds "return"
  const char* expected;  // "TYPE TEXT", or "ERROR NAME: part of the message"
};

// Names the case by its code in test listings, kept to characters a test name can carry.
void PrintTo(const cValueCase& c, std::ostream* os) {
  // The framework finds PrintTo by argument-dependent lookup, so it has to stay in the same
  // namespace as cValueCase. Without it the rows would be listed in the framework's default form.
  std::string name;
  for (const char* p = c.code; *p && name.size() < 60; ++p) {
    // std::isalnum is undefined for negative values, which a plain char can hold, so the character
    // is converted first.
    const unsigned char ch = static_cast<unsigned char>(*p);
    // std::strchr would also match a terminating zero, but the loop has ended before one gets
    // here. Other characters turn into blanks: lower("MiXeD Text") is listed as lower( MiXeD Text
    // ).
    name += (std::isalnum(ch) || std::strchr(" _.,()+-*/=<>!", ch)) ? static_cast<char>(ch) : ' ';
  }
  *os << name;
}

// Scalars, texts and conversions.
const cValueCase scalar_cases[] = {
    {"sign(0)", "Integer 1"},
    {"sign(-5)", "Integer -1"},
    {"sign(0.0)", "Real 1"},
    {"sign(-0.0)", "Real 1"},
    {"abs(-9223372036854775807 - 1)", "Integer -9223372036854775808"},
    {"abs(-2.5)", "Real 2.5"},
    {"sqrt(16)", "Integer 4"},
    {"sqrt(15)", "Integer 3"},
    {"sqrt(48)", "Integer 6"},
    {"sqrt(-4)", "Integer -9223372036854775808"},
    {"to_string(sqrt(-4.0))", "String -nan"},
    {"ln(0.0) < -1000000.0", "Boolean 1"},
    {"average(-3, 4)", "Integer 0"},
    {"average(-3, 0)", "Integer -1"},
    {"average(-3, -4)", "Integer -3"},
    {"average(9223372036854775807, 1)", "Integer -4611686018427387904"},
    {"average(3, 4.0)", "Real 3.5"},
    {"max(1, 2)", "Integer 2"},
    {"min(1.5, 2)", "Real 1.5"},
    {"clamp(5, 10, 0)", "Integer 0"},
    {"clamp(5.0, 10.0, 0.0)", "Real 0"},
    {"clamp(5, 0.5, 2.5)", "Real 2.5"},
    {"0.1 + 0.2 == 0.3", "Boolean 1"},
    {"1.0 == 1.00002", "Boolean 0"},
    {"1.0 != 1.000001", "Boolean 0"},
    {"1 == 1.000001", "Boolean 1"},
    {"1.000001 != 1", "Boolean 0"},
    {"math.cos(0)", "Real 1"},
    {"math.cos(60)", "Real 0.499999974763217"},
    {"math.arccos(-1)", "Real 180"},
    {"math.arccos(2) == math.arccos(1)", "Boolean 1"},
    {"math.arcsin(1)", "Real 90"},
    {"math.arctan(100) == math.arctan(20)", "Boolean 1"},
    {"math.degrees_to_radians(180.0)", "Real 3.1415927410125732"},
    {"math.degrees_to_radians(180)", "ERROR ExceptionSolverError: "},
    {"math.radians_to_degrees(math.pi)", "Real 180"},
    {"lower(\"MiXeD Text\")", "String mixed text"},
    {"upper(\"MiXeD\")", "String MIXED"},
    {"to_integer(\"  -42abc\")", "Integer -42"},
    {"to_integer(\"abc\")", "Integer 0"},
    {"to_integer(\"3.9\")", "Integer 3"},
    {"to_integer(\"0x10\")", "Integer 0"},
    {"to_integer(\"99999999999\")", "Integer 2147483647"},
    {"to_integer(\"-99999999999\")", "Integer -2147483648"},
    {"to_real(\"2.5e3xyz\")", "Real 2500"},
    {"to_real(\"abc\")", "Real 0"},
    {"console_clear()", "Nil Nil"},
    {"math.pi", "Real 3.1415927410125732"},
    {"math.root2", "Real 1.4142135381698608"},
    {"math.pi * 2", "Real 6.2831854820251465"},
};

// Vectors.
const cValueCase vector_cases[] = {
    {"to_string(IntegerVector2D(3, -4))", "String ( 3, -4 )"},
    {"to_string(Vector2D(-3, 1234.5678))", "String ( -3.00, 1234.57 )"},
    {"to_string(Vector2D(2.0 / 3.0, 0))", "String ( 0.67, 0.00 )"},
    {"to_string(IntegerVector2D(1, 2) + 4294967297)", "String ( 2, 3 )"},
    {"to_string(IntegerVector2D(10, 20) - 2147483648)", "String ( 2147483658, 2147483668 )"},
    {"to_string(IntegerVector2D(7, -7) / 2)", "String ( 3, -3 )"},
    {"to_string(IntegerVector2D(7, -7) * 4294967298)", "String ( 14, -14 )"},
    {"IntegerVector2D(7, -7) / 4294967296", "ERROR ExceptionOutOfBounds: Integer vector divided by zero"},
    {"IntegerVector2D(-9223372036854775807 - 1, 6) / -1",
     "ERROR ExceptionOutOfBounds: the minimum integer divided by -1"},
    {"to_string(-IntegerVector2D(-9223372036854775807 - 1, 1))", "String ( -9223372036854775808, -1 )"},
    {"to_string(to_integer_vector2d(Vector2D(2.9, -2.9)))", "String ( 2, -2 )"},
    {"to_string(to_integer_vector2d(Vector2D(3000000000.0, 0.5)))", "String ( -2147483648, 0 )"},
    {"to_string(to_vector2d(IntegerVector2D(9007199254740993, -7)))", "String ( 9007199254740992.00, -7.00 )"},
    {"to_string(max(IntegerVector2D(1, 5), IntegerVector2D(3, 2)))", "String ( 3, 5 )"},
    {"to_string(min(Vector2D(1, 5), Vector2D(3, 2)))", "String ( 1.00, 2.00 )"},
    {"!IntegerVector2D(0, 0)", "Boolean 1"},
    {"!IntegerVector2D(0, 1)", "Boolean 0"},
    {"!Vector2D(-0.0, 0.0)", "Boolean 1"},
    {"to_string(Vector2D(1, -1) / 0)", "String ( inf, -inf )"},
    {"to_string(Vector2D(1, 2) + 3)", "String ( 4.00, 5.00 )"},
    {"to_string(Vector2D(1, 2) * 2)", "String ( 2.00, 4.00 )"},
    {"Vector2D(0.0, 1) == Vector2D(-0.0, 1)", "Boolean 1"},
    {"to_string(clamp(IntegerVector2D(5, -5), IntegerVector2D(0, 0), IntegerVector2D(3, 3)))", "String ( 3, 0 )"},
    {"to_string(clamp(IntegerVector2D(5, 5), IntegerVector2D(0, 0), Vector2D(2.9, 2.9)))", "String ( 2, 2 )"},
    {"to_string(clamp(Vector2D(5, -5), Vector2D(4, 4), Vector2D(2, 2)))", "String ( 2.00, 2.00 )"},
    {"to_string(clamp(Vector2D(2.5, 3.5), IntegerVector2D(0, 0), IntegerVector2D(10, 10)))", "String ( 2.50, 3.50 )"},
    {"mutable IntegerVector2D v = IntegerVector2D(5, 5); v += 1.7; return to_string(v);", "String ( 6, 6 )"},
    {"mutable IntegerVector2D v = IntegerVector2D(5, 5); v -= -0.5; return to_string(v);", "String ( 5, 5 )"},
    {"mutable IntegerVector2D v = IntegerVector2D(5, 5); v *= 0.9; return to_string(v);", "String ( 0, 0 )"},
    {"mutable IntegerVector2D v = IntegerVector2D(5, 5); v *= 2.9; return to_string(v);", "String ( 10, 10 )"},
    {"mutable IntegerVector2D v = IntegerVector2D(5, 5); v /= 0.5; return v;",
     "ERROR ExceptionOutOfBounds: Integer vector divided by zero"},
    {"IntegerVector2D v = IntegerVector2D(5, 5); v += 1.7; return v;", "ERROR ExceptionInvalidFunctionParamType: "},
    {"IntegerVector2D v = IntegerVector2D(5, 5); try { v += 1.7; } catch (Exception e) {} return to_string(v);",
     "String ( 5, 5 )"},
    {"mutable Vector2D v = Vector2D(1, 2); v += 1; return to_string(v);", "String ( 2.00, 3.00 )"},
    {"mutable Vector2D v = Vector2D(1, 2); mutable Vector2D w = Vector2D(7, 8); v = w; w += 1; return to_string(v);",
     "String ( 7.00, 8.00 )"},
    {"math.v2zero += 1", "ERROR ExceptionInvalidFunctionParamType: "},
    {"to_string(math.v2up)", "String ( 0.00, -1.00 )"},
    {"to_string(math.v3up)", "String ( 0.00, 1.00, 0.00 )"},
    {"to_string(IntegerVector3D(1, 2, 3) + 4294967297)", "String ( 2, 3, 4 )"},
    {"to_string(IntegerVector3D(1, 2, 3) - 2147483648)", "String ( 2147483649, 2147483650, 2147483651 )"},
    {"to_string(IntegerVector3D(9, -9, 7) / 2)", "String ( 4, -4, 3 )"},
    {"to_string(to_integer_vector3d(Vector3D(2.9, -2.9, 0.4)))", "String ( 2, -2, 0 )"},
    {"to_string(clamp(IntegerVector3D(0, 7, -3), Vector3D(-0.5, -0.5, -0.5), IntegerVector3D(1, 5, 1)))",
     "String ( 0, 5, 0 )"},
    {"mutable IntegerVector3D v = IntegerVector3D(1, 1, 1); v *= 4294967299; return to_string(v);",
     "String ( 3, 3, 3 )"},
    {"to_string(-Vector3D(0, 0, 0))", "String ( -0.00, -0.00, -0.00 )"},
    {"to_string(Vector3D(1, 2.5, -3.25))", "String ( 1.00, 2.50, -3.25 )"},
    {"to_string(Vector3D(1, 0, 0) ^ Vector3D(0, 1, 0))", "String ( 0.00, 0.00, 1.00 )"},
    {"Vector3D(1, 2, 3) * Vector3D(4, 5, 6)", "Real 32"},
    {"Vector3D(1, 2, 3) == Vector3D(1.000000005, 2, 3)", "Boolean 1"},
    {"Vector3D(1, 2, 3) != Vector3D(1.00000002, 2, 3)", "Boolean 1"},
    {"!Vector3D(0.000000005, 0, 0)", "Boolean 1"},
    {"to_string(Vector3D(0, 1, -1) / 0)", "String ( -nan, inf, -inf )"},
    {"mutable Vector3D v = Vector3D(0, 1, 0); v ^= Vector3D(1, 0, 0); return to_string(v);",
     "String ( 0.00, 0.00, -1.00 )"},
};

// Zones, cameras and colours.
const cValueCase shape_cases[] = {
    {"!Zone2D(Vector2D(3, 4), Vector2D(3, 4))", "Boolean 1"},
    {"!Zone2D(Vector2D(1, 1), Vector2D(1, 1.000000001))", "Boolean 0"},
    {"!Zone3D(Vector3D(1, 1, 1), Vector3D(1, 1, 1.000000001))", "Boolean 1"},
    {"Zone3D(Vector3D(0, 0, 0), Vector3D(1, 1, 1)) == Zone3D(Vector3D(0, 0, 0.000000005), Vector3D(1, 1, 1))",
     "Boolean 1"},
    {"Zone2D(Vector2D(0, 0), Vector2D(1, 1)) == Zone2D(Vector2D(0, 0.000000005), Vector2D(1, 1))", "Boolean 0"},
    {"to_string(Color(1.0, 0.5, 0.0, 1.0))", "String FF7F00FF"},
    {"to_string(Color(2.0, -1.0, 0.1, 1.0))", "String FF0019FF"},
    {"to_string(Color(0.2, 0.4, 0.6, 1.0) - Color(0.1, 0.1, 0.1, 0.0))", "String 194C7F7F"},
    {"to_string(Color(0.5, 0.5, 0.5, 0.5) * Color(0.5, 0.5, 0.5, 0.5))", "String 3F3F3F3F"},
    {"to_string(Color(0.5, 0.5, 0.5, 0.8) * 2)", "String FFFFFFCC"},
    {"to_string(-Color(0.1, 0.0, 1.0, 0.5))", "String 0000007F"},
    {"Color(0.5, 0.0, 0.0, 1.0) == Color(0.500009, 0.0, 0.0, 1.0)", "Boolean 1"},
    {"Color(0.5, 0.0, 0.0, 1.0) == Color(0.50002, 0.0, 0.0, 1.0)", "Boolean 0"},
    {"mutable Color c = Color(1.0, 1.0, 1.0, 1.0); c /= 2; return to_string(c);", "String 7F7F7FFF"},
    {"Gradient(\"Health\") == Gradient(\"hEaLtH\")", "Boolean 1"},
    {"Gradient(\"Health\") != Gradient(\"Health\")", "Boolean 0"},
    {"Gradient(\"Health\") == Gradient(\"Mana\")", "Boolean 0"},
    {"Material(\"gold\") == Material(\"gold\")", "Boolean 1"},
    {"Material(\"gold\") == Material(\"brass\")", "Boolean 0"},
    {"mutable Material m = Material(\"brass\"); m = Material(\"gold\"); return m == Material(\"gold\");",
     "Boolean 1"},
    {"Material m = Material(\"brass\"); m = Material(\"gold\"); return m;", "ERROR ExceptionInvalidFunctionParamType: "},
};

// Quaternions, matrices, splines and transforms.
const cValueCase rotation_cases[] = {
    {"to_string(math.pitch(0))", "String ( 0.00, 0.00, 0.00, 1.00 )"},
    {"to_string(math.pitch(90))", "String ( 0.71, 0.00, 0.00, 0.71 )"},
    {"to_string(math.yaw(90))", "String ( 0.00, -0.71, 0.00, 0.71 )"},
    {"to_string(math.roll(90.0))", "String ( 0.00, 0.00, 0.71, 0.71 )"},
    {"to_string(math.pitch(180))", "String ( 1.00, 0.00, 0.00, -0.00 )"},
    {"to_string(math.euler(30, 60, 90))", "String ( 0.50, -0.18, 0.68, 0.50 )"},
    {"to_string(math.euler(30.0, 60, 90.0))", "String ( 0.50, -0.18, 0.68, 0.50 )"},
    {"math.euler(30, 60, 90) == math.roll(90) * math.yaw(60) * math.pitch(30)", "Boolean 1"},
    {"math.euler(1, 0, 0) == math.euler(1.0, 0.0, 0.0)", "Boolean 1"},
    {"to_string(math.euler(Vector3D(1.5707963267948966, 0, 0)))", "String ( 0.71, 0.00, 0.00, 0.71 )"},
    {"to_string(math.euler(Vector3D(90, 0, 0)))", "String ( 0.85, 0.00, 0.00, 0.53 )"},
    {"math.euler(Vector3D(0, 1.5707963705062866, 0)) == math.yaw(90.0)", "Boolean 1"},
    {"to_string(-math.identity)", "String ( -0.00, -0.00, -0.00, -1.00 )"},
    {"!Quaternion(0.0, 0.0, 0.0, 0.0)", "Boolean 1"},
    {"!math.identity", "Boolean 0"},
    {"to_string(Quaternion(1.0, 0.0, 0.0, 0.0) * Quaternion(0.0, 1.0, 0.0, 0.0))", "String ( 0.00, 0.00, 1.00, 0.00 )"},
    {"to_string(Quaternion(0.0, 1.0, 0.0, 0.0) * Quaternion(1.0, 0.0, 0.0, 0.0))", "String ( 0.00, 0.00, -1.00, 0.00 )"},
    {"Quaternion(1.0, 2.0, 3.0, 4.0) == Quaternion(1.000000005, 2.0, 3.0, 4.0)", "Boolean 1"},
    {"to_string(to_quaternion(Matrix(\"IDENTITY\")))", "String ( 0.00, 0.00, 0.00, 1.00 )"},
    {"to_string(to_quaternion(Matrix(1.0, 0.0, 0.0, 0.0, -1.0, 0.0, 0.0, 0.0, -1.0)))",
     "String ( 1.00, 0.00, 0.00, 0.00 )"},
    {"to_string(to_quaternion(Matrix(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)))",
     "String ( 0.00, 0.00, 0.50, 0.00 )"},
    {"mutable Quaternion q = math.pitch(90); q *= math.yaw(90); return q == math.pitch(90) * math.yaw(90);",
     "Boolean 1"},
    {"to_string(Matrix(\"IDENTITY\"))", "String ( 1.00,0.00,0.00, 0.00,1.00,0.00, 0.00,0.00,1.00 )"},
    {"to_string(to_matrix(Quaternion(0.0, 0.0, 0.7071067811865476, 0.7071067811865476)))",
     "String ( -0.00,1.00,0.00, -1.00,-0.00,0.00, 0.00,0.00,1.00 )"},
    {"to_string(to_matrix(Quaternion(0.0, 0.0, 0.0, 0.0)))", "String ( 1.00,0.00,0.00, 0.00,1.00,0.00, 0.00,0.00,1.00 )"},
    {"!Matrix(\"IDENTITY\")", "Boolean 1"},
    {"!Matrix(0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)", "Boolean 0"},
    {"to_string(Matrix(1.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 3.0) * Matrix(0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0))",
     "String ( 0.00,1.00,0.00, 0.00,0.00,0.00, 0.00,0.00,0.00 )"},
    {"to_string(Matrix(0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0) * Matrix(1.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 3.0))",
     "String ( 0.00,2.00,0.00, 0.00,0.00,0.00, 0.00,0.00,0.00 )"},
    {"to_string(Matrix(2.0, -2.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0) / 0.0)",
     "String ( inf,-inf,-nan, -nan,inf,-nan, -nan,-nan,inf )"},
    {"Matrix(\"IDENTITY\") == Matrix(1.000005, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)", "Boolean 1"},
    {"Matrix(\"IDENTITY\") == Matrix(1.00002, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0)", "Boolean 0"},
    {"Matrix m = Matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0); return to_string(m.(1));", "String 2, 5, 8"},
    {"Matrix m = Matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0); return to_string(m.(3));", "String 4, 7, 0"},
    {"Matrix m = Matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0); return to_string(m.(-3));", "String 0, 1, 4"},
    {"Matrix m = Matrix(1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0); return to_string(m.(4294967297));",
     "String 2, 5, 8"},
    {"to_string(Vector3D(1, 2, 3) * Matrix(0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0))", "String ( 2.00, 3.00, 1.00 )"},
    {"to_string(Vector3D(1, 2, 3) / Matrix(0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0))", "String ( 3.00, 1.00, 2.00 )"},
    {"to_string(Vector3D(1, 0, 0) * Quaternion(0.0, 0.0, 0.7071067811865476, 0.7071067811865476))",
     "String ( -0.00, -1.00, 0.00 )"},
    {"to_string(Vector3D(1, 0, 0) / Quaternion(0.0, 0.0, 0.7071067811865476, 0.7071067811865476))",
     "String ( -0.00, 1.00, 0.00 )"},
    {"to_string(Vector3D(1, 0, 0) * Quaternion(0.0, 0.0, 0.0, 0.0))", "String ( 1.00, 0.00, 0.00 )"},
    {"mutable Vector3D v = Vector3D(1, 2, 3); Quaternion q = math.yaw(30); v *= q; v /= q; "
     "return v == Vector3D(1, 2, 3);",
     "Boolean 1"},
};

// Splines and transforms. An index is cut to 32 bits: 4294967297 is 2 to the power 32 plus 1, so
// it reads the same point as index 1. Assigning through s.(1) changes the spline itself, as
// reading point(1) afterwards shows. Assigning a whole spline copies it: t gains a second point
// after s = t, yet s.size() stays 1.
const cValueCase spline_transform_cases[] = {
    {"mutable Spline3D s = Spline3D(false); s.add(Vector3D(1, 2, 3)); s.add(Vector3D(4, 5, 6)); "
     "return to_string(s.(1));",
     "String ( 4.00, 5.00, 6.00 )"},
    {"mutable Spline3D s = Spline3D(false); s.add(Vector3D(1, 2, 3)); s.add(Vector3D(4, 5, 6)); "
     "return to_string(s.(4294967297));",
     "String ( 4.00, 5.00, 6.00 )"},
    {"mutable Spline3D s = Spline3D(false); s.add(Vector3D(1, 2, 3)); s.add(Vector3D(4, 5, 6)); "
     "s.(1) = Vector3D(0, 0, 0); return to_string(s.point(1));",
     "String ( 0.00, 0.00, 0.00 )"},
    {"mutable Spline3D s = Spline3D(false); s.add(Vector3D(1, 2, 3)); return s.(2);",
     "ERROR ExceptionOutOfBounds: Bad index 2 specified on Spline3D of 1 control points"},
    {"mutable Spline3D s = Spline3D(false); s.add(Vector3D(1, 2, 3)); Spline3D t = Spline3D(true); return s == t;",
     "Boolean 0"},
    {"mutable Spline3D s = Spline3D(false); mutable Spline3D t = Spline3D(true); t.add(Vector3D(1, 2, 3)); "
     "s = t; t.add(Vector3D(4, 5, 6)); return s.size();",
     "Integer 1"},
    {"to_string((math.origin2d + Vector2D(3, -1)).d)", "String ( 3.00, -1.00 )"},
    {"to_string((math.origin2d * 2).s)", "String ( 0.00, 0.00 )"},
    {"to_string(math.origin2d.s)", "String ( 0.00, 0.00 )"},
    {"to_string(math.origin3d.s)", "String ( 1.00, 1.00, 1.00 )"},
    {"to_string(math.origin3d.r)", "String ( 0.00, 0.00, 0.00, 1.00 )"},
    {"to_string((math.origin3d * 2.5).s)", "String ( 2.50, 2.50, 2.50 )"},
    {"to_string(((math.origin3d + Vector3D(1, 2, 3)) * Vector3D(2, 0, -1)).d)", "String ( 2.00, 0.00, -3.00 )"},
    {"to_string(((math.origin3d + Vector3D(1, 2, 3)) * Vector3D(2, 0, -1)).s)", "String ( 1.00, 1.00, 1.00 )"},
    {"to_string((math.origin3d * Quaternion(0.0, 0.0, 0.0, 2.0)).r)", "String ( 0.00, 0.00, 0.00, 2.00 )"},
    {"to_string((math.origin3d * Matrix(\"IDENTITY\")).r)", "String ( 0.00, 0.00, 0.00, 1.00 )"},
    {"mutable Transform2D t = math.origin2d; t += Vector2D(1, 2); t *= 3; return to_string(t.d) + to_string(t.s);",
     "String ( 1.00, 2.00 )( 0.00, 0.00 )"},
    {"Transform2D t = math.origin2d; t += Vector2D(1, 2); return t;", "ERROR ExceptionInvalidFunctionParamType: "},
    {"mutable Transform3D t = math.origin3d; t *= math.roll(90); return to_string(t.r);",
     "String ( 0.00, 0.00, 0.71, 0.71 )"},
};

// State properties (a machine needs the FSM assignment, which the library does
// not have: see the library tests).
const cValueCase state_cases[] = {
    {"FSMState s; return read_property(s, \"x\");", "ERROR ExceptionNullReference: "},
};

// Joins the script context of cMathTest with one table row. Each row runs in a fixture of its own,
// so variables and changes made by one script cannot reach another row.
class cMathValueTest : public cMathTest, public ::testing::WithParamInterface<cValueCase> {};

TEST_P(cMathValueTest, GivesTheExpectedValue) {
  const cValueCase& row = GetParam();
  const std::string code = row.code;
  // The word "return" anywhere in the code makes it a program that is run as it stands; otherwise
  // value_of evaluates it as an expression. The search is plain text, so an expression with that
  // word even inside a string literal would be taken for a program.
  const std::string result = code.find("return") == std::string::npos ? value_of(code) : run(code);
  const std::string expected = row.expected;
  if (expected.starts_with("ERROR ")) {
    // The first colon ends the error's name. Comparing up to and including it keeps a longer name
    // with the same beginning from matching.
    const size_t colon = expected.find(':');
    // Adding 2 skips the colon and the blank after it. Rows that end in ": " leave an empty text,
    // which is found in any message, so they check just the error's name. That trailing blank must
    // stay: without it substr would start past the end and throw std::out_of_range.
    EXPECT_TRUE(result.starts_with(expected.substr(0, colon + 1)) &&
                result.find(expected.substr(colon + 2)) != std::string::npos)
        << code << "\n  gave " << result << "\n  expected " << expected;
  } else {
    // The type name is part of the comparison, so sign(0) giving "Integer 1" and sign(0.0) giving
    // "Real 1" are different results. The sign in "-nan" comes from the hardware and the C
    // library, which ties the rows expecting it to the platform.
    EXPECT_EQ(result, expected) << code;
  }
}

// Integer average adds first and then halves towards zero: -3 + 4 gives 1 and then 0, while -3 +
// -4 gives -7 and then -3. The sum may wrap, so the largest integer plus 1 averages to
// -4611686018427387904. With swapped bounds the upper one wins in clamp: 5 is raised to 10, then
// lowered to 0. Equality has a tolerance, so 1.0 and 1.000001 are equal but 1.0 and 1.00002 are
// not. Text converted by to_integer is limited to the 32-bit range.
INSTANTIATE_TEST_SUITE_P(Scalars, cMathValueTest, ::testing::ValuesIn(scalar_cases));
// A Real applied to an integer vector loses its fraction before the operation: 5 * 2.9 becomes 5 *
// 2 = 10, 5 * 0.9 becomes 0, and dividing by 0.5 is refused as a division by zero. Integer
// operands are cut to 32 bits, so 4294967297 adds 1, and 2147483648 turns negative, which makes 10
// - 2147483648 come out as 2147483658. Between two Vector3D values * is the dot product, 4 + 10 +
// 18 = 32, and ^ is the cross product, whose sign flips with the order.
INSTANTIATE_TEST_SUITE_P(Vectors, cMathValueTest, ::testing::ValuesIn(vector_cases));
// Colour channels are limited to 0 to 1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and
// prints as 7F, and 0.1 gives 25.5 and prints as 19. Multiplying or dividing by a number leaves
// alpha alone, so 0.8 stays CC. Zone2D compares exactly while Zone3D allows a small difference: a
// side of 0.000000001 makes the first non-empty and the second still empty. Gradient names are
// compared without regard to case.
INSTANTIATE_TEST_SUITE_P(Shapes, cMathValueTest, ::testing::ValuesIn(shape_cases));
// A state declared without a value has nothing to read from, so the property read must raise the
// null reference error. The row gives no message text, so just the error's name is checked.
INSTANTIATE_TEST_SUITE_P(States, cMathValueTest, ::testing::ValuesIn(state_cases));
// Quaternions hold the sine and cosine of half the angle, so 90 degrees gives 0.71 twice. Separate
// angles are in degrees, but the Vector3D form of euler takes radians, so 90 there gives 0.85 and
// 0.53. A matrix index i reads the written numbers at offsets i, i + 3 and i + 6, with 0 outside
// the nine: index 1 gives 2, 5, 8, index 3 gives 4, 7, 0 and index -3 gives 0, 1, 4. The !
// operator on a matrix is true for the identity, not for zero.
INSTANTIATE_TEST_SUITE_P(Rotations, cMathValueTest, ::testing::ValuesIn(rotation_cases));
INSTANTIATE_TEST_SUITE_P(SplinesTransforms, cMathValueTest, ::testing::ValuesIn(spline_transform_cases));

}  // namespace
}  // namespace Ivra::test
