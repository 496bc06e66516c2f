// Binding of pure native functions: bodies a frame may call without being made
// real, and the number form of those that take and give only numbers.
#pragma once

#include <span>
#include <type_traits>
#include <utility>

#include "binding/quen_binding.h"
#include "language/solvers/quen_scalar.h"
#include "values/quen_var_scalar.h"

namespace Ivra {
namespace quen_binding {

template <class T>
struct cScalarNumber : std::false_type {};
template <>
struct cScalarNumber<bool> : std::true_type {
  static constexpr uint32_t type = quen_type_boolean;
  static bool get(const cQuenScalar& scalar) { return scalar.boolean; }
  static void put(cQuenScalar& scalar, bool value) { scalar.boolean = value; }
};
template <>
struct cScalarNumber<long long> : std::true_type {
  static constexpr uint32_t type = quen_type_integer;
  static long long get(const cQuenScalar& scalar) { return scalar.integer; }
  static void put(cQuenScalar& scalar, long long value) { scalar.integer = value; }
};
template <>
struct cScalarNumber<double> : std::true_type {
  static constexpr uint32_t type = quen_type_real;
  static double get(const cQuenScalar& scalar) { return scalar.real; }
  static void put(cQuenScalar& scalar, double value) { scalar.real = value; }
};

// A parameter the number form takes: a number, or a text read in place off the set
// String value handed in the scalar's object (as a frame passes a String as it is).
template <class T>
struct cScalarArgument : cScalarNumber<T> {};
template <>
struct cScalarArgument<const std::string&> : std::true_type {
  static constexpr uint32_t type = quen_type_string;
  static const std::string& get(const cQuenScalar& scalar) {
    return *static_cast<const cQuenVarString*>(scalar.object)->get_value_or_null();
  }
};

// The number form of a capture-free callable over numbers taken by value (and, for
// one giving a number, texts).
template <class tCallable, class tParams>
struct cPureScalar : std::false_type {};
template <class tCallable, class... A>
struct cPureScalar<tCallable, cTypeList<A...>> {
  using tReturned = typename cSignature<tCallable>::result;
  // Numbers in: the callable can be made and called with the numbers alone.
  static constexpr bool made_alone = std::is_empty_v<tCallable> && std::is_default_constructible_v<tCallable>;
  static constexpr bool numbers_in = made_alone && (cScalarNumber<A>::value && ...);
  static constexpr bool value = made_alone && (cScalarArgument<A>::value && ...) && cScalarNumber<tReturned>::value;
  // ... giving a value (a text, a container): wrapped as the bound body wraps it.
  static constexpr bool gives_value = numbers_in && !cScalarNumber<tReturned>::value &&
                                      !std::is_void_v<tReturned>;

  // The caller passes numbers of the parameter types, in order.
  static cQuenScalar call(std::span<const cQuenScalar> arguments) {
    return call_at(arguments, std::index_sequence_for<A...>());
  }
  template <size_t... I>
  static cQuenScalar call_at(std::span<const cQuenScalar> arguments, std::index_sequence<I...>) {
    (void)arguments;
    cQuenScalar result;
    cScalarNumber<tReturned>::put(result, tCallable{}(cScalarArgument<A>::get(arguments[I])...));
    result.type = cScalarNumber<tReturned>::type;
    return result;
  }

  static tQuenVarPtr call_to_value(cQuenContextStated& context, std::span<const cQuenScalar> arguments) {
    return to_value_at(context, arguments, std::index_sequence_for<A...>());
  }
  template <size_t... I>
  static tQuenVarPtr to_value_at(cQuenContextStated& context, std::span<const cQuenScalar> arguments,
                                 std::index_sequence<I...>) {
    (void)arguments;
    return cResult<tDecay<tReturned>>::wrap(context, tCallable{}(cScalarNumber<A>::get(arguments[I])...));
  }
};

}  // namespace quen_binding

// bind_function for a body that reads no variable, call state or host, runs no
// script and changes nothing before it throws: frames call it as it is.
template <class tCallable>
void bind_pure_function(cQuenContextStated& context, const std::string& path, tCallable callable,
                        const tQuenDescriptors& descriptors) {
  const tQuenVarPtr group = quen_fetch_function_group(context, path);
  auto function = _create_function(context, quen_path_leaf(path), std::move(callable), descriptors);
  function->mark_frame_pure();
  if constexpr (!quen_binding::is_dynamic<tCallable>) {
    using tSplit = quen_binding::cSplit<typename quen_binding::cSignature<tCallable>::params>;
    using tScalar = quen_binding::cPureScalar<tCallable, typename tSplit::args>;
    constexpr bool isolated = !tSplit::has_context && tSplit::host_kind == 0;
    if constexpr (tScalar::value && isolated) function->set_pure_scalar(&tScalar::call);
    if constexpr (tScalar::gives_value && isolated) function->set_pure_numbers(&tScalar::call_to_value);
  }
  quen_add_to_function_group(context, *group, path, function);
}

// bind_binary_operator for such a body.
template <class tCallable>
void bind_pure_binary_operator(cQuenContextStated& context, DOV_BINARY_OPERATION op, const std::string& name,
                               const tQuenDescriptors& descriptors, tCallable callable) {
  bind_function(context, name, callable, descriptors);
  auto function = _create_function(context, name, std::move(callable), descriptors);
  function->mark_frame_pure();
  if constexpr (!quen_binding::is_dynamic<tCallable>) {
    using tSplit = quen_binding::cSplit<typename quen_binding::cSignature<tCallable>::params>;
    using tScalar = quen_binding::cPureScalar<tCallable, typename tSplit::args>;
    if constexpr (tScalar::value && !tSplit::has_context && tSplit::host_kind == 0) {
      function->set_pure_scalar(&tScalar::call);
    }
  }
  context.add_binary_operator(op, function);
}

}  // namespace Ivra
