// Table-driven sine, cosine, tangent and arc functions, built once per process.
#pragma once

#include <memory>

namespace Ivra
{
class cTrigTables
{
public:
    static constexpr int cos_entries = 72000;    // 200 steps per degree
    static constexpr int tan_entries = 3600;     // 10 steps per degree
    static constexpr int acos_entries = 20001;   // [-1, 1] in steps of 0.0001
    static constexpr int atan_entries = 2000001; // [-20, 20] in steps of 0.00002

    // Built on the first call; thread-safe.
    static const cTrigTables& get();

    // Table index of an angle in radians at steps_per_degree, wrapped into 0..entries-1.
    static int angle_index(double radians, int steps_per_degree, int entries);
    static int acos_index(double x);
    static int atan_index(double x);

    static double acos_lookup(double x);
    static double asin_lookup(double x);
    static double atan_lookup(double x);

    double cosine(int index) const { return _cos[index]; }
    double sine(int index) const { return _sin[index]; }
    double tangent(int index) const { return _tan[index]; }
    float arc_cosine(int index) const { return _acos[index]; }
    float arc_sine(int index) const { return _asin[index]; }
    float arc_tangent(int index) const { return _atan[index]; }

    cTrigTables(const cTrigTables&) = delete;
    cTrigTables& operator=(const cTrigTables&) = delete;

private:
    cTrigTables();

    std::unique_ptr<double[]> _cos, _sin, _tan;
    std::unique_ptr<float[]> _acos, _asin, _atan;
};

double fast_cos(double radians);
double fast_sin(double radians);
double fast_tan(double radians);
double cos_degrees(double degrees);
double sin_degrees(double degrees);
double tan_degrees(double degrees);
}  // namespace Ivra
