// 2D and 3D vectors of real and integer components, and the comparison policies of the 3D ones.
#pragma once

#include <concepts>
#include <iosfwd>
#include <type_traits>

#include "util/binary_stream.h"
#include "util/numeric.h"

namespace Ivra {

// Provides 2D and 3D vectors with component-wise arithmetic, indexing, comparison and binary
// streaming. Addition, subtraction, multiplication and negation go through the vector_detail
// helpers, which give integers wrapping results and leave reals to ordinary floating-point rules.
// Most binary operators copy the left side and apply the compound form, so a change to the
// compound operator reaches both. Equality is exact in 2D, while the 3D class delegates it to a
// comparison policy. Matrix and quaternion are only declared, which is enough for the reference
// parameters used here.
class cMatrix3D;
class cQuaternion;

namespace vector_detail {

// Being noreturn lets both operator[] versions end on this call without returning a value.
[[noreturn]] void throw_bad_index();

// Integer components wrap like the hardware does; signed overflow must not become UB.
template <typename T>
constexpr T add(T a, T b) {
    // Unsigned arithmetic is modulo 2^n and C++20 converts back the same way, so for long long the
    // maximum plus 1 gives the minimum.
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(a) + static_cast<U>(b));
    } else {
        return a + b;
    }
}

template <typename T>
constexpr T subtract(T a, T b) {
    // For unsigned components a result below zero wraps to the top: 0 - 1 is 4294967295 in
    // unsigned int.
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(a) - static_cast<U>(b));
    } else {
        return a - b;
    }
}

template <typename T>
constexpr T multiply(T a, T b) {
    // The low bits of a product are the same for signed and unsigned operands, so only the
    // overflow is dropped: 65536 * 65536 is 0 in unsigned int.
    if constexpr (std::is_integral_v<T>) {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(static_cast<U>(a) * static_cast<U>(b));
    } else {
        return a * b;
    }
}

// A real's sign flips (so zero becomes negative zero); an integer wraps.
template <typename T>
constexpr T negate(T a) {
    // The minimum of a signed type has no positive counterpart and comes back unchanged. Reals
    // need the unary minus, as 0 - 0.0 would give +0.0.
    if constexpr (std::is_integral_v<T>) {
        return subtract(T(0), a);
    } else {
        return -a;
    }
}

// Throws before an integer division that the hardware would trap on (zero, or MIN / -1).
template <typename T>
void check_divisor(T divisor, T x, T y, T z);

}  // namespace vector_detail

template <typename T>
class cVector2D : public iSerializeable {
public:
    T x{};
    T y{};

    cVector2D() = default;
    cVector2D(T x_value, T y_value) : x(x_value), y(y_value) {}
    cVector2D(const cVector2D&) = default;
    cVector2D& operator=(const cVector2D&) = default;
    virtual ~cVector2D() = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void set(T x_value, T y_value) {
        x = x_value;
        y = y_value;
    }

    // Returns a reference so that callers can write by index; the const version below returns a
    // copy. An index other than 0 or 1 throws std::runtime_error.
    T& operator[](int index) {
        if (index == 0) return x;
        if (index == 1) return y;
        vector_detail::throw_bad_index();
    }
    T operator[](int index) const {
        if (index == 0) return x;
        if (index == 1) return y;
        vector_detail::throw_bad_index();
    }
    int size() const { return 2; }

    // Exact even for doubles, unlike the 3D class: a component computed as 0.1 + 0.2 does not
    // equal 0.3.
    bool operator==(const cVector2D& b) const { return x == b.x && y == b.y; }
    bool operator!=(const cVector2D& b) const { return !(*this == b); }
    bool is_zero() const { return x == T(0) && y == T(0); }

    cVector2D& operator+=(const cVector2D& b) {
        x = vector_detail::add(x, b.x);
        y = vector_detail::add(y, b.y);
        return *this;
    }
    cVector2D& operator-=(const cVector2D& b) {
        x = vector_detail::subtract(x, b.x);
        y = vector_detail::subtract(y, b.y);
        return *this;
    }
    // The factor is taken by value, so v *= v.x uses the old x for both components although x is
    // overwritten first.
    cVector2D& operator*=(T s) {
        x = vector_detail::multiply(x, s);
        y = vector_detail::multiply(y, s);
        return *this;
    }
    cVector2D& operator/=(T s) {
        // Runs before either division, so a throw leaves the vector unchanged. Reals skip it, and
        // dividing them by zero gives infinity or NaN.
        if constexpr (std::is_integral_v<T>) vector_detail::check_divisor(s, x, y, T(0));
        x /= s;
        y /= s;
        return *this;
    }
    // The temporary copy takes the compound operator, so neither operand changes.
    cVector2D operator+(const cVector2D& b) const { return cVector2D(*this) += b; }
    cVector2D operator-(const cVector2D& b) const { return cVector2D(*this) -= b; }
    cVector2D operator-() const { return {vector_detail::negate(x), vector_detail::negate(y)}; }
    cVector2D operator*(T s) const { return {vector_detail::multiply(x, s), vector_detail::multiply(y, s)}; }
    cVector2D operator/(T s) const { return cVector2D(*this) /= s; }

    // Multiplies component by component in place and returns this vector, so (2, 3) scaled by (4,
    // 5) becomes (8, 15). Copy first if the original is still needed.
    cVector2D& scale(const cVector2D& b) {
        x = vector_detail::multiply(x, b.x);
        y = vector_detail::multiply(y, b.y);
        return *this;
    }
    // Chosen separately for each component, so the result may equal neither input: (1, 5) and (3,
    // 2) give (3, 5).
    cVector2D component_max(const cVector2D& b) const { return {maximum(x, b.x), maximum(y, b.y)}; }
    cVector2D component_min(const cVector2D& b) const { return {minimum(x, b.x), minimum(y, b.y)}; }

    // The constraint removes this and the length functions from integer vectors, so calling them
    // there fails to compile.
    T dot(const cVector2D& b) const requires std::floating_point<T> { return x * b.x + y * b.y; }
    T magnitude_squared() const requires std::floating_point<T> { return x * x + y * y; }
    T magnitude() const requires std::floating_point<T>;
    cVector2D normalized() const requires std::floating_point<T>;
    void normalize() requires std::floating_point<T> { *this = normalized(); }
};

// Equality and zero tests within 1e-8 per component, for real components.
template <typename T>
struct _cVector3DComparerEpsilon {
    // An absolute limit, not scaled to the size of the values, and the comparisons are strict.
    // Equality is therefore not transitive: 0 matches 0.6e-8 and that matches 1.2e-8, yet 0 does
    // not match 1.2e-8.
    static constexpr T tolerance = T(1e-8);
    static bool equal(T x1, T y1, T z1, T x2, T y2, T z2) {
        return absolute(x1 - x2) < tolerance && absolute(y1 - y2) < tolerance &&
               absolute(z1 - z2) < tolerance;
    }
    static bool is_zero(T x, T y, T z) {
        return absolute(x) < tolerance && absolute(y) < tolerance && absolute(z) < tolerance;
    }
};

// Exact equality and zero tests, for integer components.
template <typename T>
struct _cVector3DComparerExact {
    // Compares directly instead of testing a difference, which could wrap for unsigned components
    // or overflow for signed ones.
    static bool equal(T x1, T y1, T z1, T x2, T y2, T z2) { return x1 == x2 && y1 == y2 && z1 == z2; }
    static bool is_zero(T x, T y, T z) { return x == T(0) && y == T(0) && z == T(0); }
};

template <typename T>
using _cVector3DComparerDefault =
    std::conditional_t<std::is_floating_point_v<T>, _cVector3DComparerEpsilon<T>, _cVector3DComparerExact<T>>;

// The comparer C is part of the type, so vectors with the same T but different policies do not mix
// in these operators. By default real components get the epsilon policy and integers the exact
// one.
template <typename T, typename C = _cVector3DComparerDefault<T>>
class cVector3D : public iSerializeable {
public:
    T x{};
    T y{};
    T z{};

    cVector3D() = default;
    cVector3D(T x_value, T y_value, T z_value) : x(x_value), y(y_value), z(z_value) {}
    cVector3D(const cVector3D&) = default;
    cVector3D& operator=(const cVector3D&) = default;
    virtual ~cVector3D() = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void set(T x_value, T y_value, T z_value) {
        x = x_value;
        y = y_value;
        z = z_value;
    }

    // Accepts 0 to 2 and throws std::runtime_error otherwise; serialization and vector_cast loop
    // over the components through it.
    T& operator[](int index) {
        if (index == 0) return x;
        if (index == 1) return y;
        if (index == 2) return z;
        vector_detail::throw_bad_index();
    }
    T operator[](int index) const {
        if (index == 0) return x;
        if (index == 1) return y;
        if (index == 2) return z;
        vector_detail::throw_bad_index();
    }
    int size() const { return 3; }

    bool operator==(const cVector3D& b) const { return C::equal(x, y, z, b.x, b.y, b.z); }
    bool operator!=(const cVector3D& b) const { return !(*this == b); }
    // Follows the policy, so a real vector such as (1e-9, 0, 0) counts as zero although its length
    // is not 0.
    bool is_zero() const { return C::is_zero(x, y, z); }

    cVector3D& operator+=(const cVector3D& b) {
        x = vector_detail::add(x, b.x);
        y = vector_detail::add(y, b.y);
        z = vector_detail::add(z, b.z);
        return *this;
    }
    cVector3D& operator-=(const cVector3D& b) {
        x = vector_detail::subtract(x, b.x);
        y = vector_detail::subtract(y, b.y);
        z = vector_detail::subtract(z, b.z);
        return *this;
    }
    // As in 2D, the by-value factor keeps v *= v.x correct while x is being overwritten.
    cVector3D& operator*=(T s) {
        x = vector_detail::multiply(x, s);
        y = vector_detail::multiply(y, s);
        z = vector_detail::multiply(z, s);
        return *this;
    }
    cVector3D& operator/=(T s) {
        // All three components are checked together before the first division, so a failing
        // integer division changes nothing.
        if constexpr (std::is_integral_v<T>) vector_detail::check_divisor(s, x, y, z);
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    cVector3D operator+(const cVector3D& b) const { return cVector3D(*this) += b; }
    cVector3D operator-(const cVector3D& b) const { return cVector3D(*this) -= b; }
    cVector3D operator-() const {
        return {vector_detail::negate(x), vector_detail::negate(y), vector_detail::negate(z)};
    }
    cVector3D operator*(T s) const { return cVector3D(*this) *= s; }
    cVector3D operator/(T s) const { return cVector3D(*this) /= s; }

    // Works in place, unlike operator*, which returns a new vector; integer products wrap.
    cVector3D& scale(const cVector3D& b) {
        x = vector_detail::multiply(x, b.x);
        y = vector_detail::multiply(y, b.y);
        z = vector_detail::multiply(z, b.z);
        return *this;
    }
    // With component_min this is how a zone grows to take in a point: the second corner takes the
    // maxima and the first the minima.
    cVector3D component_max(const cVector3D& b) const {
        return {maximum(x, b.x), maximum(y, b.y), maximum(z, b.z)};
    }
    cVector3D component_min(const cVector3D& b) const {
        return {minimum(x, b.x), minimum(y, b.y), minimum(z, b.z)};
    }

    T dot(const cVector3D& b) const requires std::floating_point<T> { return x * b.x + y * b.y + z * b.z; }
    T magnitude_squared() const requires std::floating_point<T> { return x * x + y * y + z * z; }
    T magnitude() const requires std::floating_point<T>;
    cVector3D normalized() const requires std::floating_point<T>;
    // A zero vector stays zero, so the result does not always have length 1.
    void normalize() requires std::floating_point<T> { *this = normalized(); }
    // The order of operands matters: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1), and swapping them
    // flips the sign. Parallel vectors give zero, up to rounding.
    cVector3D cross(const cVector3D& b) const requires std::floating_point<T> {
        return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
    }
    // The part of this vector that lies along b; zero if either vector is exactly zero.
    cVector3D project_onto(const cVector3D& b) const requires std::floating_point<T>;
    // The angle between the two vectors in radians, by angle_between (geometry.h).
    T angle_to(const cVector3D& b) const requires std::floating_point<T>;

    // m times this column vector (transform_column_vector).
    void transform(const cMatrix3D& m) requires std::floating_point<T>;
    // This row vector times m (transform_row_vector).
    cVector3D& operator*=(const cMatrix3D& m) requires std::floating_point<T>;
    // Through the quaternion's matrix: transform, or the row-vector product, which undoes it for a
    // unit quaternion.
    void rotate(const cQuaternion& q) requires std::floating_point<T>;
    void rotate_backwards(const cQuaternion& q) requires std::floating_point<T>;
};

// Stops each including file from compiling its own copy of these classes. The list must match the
// explicit instances in vector.cpp, or the members defined there will not link.
extern template class cVector2D<double>;
extern template class cVector2D<long long>;
extern template class cVector2D<unsigned long long>;
extern template class cVector3D<double>;
extern template class cVector3D<long long>;
extern template class cVector3D<unsigned int>;

// Component-wise conversion; a real becomes an integer by truncation toward zero (saturating,
// NaN gives 0), an integer a real by the nearest double.
// Instances: 2D and 3D, long long to and from double.
template <typename To, typename From>
To vector_cast(const From& from);

// Three separate type parameters let float and double arguments mix in one call, while the
// constraint rejects integers.
template <typename A, typename B, typename C>
requires std::floating_point<A> && std::floating_point<B> && std::floating_point<C> cVector3D<double>
make_vector3d(A x, B y, C z) {
    return cVector3D<double>(static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
}

// Writes " <x, y>" or " <x, y, z>" with the stream's number formatting.
template <typename T>
std::ostream& operator<<(std::ostream& out, const cVector2D<T>& v);
template <typename T, typename C>
std::ostream& operator<<(std::ostream& out, const cVector3D<T, C>& v);

}  // namespace Ivra
