// The constructor overloads of Transform2D and Transform3D as data: the forms
// their parameters come in, each overload being one leading form followed by
// one trailing form, in registration order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/quen_engine_value.h"
#include "values/quen_types.h"

namespace Ivra {

struct cQuenFormParameter {
  const char* name = nullptr;
  uint32_t type_id = 0;
};

// Up to three consecutive parameters of a constructor.
struct cQuenForm {
  std::array<cQuenFormParameter, 3> parameters{};
  size_t count = 0;
};

// One constructor overload: up to five parameters.
struct cQuenOverload {
  std::array<cQuenFormParameter, 5> parameters{};
  size_t count = 0;
};

namespace quen_transform_forms {

inline constexpr uint32_t vector2d = quen_type_vector2d;
inline constexpr uint32_t integer_vector2d = quen_type_integer_vector2d;
inline constexpr uint32_t vector3d = quen_type_vector3d;
inline constexpr uint32_t integer_vector3d = quen_type_integer_vector3d;
inline constexpr uint32_t quaternion = quen_type_quaternion;
inline constexpr uint32_t matrix = quen_type_matrix;

// Real when the bit of `bits` is clear, Integer when it is set.
constexpr uint32_t number(unsigned bits, unsigned bit) {
  return (bits >> bit & 1u) ? quen_type_integer : quen_type_real;
}

constexpr cQuenForm form(cQuenFormParameter a) { return {{a}, 1}; }
constexpr cQuenForm form(cQuenFormParameter a, cQuenFormParameter b) { return {{a, b}, 2}; }
constexpr cQuenForm form(cQuenFormParameter a, cQuenFormParameter b, cQuenFormParameter c) {
  return {{a, b, c}, 3};
}

// Position and rotation: Position (bit 0: the integer vector) and Rotation
// (bit 1: Integer) for the first four; then X, Y and Rotation, bits 0 to 2 marking
// the Integer ones, X changing fastest.
constexpr std::array<cQuenForm, 12> make_leading_forms_2d() {
  std::array<cQuenForm, 12> forms{};
  for (unsigned g = 0; g < 4; ++g) {
    forms[g] = form({"Position", (g & 1u) ? integer_vector2d : vector2d}, {"Rotation", number(g, 1)});
  }
  for (unsigned g = 0; g < 8; ++g) {
    forms[4 + g] = form({"X", number(g, 0)}, {"Y", number(g, 1)}, {"Rotation", number(g, 2)});
  }
  return forms;
}

// The position as a real or integer vector, then X, Y and Z, bits 0 to 2 marking
// the Integer ones.
constexpr std::array<cQuenForm, 10> make_position_forms_3d() {
  std::array<cQuenForm, 10> forms{};
  forms[0] = form({"Position", vector3d});
  forms[1] = form({"Position", integer_vector3d});
  for (unsigned p = 0; p < 8; ++p) {
    forms[2 + p] = form({"X", number(p, 0)}, {"Y", number(p, 1)}, {"Z", number(p, 2)});
  }
  return forms;
}

constexpr cQuenOverload join(const cQuenForm& lead, const cQuenForm& tail) {
  cQuenOverload overload;
  for (size_t i = 0; i < lead.count; ++i) overload.parameters[overload.count++] = lead.parameters[i];
  for (size_t i = 0; i < tail.count; ++i) overload.parameters[overload.count++] = tail.parameters[i];
  return overload;
}

}  // namespace quen_transform_forms

inline constexpr std::array<cQuenForm, 12> quen_transform2d_leading_forms =
    quen_transform_forms::make_leading_forms_2d();

inline constexpr std::array<cQuenForm, 4> quen_transform2d_size_forms = {{
    {{{{"Size", quen_transform_forms::vector2d}}}, 1},
    {{{{"Size", quen_transform_forms::integer_vector2d}}}, 1},
    {{{{"Size", quen_type_real}}}, 1},
    {{{{"Size", quen_type_integer}}}, 1},
}};

inline constexpr std::array<cQuenForm, 10> quen_transform3d_position_forms =
    quen_transform_forms::make_position_forms_3d();

// A rotation as a quaternion or a matrix, each with a vector, Real or Integer size
// or none; last no rotation (and so no size).
inline constexpr std::array<cQuenForm, 9> quen_transform3d_rotation_forms = [] {
  using namespace quen_transform_forms;
  std::array<cQuenForm, 9> forms{};
  const uint32_t rotations[] = {quaternion, matrix};
  const uint32_t sizes[] = {vector3d, quen_type_real, quen_type_integer};
  size_t n = 0;
  for (uint32_t rotation : rotations) {
    for (uint32_t size : sizes) forms[n++] = form({"Rotation", rotation}, {"Size", size});
    forms[n++] = form({"Rotation", rotation});
  }
  return forms;
}();

inline constexpr size_t quen_transform2d_overload_count =
    quen_transform2d_leading_forms.size() * quen_transform2d_size_forms.size();
inline constexpr size_t quen_transform3d_overload_count =
    quen_transform3d_position_forms.size() * quen_transform3d_rotation_forms.size();

// Overload `index` (0-based, registration order; the copy constructor comes
// before all of them and is not counted).
constexpr cQuenOverload quen_transform2d_overload(size_t index) {
  return quen_transform_forms::join(quen_transform2d_leading_forms[index / quen_transform2d_size_forms.size()],
                                    quen_transform2d_size_forms[index % quen_transform2d_size_forms.size()]);
}

constexpr cQuenOverload quen_transform3d_overload(size_t index) {
  return quen_transform_forms::join(
      quen_transform3d_position_forms[index / quen_transform3d_rotation_forms.size()],
      quen_transform3d_rotation_forms[index % quen_transform3d_rotation_forms.size()]);
}

}  // namespace Ivra
