// Vector bodies that are not worth inlining, their binary and text forms, and the instances.
#include "classes/vector.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace Ivra {

namespace vector_detail {

// Supplies the vector operations that the header only declares: error throwing, checked division,
// conversion between real and integer components, binary and text output, and lengths. The
// templates are compiled here for a fixed list of component types, and callers link against those
// instances. Using another component type therefore means extending the lists here as well as the
// header's extern declarations.
void throw_bad_index() { throw std::runtime_error("Bad index sent to [] operator"); }

// Takes all components at once so that a caller can reject the division before changing any of
// them. The 2D vector passes 0 for z, which can never equal a signed type's minimum.
template <typename T>
void check_divisor(T divisor, T x, T y, T z) {
    if (divisor == T(0)) throw std::runtime_error("Integer vector divided by zero");
    // Unsigned types must skip this test: for them T(-1) is the largest value and the minimum is
    // 0, so a valid 0 / 4294967295 would be refused.
    if constexpr (std::is_signed_v<T>) {
        constexpr T lowest = std::numeric_limits<T>::min();
        // Negating the minimum has no representable result: for long long, -2^63 / -1 would be
        // 2^63, one more than the maximum.
        if (divisor == T(-1) && (x == lowest || y == lowest || z == lowest)) {
            throw std::runtime_error("Integer vector division overflows: the minimum integer divided by -1");
        }
    }
}

// One line for each integer component type in use, because the inline operator/= in the header
// calls a body that exists only here.
template void check_divisor<long long>(long long, long long, long long, long long);
template void check_divisor<unsigned long long>(unsigned long long, unsigned long long, unsigned long long,
                                                unsigned long long);
template void check_divisor<unsigned int>(unsigned int, unsigned int, unsigned int, unsigned int);

// Real to integer saturates and maps NaN to 0, so a script's huge value never converts into UB.
template <typename To, typename From>
To convert_component(From value) {
    if constexpr (std::is_integral_v<To> && std::is_floating_point_v<From>) {
        // NaN fails both range comparisons below, so without this line it would reach the cast,
        // which is undefined for it.
        if (std::isnan(value)) return To(0);
        // Both bounds are exact as doubles: the lowest value and one past the highest.
        const double low = static_cast<double>(std::numeric_limits<To>::min());
        // For long long the maximum 2^63 - 1 already rounds up to 2^63 as a double, and adding 1.0
        // rounds back to 2^63, so the bound is still right.
        const double high = static_cast<double>(std::numeric_limits<To>::max()) + 1.0;
        if (value <= low) return std::numeric_limits<To>::min();
        if (value >= high) return std::numeric_limits<To>::max();
        // The value now lies strictly between the bounds, so the cast is defined and drops the
        // fraction: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<To>(value);
    } else {
        // A long long beyond 2^53 may lose its low bits here: 9007199254740993 becomes
        // 9007199254740992.
        return static_cast<To>(value);
    }
}

}  // namespace vector_detail

// Raw components in the order x, y, with no count or type tag, so deserialize must read the same T
// in the same order.
template <typename T>
void cVector2D<T>::serialize(std::ostream& out) const {
    write_binary<T>(out, x);
    write_binary<T>(out, y);
}

template <typename T>
void cVector2D<T>::deserialize(std::istream& in) {
    read_binary<T>(in, x);
    read_binary<T>(in, y);
}

template <typename T>
T cVector2D<T>::magnitude() const requires std::floating_point<T> {
    return std::sqrt(magnitude_squared());
}

// A zero vector is divided by 1 instead of 0 and so stays zero. For (3, 4) the length is 5 and the
// result (0.6, 0.8).
template <typename T>
cVector2D<T> cVector2D<T>::normalized() const requires std::floating_point<T> {
    // A vector whose squared length is exactly 1 comes back bit for bit.
    if (magnitude_squared() == T(1)) return *this;
    T m = magnitude();
    if (m == T(0)) m = T(1);
    return {x / m, y / m};
}

template <typename T, typename C>
void cVector3D<T, C>::serialize(std::ostream& out) const {
    for (int i = 0; i < 3; ++i) write_binary<T>(out, (*this)[i]);
}

// Relies on the non-const operator[], which returns a reference, so that each value read lands in
// the vector itself.
template <typename T, typename C>
void cVector3D<T, C>::deserialize(std::istream& in) {
    for (int i = 0; i < 3; ++i) read_binary<T>(in, (*this)[i]);
}

template <typename T, typename C>
T cVector3D<T, C>::magnitude() const requires std::floating_point<T> {
    return std::sqrt(magnitude_squared());
}

template <typename T, typename C>
cVector3D<T, C> cVector3D<T, C>::normalized() const requires std::floating_point<T> {
    if (magnitude_squared() == T(1)) return *this;
    T m = magnitude();
    if (m == T(0)) m = T(1);
    return {x / m, y / m, z / m};
}

// Scales b by dot(b) / b.dot(b), so b's length cancels out: (3, 4, 0) onto (2, 0, 0) gives 6 / 4 =
// 1.5 and the result (3, 0, 0). The zero test is exact, unlike is_zero, so vectors shorter than
// 1e-8 are still projected; a zero b would otherwise give 0 / 0.
template <typename T, typename C>
cVector3D<T, C> cVector3D<T, C>::project_onto(const cVector3D& b) const requires std::floating_point<T> {
    const auto exactly_zero = [](const cVector3D& v) { return v.x == T(0) && v.y == T(0) && v.z == T(0); };
    if (exactly_zero(*this) || exactly_zero(b)) return {};
    return b * (dot(b) / b.dot(b));
}

// Integer instances leave out the members constrained to floating-point types, such as magnitude
// and normalized.
template class cVector2D<double>;
template class cVector2D<long long>;
template class cVector2D<unsigned long long>;
template class cVector3D<double>;
template class cVector3D<long long>;
template class cVector3D<unsigned int>;

// Converts as many components as both vectors have; further ones in the result would keep their
// initial zero. The target's component type is read off its x member.
template <typename To, typename From>
To vector_cast(const From& from) {
    using component = std::remove_cvref_t<decltype(To{}.x)>;
    To result;
    const auto count = static_cast<std::uint16_t>(minimum(result.size(), from.size()));
    for (int i = 0; i < count; ++i) result[i] = vector_detail::convert_component<component>(from[i]);
    return result;
}

// The body is visible only in this source file, so other files can link only these four
// conversions.
template cVector2D<long long> vector_cast<cVector2D<long long>>(const cVector2D<double>&);
template cVector2D<double> vector_cast<cVector2D<double>>(const cVector2D<long long>&);
template cVector3D<long long> vector_cast<cVector3D<long long>>(const cVector3D<double>&);
template cVector3D<double> vector_cast<cVector3D<double>>(const cVector3D<long long>&);

template <typename T>
std::ostream& operator<<(std::ostream& out, const cVector2D<T>& v) {
    return out << " <" << v.x << ", " << v.y << ">";
}

template <typename T, typename C>
std::ostream& operator<<(std::ostream& out, const cVector3D<T, C>& v) {
    return out << " <" << v.x << ", " << v.y << ", " << v.z << ">";
}

template std::ostream& operator<<(std::ostream&, const cVector2D<double>&);
template std::ostream& operator<<(std::ostream&, const cVector2D<long long>&);
template std::ostream& operator<<(std::ostream&, const cVector2D<unsigned long long>&);
template std::ostream& operator<<(std::ostream&, const cVector3D<double>&);
template std::ostream& operator<<(std::ostream&, const cVector3D<long long>&);
template std::ostream& operator<<(std::ostream&, const cVector3D<unsigned int>&);

}  // namespace Ivra
