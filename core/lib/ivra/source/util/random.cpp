// The shared random engine and the helpers drawn from it.
#include "util/random.h"

#include <cmath>
#include <utility>

namespace Ivra
{
// Draws random numbers from one engine that lives for the whole process, so each draw moves the
// sequence on for every later caller. Real draws all pass through random_real, and random_integer
// feeds the same engine to a standard distribution. The curve helpers at the end are plain
// arithmetic and touch no shared state.
std::mt19937& get_random_engine()
{
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

double random_real(double low, double high)
{
    if (low > high)
        std::swap(low, high);
    std::mt19937& engine = get_random_engine();
    const double w1 = engine();
    const double w2 = engine();
    // w2 is the high half of a 64-bit number and w1 the low half, divided by 2^64. The largest sum
    // rounds up to 2^64, so high itself can come out.
    const double u = (w1 + w2 * 4294967296.0) / 18446744073709551616.0;
    return u * (high - low) + low;
}

float random_float(float low, float high)
{
    return static_cast<float>(random_real(low, high));
}

float random_unit()
{
    return static_cast<float>(random_real(0, 1));
}

std::int64_t random_integer(std::int64_t low, std::int64_t high)
{
    if (low > high)
        std::swap(low, high);
    return std::uniform_int_distribution<std::int64_t>(low, high)(get_random_engine());
}

cVector3D<double> random_in_unit_ball()
{
    const double x = random_real(-0.5, 0.5);
    const double y = random_real(-0.5, 0.5);
    const double z = random_real(-0.5, 0.5);
    return cVector3D<double>(x, y, z).normalized() * random_real(0, 1);
}

double gaussian(double x, double s)
{
    const double e = -x / ((2 * s) * s);
    const double e2 = e * e, e3 = e2 * e, e4 = e3 * e, e5 = e4 * e, e6 = e5 * e, e7 = e6 * e;
    return 1 + e + e2 / 2 + e3 / 6 + e4 / 24 + e5 / 120 + e6 / 720 + e7 / 5040;
}

std::uint32_t next_power_of_two(std::uint32_t n)
{
    // Copying the top bit into all lower ones gives 2^k - 1: 5 becomes 4, then 7, then 8.
    // Subtracting first keeps 8 at 8.
    n -= 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

double ease_curve(double a, double b)
{
    const double value = 1 - std::pow(1 - a, 1 - b);
    if (std::isnan(value) || value < 0)
        return 0;
    return value > 1 ? 1 : value;
}
}  // namespace Ivra
