// Lookup tables of the trigonometric functions and the index rules that read them.
#include "util/trig_tables.h"

#include <cmath>
#include <limits>

namespace Ivra
{
namespace
{
// Single-precision pi and 1/pi, used as doubles: the tables and indices are built on them.
constexpr double table_pi = static_cast<double>(3.14159265358979323846f);
constexpr double table_inverse_pi = static_cast<double>(0.318309886183790671538f);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Truncated index clamped to 0..last; NaN gives -1.
int clamped_index(double position, int last)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it. The
    // tests also stop infinities before the cast.
    if (std::isnan(position))
        return -1;
    if (position <= 0.0)
        return 0;
    if (position >= last)
        return last;
    return static_cast<int>(position);
}
}  // namespace

cTrigTables::cTrigTables()
    : _cos(new double[cos_entries]), _sin(new double[cos_entries]), _tan(new double[tan_entries]),
      _acos(new float[acos_entries]), _asin(new float[acos_entries]), _atan(new float[atan_entries])
{
    for (int i = 0; i < cos_entries; ++i)
    {
        // 36000 steps make half a turn, so entry 18000 belongs to 90 degrees.
        _cos[i] = std::cos(i * table_pi / 36000);
        _sin[i] = std::sin(i * table_pi / 36000);
    }
    for (int i = 0; i < tan_entries; ++i)
        _tan[i] = std::tan(i * table_pi / 1800);
    for (int i = 0; i < acos_entries; ++i)
    {
        // Entry 0 is x = -1, entry 15000 is 0.5 and entry 20000 is 1; acos_index must mirror this
        // formula.
        const float x = static_cast<float>(i) / 10000 - 1;
        _acos[i] = std::acos(x);
        _asin[i] = std::asin(x);
    }
    for (int i = 0; i < atan_entries; ++i)
        _atan[i] = std::atan(static_cast<float>(i - 1000000) / 50000);
}

const cTrigTables& cTrigTables::get()
{
    static const cTrigTables tables;
    return tables;
}

int cTrigTables::angle_index(double radians, int steps_per_degree, int entries)
{
    // Adding 0.5 before the cast rounds a positive angle to the nearest step: a quarter turn at
    // 200 steps gives about 18000.5, hence 18000. NaN and infinities match neither branch below
    // and keep index 0.
    const double v = ((radians * table_inverse_pi) * 180) * steps_per_degree + 0.5;
    int n = 0;
    if (std::fabs(v) < 2147483647.0)
        n = static_cast<int>(v);
    else if (std::isfinite(v))
        n = static_cast<int>(std::fmod(v, entries)); // exact, and keeps the sign
    // The same as stepping one turn at a time, without the cost for large angles.
    if (n < 0 || n >= entries)
    {
        // The remainder keeps the sign of n, so -1 stays -1 and one added turn makes it entries -
        // 1.
        n %= entries;
        if (n < 0)
            n += entries;
    }
    return n;
}

int cTrigTables::acos_index(double x)
{
    // Arguments outside [-1, 1] clamp to the end entries. Arc sine shares this index because both
    // tables use the same x grid.
    return clamped_index((x + 1) * 10000, acos_entries - 1);
}

int cTrigTables::atan_index(double x)
{
    const double scaled = x * 50000;
    // Truncating before the shift rounds towards zero on both sides: -1.5 becomes -1 and index
    // 999999, where shifting first would give 999998.
    return std::isnan(scaled) ? -1 : clamped_index(std::trunc(scaled) + 1000000, atan_entries - 1);
}

double cTrigTables::acos_lookup(double x)
{
    const int index = acos_index(x);
    // Only NaN gives a negative index, so it comes back as NaN instead of reading before the
    // table.
    return index < 0 ? nan : get()._acos[index];
}

double cTrigTables::asin_lookup(double x)
{
    const int index = acos_index(x);
    return index < 0 ? nan : get()._asin[index];
}

double cTrigTables::atan_lookup(double x)
{
    const int index = atan_index(x);
    return index < 0 ? nan : get()._atan[index];
}

double fast_cos(double radians)
{
    // Steps per degree times 360 must equal the table length: 200 * 360 = 72000 here, 10 * 360 =
    // 3600 for the tangent.
    return cTrigTables::get().cosine(cTrigTables::angle_index(radians, 200, cTrigTables::cos_entries));
}

double fast_sin(double radians)
{
    return cTrigTables::get().sine(cTrigTables::angle_index(radians, 200, cTrigTables::cos_entries));
}

double fast_tan(double radians)
{
    return cTrigTables::get().tangent(cTrigTables::angle_index(radians, 10, cTrigTables::tan_entries));
}

double cos_degrees(double degrees)
{
    // Uses the same rounded pi as angle_index, which turns the radians back into degrees, so its
    // rounding error nearly cancels.
    return fast_cos(degrees * table_pi / 180);
}

double sin_degrees(double degrees)
{
    return fast_sin(degrees * table_pi / 180);
}

double tan_degrees(double degrees)
{
    return fast_tan(degrees * table_pi / 180);
}
}  // namespace Ivra
