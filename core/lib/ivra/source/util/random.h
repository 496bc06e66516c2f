// The process-wide random engine, its real and integer draws, and small curve helpers.
#pragma once

#include <cstdint>
#include <random>

#include "classes/vector.h"

namespace Ivra
{
// Seeded once from the system's random device on first use; draws belong to one thread.
std::mt19937& get_random_engine();

// Uniform in [low, high]; bounds given the wrong way round are swapped.
double random_real(double low, double high);
float random_float(float low, float high);
float random_unit();
// Uniform in [low, high], both ends included; bounds given the wrong way round are swapped.
std::int64_t random_integer(std::int64_t low, std::int64_t high);
// A direction from three draws in [-0.5, 0.5], normalised, times a draw in [0, 1]: inside the
// unit ball, denser near its centre.
cVector3D<double> random_in_unit_ball();

// Seven-term series of exp(-x / (2 s^2)); x is used as given.
double gaussian(double x, double s);
// Smallest power of two >= n; 0 gives 0.
std::uint32_t next_power_of_two(std::uint32_t n);
// 1 - (1 - a)^(1 - b), clamped to [0, 1]; 0 when undefined.
double ease_curve(double a, double b);
}  // namespace Ivra
