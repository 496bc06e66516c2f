// How a native callable's parameters and result meet script values: the
// signature reader and the per-type conversion traits of the binding template.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>

#include "values/quen_types.h"

namespace Ivra {

class cQuenVar;
class cQuenVarBoolean;
class cQuenVarInteger;
class cQuenVarReal;
class cQuenVarString;
class cQuenContextStated;

// The value class that carries a native type; a library adds a specialisation per
// engine type it binds by value (cVector2D<double> -> cQuenVarVector2D, ...).
template <class N>
struct cQuenNativeVar {};
template <>
struct cQuenNativeVar<bool> {
  using type = cQuenVarBoolean;
};
template <>
struct cQuenNativeVar<long long> {
  using type = cQuenVarInteger;
};
template <>
struct cQuenNativeVar<long> {
  using type = cQuenVarInteger;
};
template <>
struct cQuenNativeVar<double> {
  using type = cQuenVarReal;
};
template <>
struct cQuenNativeVar<std::string> {
  using type = cQuenVarString;
};

// A parameter of value class V handed over as the caller's own pointer: no
// reference count is touched until get_shared() asks for one.
template <class V>
class cQuenVarRef {
 public:
  explicit cQuenVarRef(const std::shared_ptr<cQuenVar>& var) : _var(var) {}
  V& operator*() const { return static_cast<V&>(*_var); }
  V* operator->() const { return static_cast<V*>(_var.get()); }
  std::shared_ptr<V> get_shared() const { return std::static_pointer_cast<V>(_var); }
  const std::shared_ptr<cQuenVar>& get_var() const { return _var; }

 private:
  const std::shared_ptr<cQuenVar>& _var;
};

// The host of a member call, as a leading parameter after the context: checked to
// be present and of type V (cQuenMutableThis: mutable too), never part of the
// function's parameters.
template <class V>
class cQuenThis : public cQuenVarRef<V> {
 public:
  using cQuenVarRef<V>::cQuenVarRef;
};

template <class V>
class cQuenMutableThis : public cQuenVarRef<V> {
 public:
  using cQuenVarRef<V>::cQuenVarRef;
};

namespace quen_binding {

template <class... T>
struct cTypeList {
  static constexpr size_t size = sizeof...(T);
};

// The result and parameters of a callable (a non-generic lambda, a function
// object or a function pointer).
template <class F>
struct cSignature : cSignature<decltype(&F::operator())> {};
template <class R, class... A>
struct cSignature<R (*)(A...)> {
  using result = R;
  using params = cTypeList<A...>;
};
template <class R, class... A>
struct cSignature<R (*)(A...) noexcept> : cSignature<R (*)(A...)> {};
template <class C, class R, class... A>
struct cSignature<R (C::*)(A...)> : cSignature<R (*)(A...)> {};
template <class C, class R, class... A>
struct cSignature<R (C::*)(A...) const> : cSignature<R (*)(A...)> {};
template <class C, class R, class... A>
struct cSignature<R (C::*)(A...) noexcept> : cSignature<R (*)(A...)> {};
template <class C, class R, class... A>
struct cSignature<R (C::*)(A...) const noexcept> : cSignature<R (*)(A...)> {};

template <class P>
using tDecay = std::remove_cvref_t<P>;

template <class P>
inline constexpr bool is_context = std::is_same_v<tDecay<P>, cQuenContextStated*> ||
                                   std::is_same_v<tDecay<P>, cQuenContextStated>;

template <class P>
struct cHostKind {
  static constexpr int value = 0;  // not a host parameter
};
template <class V>
struct cHostKind<cQuenThis<V>> {
  static constexpr int value = 1;
  using var = V;
};
template <class V>
struct cHostKind<cQuenMutableThis<V>> {
  static constexpr int value = 2;
  using var = V;
};

template <class P>
struct cIsSharedVar : std::false_type {};
template <class V>
struct cIsSharedVar<std::shared_ptr<V>> : std::is_base_of<cQuenVar, V> {};

template <class N, class = void>
struct cHasNative : std::false_type {};
template <class N>
struct cHasNative<N, std::void_t<typename cQuenNativeVar<N>::type>> : std::true_type {};

// Lends a typed pointer to a parameter declared as a non-const reference to a
// shared pointer; lives until the call returns.
template <class V>
struct cSharedLoan {
  std::shared_ptr<V> pointer;
  operator std::shared_ptr<V>&() { return pointer; }
};

// Conversion of one argument to a parameter declared as P.
template <class P, class D = tDecay<P>, class = void>
struct cArg {
  static_assert(sizeof(P) == 0,
                "a bound parameter must be a value class (by reference or shared pointer) or a native "
                "type with a cQuenNativeVar specialisation");
};

// std::shared_ptr<V>: shares the argument's ownership; std::shared_ptr<cQuenVar>
// by constant reference is the argument itself.
template <class P, class V>
struct cArg<P, std::shared_ptr<V>, std::enable_if_t<std::is_base_of_v<cQuenVar, V>>> {
  using var = V;
  static decltype(auto) get(cQuenContextStated&, const std::shared_ptr<cQuenVar>& argument) {
    if constexpr (std::is_same_v<V, cQuenVar> && !std::is_same_v<P, std::shared_ptr<V>&>) {
      return (argument);
    } else if constexpr (std::is_same_v<P, std::shared_ptr<V>&>) {
      return cSharedLoan<V>{std::static_pointer_cast<V>(argument)};
    } else {
      return std::static_pointer_cast<V>(argument);
    }
  }
};

// V& or const V&: the argument object itself.
template <class P, class V>
struct cArg<P, V, std::enable_if_t<std::is_base_of_v<cQuenVar, V> && std::is_reference_v<P>>> {
  using var = V;
  static V& get(cQuenContextStated&, const std::shared_ptr<cQuenVar>& argument) {
    return static_cast<V&>(*argument);
  }
};

// cQuenVarRef<V>: the argument pointer itself.
template <class P, class V>
struct cArg<P, cQuenVarRef<V>, void> {
  using var = V;
  static cQuenVarRef<V> get(cQuenContextStated&, const std::shared_ptr<cQuenVar>& argument) {
    return cQuenVarRef<V>(argument);
  }
};

// A native value: read from the held value (a null reference throws).
template <class P, class N>
struct cArg<P, N, std::enable_if_t<cHasNative<N>::value>> {
  using var = typename cQuenNativeVar<N>::type;
  static auto& get(cQuenContextStated& context, const std::shared_ptr<cQuenVar>& argument) {
    return *static_cast<var&>(*argument).get_value(context);
  }
};

}  // namespace quen_binding
}  // namespace Ivra
