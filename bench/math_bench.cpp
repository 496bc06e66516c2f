// Vector, matrix and quaternion arithmetic on the paths every frame takes.
#include <benchmark/benchmark.h>

#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "util/trig_tables.h"
#include "classes/vector.h"

namespace Ivra {
namespace {

using cReal3 = cVector3D<double>;

void BM_vector3d_add_scale(benchmark::State& state) {
    cReal3 a(1, 2, 3);
    const cReal3 b(0.5, -0.25, 0.125);
    for (auto _ : state) {
        // Each pass feeds on the last, so the work cannot be moved out of the loop. The values
        // stay bounded, closing in on 999 times b, or (499.5, -249.75, 124.875).
        a = (a + b) * 0.999;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_vector3d_add_scale);

void BM_vector3d_normalized_cross(benchmark::State& state) {
    cReal3 a(1, 2, 3);
    const cReal3 b(0.5, -0.25, 0.125);
    for (auto _ : state) {
        // Adding b keeps the next cross product away from zero: the normalized part is
        // perpendicular to b, so the sum is never parallel to it and there is always a length to
        // divide by.
        a = a.cross(b).normalized() + b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_vector3d_normalized_cross);

void BM_vector3d_integer_divide(benchmark::State& state) {
    const cVector3D<long long> offset(1000003, -77777, 123456789);
    cVector3D<long long> a(offset);
    for (auto _ : state) {
        // Adding offset back stops the repeated division from shrinking a to zero. It settles near
        // 7/6 of offset, about 1,166,670 in x, and y keeps a negative dividend in the test.
        a = a / 7 + offset;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_vector3d_integer_divide);

void BM_vector3d_equality(benchmark::State& state) {
    const cReal3 a(1, 2, 3);
    // Only z differs, and by very little, so a comparison that goes through x, y and z in order
    // cannot stop early.
    cReal3 b(1, 2, 3 + 5e-9);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a == b);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_vector3d_equality);

void BM_matrix_multiply(benchmark::State& state) {
    cMatrix3D a;
    a.set_euler(0.1, 0.2, 0.3);
    cMatrix3D m(a);
    for (auto _ : state) {
        m *= a;
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_matrix_multiply);

void BM_matrix_transform_row_vector(benchmark::State& state) {
    cMatrix3D m;
    m.set_euler(0.1, 0.2, 0.3);
    cReal3 v(1, 2, 3);
    for (auto _ : state) {
        v *= m;
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_matrix_transform_row_vector);

void BM_matrix_rotate_y(benchmark::State& state) {
    // Called once before the loop, so that any set-up done on the first call stays out of the
    // timing.
    cTrigTables::get();
    cMatrix3D m;
    for (auto _ : state) {
        m.rotate_y(0.01);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_matrix_rotate_y);

void BM_quaternion_multiply(benchmark::State& state) {
    const cQuaternion a(0.1, 0.2, 0.3);
    cQuaternion q(0, 0, 0, 1);
    for (auto _ : state) {
        q *= a;
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_quaternion_multiply);

void BM_quaternion_slerp(benchmark::State& state) {
    cTrigTables::get();
    const cQuaternion from(0.1, 0.2, 0.3), to(1.0, -0.5, 2.0);
    for (auto _ : state) {
        // slerp changes q in place, so each pass starts from a fresh copy. Without it q would
        // creep up on the target, with about 0.75^10 = 6% of the way left after ten passes, and
        // the loop would time nearly equal rotations.
        cQuaternion q(from);
        q.slerp(to, 0.25);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_quaternion_slerp);

void BM_quaternion_rotate_vector(benchmark::State& state) {
    // Normalized because v is rotated again and again: a factor other than 1 in length would build
    // up over the passes until v overflowed or vanished.
    const cQuaternion q = cQuaternion(0.1, 0.2, 0.3).normalized();
    cReal3 v(1, 2, 3);
    for (auto _ : state) {
        v.rotate(q);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_quaternion_rotate_vector);

void BM_matrix_quaternion_round_trip(benchmark::State& state) {
    cQuaternion q = cQuaternion(0.1, 0.2, 0.3).normalized();
    for (auto _ : state) {
        // Times both conversions together, quaternion to matrix and back. Each pass starts from
        // the previous result, so rounding errors carry over.
        q = cQuaternion(cMatrix3D(q));
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_matrix_quaternion_round_trip);

}  // namespace
}  // namespace Ivra
BENCHMARK_MAIN();
