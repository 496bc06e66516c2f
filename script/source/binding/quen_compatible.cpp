// Argument-compatibility readers over the number and vector value types.
#include "binding/quen_compatible.h"

#include <string>

#include "values/quen_core_math.h"
#include "values/quen_exception.h"
#include "values/quen_var_basic.h"
#include "values/quen_var_scalar.h"

namespace Ivra {
namespace {

// Ids of the vector value types (their classes hold the vectors in cQuenVar_Basic).
constexpr uint32_t vector2d_type = 0x310101;
// The id read from a value decides which T is passed to held: the two integer ids go with long
// long components, the other two with double. An id and its T must change together, since nothing
// checks the pairing later.
constexpr uint32_t integer_vector2d_type = 0x310102;
constexpr uint32_t vector3d_type = 0x310103;
constexpr uint32_t integer_vector3d_type = 0x310104;

// The cast is unchecked, so callers compare get_type_id() first; a T that doesn't match the
// value's class is undefined behaviour. The result is a reference, which the readers below copy or
// convert before returning.
template <class T>
const T& held(cQuenContextStated& context, const tQuenVarPtr& value) {
  return *static_cast<const cQuenVar_Basic<T>&>(*value).get_value(context);
}

// Never returns, so a reader can test for the one type it still accepts, call this otherwise, and
// read the value on the next line without an else. The value must not be null, because its type
// name goes into the error.
[[noreturn]] void compatible_refuse(int32_t index, const char* kind, const tQuenVarPtr& value) {
  throw exDovScriptFunctionInvalidParamTypeInternal(index, kind, value->get_type_name());
}

long long integer_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == quen_type_integer) return held<long long>(context, value);
  if (type != quen_type_real) compatible_refuse(index, "Integer_compatible", value);
  // A plain cast of a double outside the range of long long is undefined behaviour in C++, so a
  // Real goes through the saturating helper instead.
  return quen_saturate_to_integer(held<double>(context, value));
}

// Component-wise conversions: reals truncate toward zero, integers widen.
cVector2D<long long> truncate(const cVector2D<double>& v) { return vector_cast<cVector2D<long long>>(v); }
cVector3D<long long> truncate(const cVector3D<double>& v) { return vector_cast<cVector3D<long long>>(v); }
cVector2D<double> widen(const cVector2D<long long>& v) { return vector_cast<cVector2D<double>>(v); }
cVector3D<double> widen(const cVector3D<long long>& v) { return vector_cast<cVector3D<double>>(v); }

// Counts integer and real 2D vectors alike. The pair reader uses it to tell which of its two
// three-value layouts it was given.
bool is_vector2d(const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  return type == vector2d_type || type == integer_vector2d_type;
}

}  // namespace

double get_real_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  // A double holds integers exactly only up to 2^53 in magnitude; beyond that the low digits may
  // be rounded, so 9007199254740993 becomes 9007199254740992.
  if (type == quen_type_integer) return static_cast<double>(held<long long>(context, value));
  if (type != quen_type_real) compatible_refuse(index, "Real_compatible", value);
  return held<double>(context, value);
}

cVector2D<double> get_vector2d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == integer_vector2d_type) return widen(held<cVector2D<long long>>(context, value));
  if (type != vector2d_type) compatible_refuse(index, "Vector2D_compatible", value);
  return held<cVector2D<double>>(context, value);
}

// Here index is the position of x, and y is reported as index + 1. x is read first, so when both
// are wrong the error names x. With index 3, an Integer x and a String y, the refusal gives
// position 4 and the kind Real_compatible.
cVector2D<double> get_vector2d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& x,
                                          const tQuenVarPtr& y) {
  const double vx = get_real_compatible(context, index, x);
  return {vx, get_real_compatible(context, index + 1, y)};
}

cVector2D<double> get_vector2d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                    const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == integer_vector2d_type) return widen(held<cVector2D<long long>>(context, value));
  if (type == vector2d_type) return held<cVector2D<double>>(context, value);
  // Tested here although get_real_compatible would refuse the same types, so that the error names
  // the vector kind and not Real_compatible. Past this line the value is a number, copied to both
  // components: Integer 3 gives {3.0, 3.0}.
  if (type != quen_type_integer && type != quen_type_real) compatible_refuse(index, "Vector2D_compatible", value);
  const double n = get_real_compatible(context, index, value);
  return {n, n};
}

// Only the two 3D types pass; a 2D vector is refused, not padded with a zero.
cVector3D<double> get_vector3d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == integer_vector3d_type) return widen(held<cVector3D<long long>>(context, value));
  if (type != vector3d_type) compatible_refuse(index, "Vector3D_compatible", value);
  return held<cVector3D<double>>(context, value);
}

cVector3D<double> get_vector3d_compatible(cQuenContextStated& context, int32_t index, const tQuenVarPtr& x,
                                          const tQuenVarPtr& y, const tQuenVarPtr& z) {
  const double vx = get_real_compatible(context, index, x);
  const double vy = get_real_compatible(context, index + 1, y);
  return {vx, vy, get_real_compatible(context, index + 2, z)};
}

cVector3D<double> get_vector3d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                    const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == integer_vector3d_type) return widen(held<cVector3D<long long>>(context, value));
  if (type == vector3d_type) return held<cVector3D<double>>(context, value);
  if (type != quen_type_integer && type != quen_type_real) compatible_refuse(index, "Vector3D_compatible", value);
  const double n = get_real_compatible(context, index, value);
  return {n, n, n};
}

cVector2D<long long> get_integer_vector2d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  // An integer vector is returned as held, with no detour through double, so components beyond
  // 2^53 keep all their digits.
  if (type == integer_vector2d_type) return held<cVector2D<long long>>(context, value);
  if (type != vector2d_type) compatible_refuse(index, "IntegerVector2D_compatible", value);
  return truncate(held<cVector2D<double>>(context, value));
}

// Each component is converted on its own, so an Integer x may come with a Real y. A refusal names
// Integer_compatible and the position of the component that failed.
cVector2D<long long> get_integer_vector2d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& x, const tQuenVarPtr& y) {
  const long long vx = integer_compatible(context, index, x);
  return {vx, integer_compatible(context, index + 1, y)};
}

cVector2D<long long> get_integer_vector2d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                               const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == integer_vector2d_type) return held<cVector2D<long long>>(context, value);
  if (type == vector2d_type) return truncate(held<cVector2D<double>>(context, value));
  if (type != quen_type_integer && type != quen_type_real) compatible_refuse(index, "IntegerVector2D_compatible", value);
  // Converted once and then repeated, so the components are always equal.
  const long long n = integer_compatible(context, index, value);
  return {n, n};
}

cVector3D<long long> get_integer_vector3d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == integer_vector3d_type) return held<cVector3D<long long>>(context, value);
  if (type != vector3d_type) compatible_refuse(index, "IntegerVector3D_compatible", value);
  return truncate(held<cVector3D<double>>(context, value));
}

cVector3D<long long> get_integer_vector3d_compatible(cQuenContextStated& context, int32_t index,
                                                     const tQuenVarPtr& x, const tQuenVarPtr& y,
                                                     const tQuenVarPtr& z) {
  const long long vx = integer_compatible(context, index, x);
  const long long vy = integer_compatible(context, index + 1, y);
  return {vx, vy, integer_compatible(context, index + 2, z)};
}

cVector3D<long long> get_integer_vector3d_or_scalar_compatible(cQuenContextStated& context, int32_t index,
                                                               const tQuenVarPtr& value) {
  const uint32_t type = value->get_type_id();
  if (type == integer_vector3d_type) return held<cVector3D<long long>>(context, value);
  if (type == vector3d_type) return truncate(held<cVector3D<double>>(context, value));
  if (type != quen_type_integer && type != quen_type_real) compatible_refuse(index, "IntegerVector3D_compatible", value);
  const long long n = integer_compatible(context, index, value);
  return {n, n, n};
}

// Reads two 2D vectors from two to four values, each vector given whole or as two numbers.
// Positions count values, not vectors, so the second vector starts at index + 1 after a whole one
// and at index + 2 after two numbers.
std::pair<cVector2D<long long>, cVector2D<long long>> get_integer_vector2d_compatible_pair(
    cQuenContextStated& context, int32_t index, tQuenArgs values) {
  switch (values.size()) {
    case 2: {
      auto first = get_integer_vector2d_compatible(context, index, values[0]);
      return {first, get_integer_vector2d_compatible(context, index + 1, values[1])};
    }
    case 3:
      // The first value alone picks the layout: (vector, 5, 6) gives the vector and {5, 6}, while
      // (5, 6, vector) gives {5, 6} and the vector. A first value that is neither vector nor
      // number takes the else branch and is refused there as Integer_compatible at index.
      if (is_vector2d(values[0])) {
        auto first = get_integer_vector2d_compatible(context, index, values[0]);
        return {first, get_integer_vector2d_compatible(context, index + 1, values[1], values[2])};
      } else {
        auto first = get_integer_vector2d_compatible(context, index, values[0], values[1]);
        return {first, get_integer_vector2d_compatible(context, index + 2, values[2])};
      }
    // With four values each one must be a number; a vector among them is refused at its own
    // position.
    case 4: {
      auto first = get_integer_vector2d_compatible(context, index, values[0], values[1]);
      return {first, get_integer_vector2d_compatible(context, index + 2, values[2], values[3])};
    }
    // A wrong count is no single value's error, so the refusal is reported at the first position
    // and lists the type names of the whole list, joined by commas. With no values the list is
    // empty.
    default: {
      std::string types;
      for (size_t i = 0; i < values.size(); ++i) {
        if (i) types += ",";
        types += values[i]->get_type_name();
      }
      throw exDovScriptFunctionInvalidParamTypeInternal(index, "IntegerVector2D_compatible_pair", types);
    }
  }
}

}  // namespace Ivra
