// The binding template: a native callable becomes the body of a cQuenFunction,
// bound under a dotted name, as an operator or as a member of a value type.
//
// One line binds one callable:
//   bind_function(context, "floor", [](double x) -> long long { ... }, {{"X"}});
//   bind_binary_operator(context, DBO_ADD, "operator.add", {{"A"}, {"B"}},
//                        [](long long a, long long b) { ... });
//   quen_bind_member(context, table, "size", [](cQuenThis<cQuenVarString> self) { ... }, {});
// Parameters, after an optional leading cQuenContextStated* (or &) and an
// optional cQuenThis / cQuenMutableThis host, are value classes (V&, const V&,
// std::shared_ptr<V>, std::shared_ptr<cQuenVar> for any value) or native types
// with a cQuenNativeVar specialisation (bool, long long, double, std::string, ...).
// The result is a std::shared_ptr to a value class, a native type (wrapped in a
// new value) or void (the shared Nil). A callable taking (context, tQuenArgs) is
// dynamic: its parameters and result are Wildcard and it checks them itself.
// A body that reads the call state or runs script must take the context as a
// parameter (never reach it through a capture): one that takes neither the
// context nor a host is called without a call state of its own.
//
// Per callable only the thin thunk below is instantiated; creating, adding and
// checking are the non-template functions of quen_binding.cpp.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding/quen_binding_traits.h"
#include "context/quen_context.h"
#include "context/quen_function.h"
#include "binding/quen_result_pool.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

using tQuenDescriptors = std::vector<cQuenFunctionParameterDescriptor>;

// Non-template halves of the template.
[[noreturn]] void quen_throw_descriptor_count();
std::shared_ptr<cQuenFunction> quen_create_bound_function(const cQuenContextStated& context,
                                                          const std::string& name, uint32_t result_type,
                                                          std::span<const uint32_t> parameter_types,
                                                          const tQuenDescriptors& descriptors,
                                                          std::unique_ptr<cQuenFunction::InternalFunctor> functor);
// The group at a dotted path, made with its dictionaries when missing.
tQuenVarPtr quen_fetch_function_group(cQuenContextStated& context, const std::string& path);
// The text after the last ".".
std::string quen_path_leaf(const std::string& path);
void quen_add_to_function_group(cQuenContextStated& context, cQuenVar& group, const std::string& path,
                                const std::shared_ptr<cQuenFunction>& function);
// Adds a member function to a type's table; a second one of the same signature is refused.
void quen_add_member_function(cQuenContextStated& context, cQuenFunctionTable& table,
                              const std::shared_ptr<cQuenFunction>& function);
std::vector<uint32_t> quen_wildcard_types(size_t count);
tQuenVarPtr quen_call_method(cQuenContextStated& context, uint32_t type_id, const tQuenVarPtr& host,
                             const std::string& name, tQuenArgs arguments);

// The host of the current call, checked against the value class V.
template <class V>
const tQuenVarPtr& quen_get_this(cQuenContextStated& context, bool require_mutable) {
  const tQuenVarPtr& host = require_mutable ? context.require_mutable_this() : context.require_this();
  if constexpr (!std::is_same_v<V, cQuenVar>) quen_host_as<V>(context, host);
  return host;
}

namespace quen_binding {

// Wraps what a callable returns as a script value (void: the shared Nil, see
// the functor).
template <class R>
struct cResult {
  using native = tDecay<R>;
  using var = typename cQuenNativeVar<native>::type;
  static tQuenVarPtr wrap(cQuenContextStated& context, native result) {
    auto value = std::allocate_shared<var>(cQuenPoolAllocator<var>(), context, -1, VF_NONE, tQuenConstraints());
    *value->get_value_or_null() = std::move(result);
    return value;
  }
};
template <>
struct cResult<void> {
  using var = cQuenVarNil;
};
template <class V>
struct cResult<std::shared_ptr<V>> {
  static_assert(std::is_base_of_v<cQuenVar, V>, "a bound result pointer must point to a value class");
  using var = V;
  // An empty result is never read as a value: it becomes the shared Nil, which
  // the call refuses unless Nil or any value is the declared result.
  static tQuenVarPtr wrap(cQuenContextStated&, std::shared_ptr<V> result) {
    if (!result) return get_shared_nil();
    return result;
  }
};

// The parameters after the context and the host.
template <class List>
struct cSplit;
template <class... A>
struct cSplit<cTypeList<A...>> {
  static constexpr bool has_context = false;
  static constexpr int host_kind = 0;
  using args = cTypeList<A...>;
};
template <class First, class... A>
  requires(is_context<First>)
struct cSplit<cTypeList<First, A...>> : cSplit<cTypeList<A...>> {
  static constexpr bool has_context = true;
  using context_param = First;
};
template <class First, class... A>
  requires(cHostKind<tDecay<First>>::value != 0)
struct cSplit<cTypeList<First, A...>> : cSplit<cTypeList<A...>> {
  static constexpr int host_kind = cHostKind<tDecay<First>>::value;
  using host = tDecay<First>;
};

template <class P>
decltype(auto) context_argument(cQuenContextStated& context) {
  if constexpr (std::is_pointer_v<tDecay<P>>) {
    return &context;
  } else {
    return (context);
  }
}

template <class Split, class Args>
struct cDynamicTest : std::false_type {};
template <class Split, class A>
struct cDynamicTest<Split, cTypeList<A>> : std::is_same<tDecay<A>, tQuenArgs> {};

}  // namespace quen_binding

// The body of a bound function with fixed parameter classes. The call trusts
// cQuenFunction::call: argument count and types are checked before it runs.
template <class tCallable>
class _cQuenFunctionInternalFunctorBindingExplicit final : public _cQuenFunctionInternalFunctorNativeBase {
  using tSignature = quen_binding::cSignature<tCallable>;
  using tSplit = quen_binding::cSplit<typename tSignature::params>;
  using tResult = quen_binding::cResult<quen_binding::tDecay<typename tSignature::result>>;
  // Neither the context nor a host reaches the body.
  static constexpr bool isolated = !tSplit::has_context && tSplit::host_kind == 0;

  template <class List>
  struct cTypes;
  template <class... A>
  struct cTypes<quen_binding::cTypeList<A...>> {
    static constexpr uint32_t ids[sizeof...(A) + 1] = {quen_binding::cArg<A>::var::VarTypeId..., 0};
    static constexpr size_t count = sizeof...(A);
    // A native taken by value is a copy; by constant reference it is only read,
    // which is as good as a copy while the body can reach no other value.
    template <class P>
    static constexpr bool copies =
        quen_binding::cHasNative<quen_binding::tDecay<P>>::value &&
        (!std::is_reference_v<P> || (std::is_const_v<std::remove_reference_t<P>> && isolated));
    static constexpr uint64_t copied_mask() {
      uint64_t mask = 0, bit = 1;
      ((mask |= copies<A> ? bit : 0, bit <<= 1), ...);
      return count <= 64 ? mask : 0;
    }
    template <size_t... I>
    static tQuenVarPtr call(_cQuenFunctionInternalFunctorBindingExplicit& self, cQuenContextStated& context,
                            tQuenArgs arguments, std::index_sequence<I...>) {
      (void)arguments;
      if constexpr (std::is_void_v<quen_binding::tDecay<typename tSignature::result>>) {
        self.call_with(context, quen_binding::cArg<A>::get(context, arguments[I])...);
        return get_shared_nil();
      } else {
        return tResult::wrap(context, self.call_with(context, quen_binding::cArg<A>::get(context, arguments[I])...));
      }
    }
  };
  using tArgs = cTypes<typename tSplit::args>;

 public:
  static constexpr size_t parameter_count = tArgs::count;
  static constexpr uint32_t result_type = tResult::var::VarTypeId;
  static std::span<const uint32_t> parameter_types() { return {tArgs::ids, tArgs::count}; }

  _cQuenFunctionInternalFunctorBindingExplicit(tCallable callable, const tQuenDescriptors& descriptors)
      : _cQuenFunctionInternalFunctorNativeBase(descriptors), _callable(std::move(callable)) {}

  tQuenVarPtr call(cQuenContextStated& context, tQuenArgs arguments) override {
    return tArgs::call(*this, context, arguments, std::make_index_sequence<tArgs::count>());
  }
  bool is_isolated() const override { return isolated; }
  uint64_t get_copied_parameters() const override { return tArgs::copied_mask(); }

 private:
  template <class... V>
  decltype(auto) call_with(cQuenContextStated& context, V&&... values) {
    if constexpr (tSplit::has_context && tSplit::host_kind != 0) {
      return _callable(quen_binding::context_argument<typename tSplit::context_param>(context), host(context),
                       std::forward<V>(values)...);
    } else if constexpr (tSplit::has_context) {
      return _callable(quen_binding::context_argument<typename tSplit::context_param>(context),
                       std::forward<V>(values)...);
    } else if constexpr (tSplit::host_kind != 0) {
      return _callable(host(context), std::forward<V>(values)...);
    } else {
      return _callable(std::forward<V>(values)...);
    }
  }

  auto host(cQuenContextStated& context) {
    using tHost = typename tSplit::host;
    using tVar = typename quen_binding::cHostKind<tHost>::var;
    return tHost(quen_get_this<tVar>(context, tSplit::host_kind == 2));
  }

  tCallable _callable;
};

// The body of a bound function that takes the argument list as it comes.
template <class tCallable>
class _cQuenFunctionInternalFunctorBindingDynamic final : public _cQuenFunctionInternalFunctorNativeBase {
 public:
  _cQuenFunctionInternalFunctorBindingDynamic(tCallable callable, const tQuenDescriptors& descriptors)
      : _cQuenFunctionInternalFunctorNativeBase(descriptors), _callable(std::move(callable)) {}

  tQuenVarPtr call(cQuenContextStated& context, tQuenArgs arguments) override {
    tQuenVarPtr value = _callable(&context, arguments);
    return value ? value : get_shared_nil();
  }

 private:
  tCallable _callable;
};

namespace quen_binding {
template <class tCallable>
inline constexpr bool is_dynamic =
    cDynamicTest<cSplit<typename cSignature<tCallable>::params>,
                 typename cSplit<typename cSignature<tCallable>::params>::args>::value;
}

// Makes the function around a callable; adds it nowhere.
template <class tCallable>
std::shared_ptr<cQuenFunction> _create_function(const cQuenContextStated& context, const std::string& name,
                                                tCallable callable, const tQuenDescriptors& descriptors) {
  if constexpr (quen_binding::is_dynamic<tCallable>) {
    auto functor = std::make_unique<_cQuenFunctionInternalFunctorBindingDynamic<tCallable>>(std::move(callable),
                                                                                           descriptors);
    const auto types = quen_wildcard_types(descriptors.size());
    return quen_create_bound_function(context, name, quen_type_wildcard, types, descriptors, std::move(functor));
  } else {
    using tFunctor = _cQuenFunctionInternalFunctorBindingExplicit<tCallable>;
    if (descriptors.size() != tFunctor::parameter_count) quen_throw_descriptor_count();
    return quen_create_bound_function(context, name, tFunctor::result_type, tFunctor::parameter_types(),
                                      descriptors, std::make_unique<tFunctor>(std::move(callable), descriptors));
  }
}

// A dynamic function of `count` Wildcard parameters.
template <class tCallable>
std::shared_ptr<cQuenFunction> _create_dynamic_function(const cQuenContextStated& context, const std::string& name,
                                                        size_t count, tCallable callable,
                                                        const tQuenDescriptors& descriptors) {
  if (count != descriptors.size()) quen_throw_descriptor_count();
  return _create_function(context, name, std::move(callable), descriptors);
}

// Binds a callable under a dotted path ("to_string", "operator.add") into the
// function group there.
template <class tCallable>
void bind_function(cQuenContextStated& context, const std::string& path, tCallable callable,
                   const tQuenDescriptors& descriptors) {
  const tQuenVarPtr group = quen_fetch_function_group(context, path);
  auto function = _create_function(context, quen_path_leaf(path), std::move(callable), descriptors);
  quen_add_to_function_group(context, *group, path, function);
}

// Binds an operator overload twice: by its script name, and under its code in the
// context's operator table (that function named by the whole name).
template <class tCallable>
void bind_binary_operator(cQuenContextStated& context, DOV_BINARY_OPERATION op, const std::string& name,
                          const tQuenDescriptors& descriptors, tCallable callable) {
  bind_function(context, name, callable, descriptors);
  context.add_binary_operator(op, _create_function(context, name, std::move(callable), descriptors));
}

template <class tCallable>
void bind_unary_operator(cQuenContextStated& context, DOV_UNARY_OPERATION op, const std::string& name,
                         const tQuenDescriptors& descriptors, tCallable callable) {
  bind_function(context, name, callable, descriptors);
  context.add_unary_operator(op, _create_function(context, name, std::move(callable), descriptors));
}

// One member of a value type, for its register_members table.
template <class tCallable>
void quen_bind_member(cQuenContextStated& context, cQuenFunctionTable& table, const std::string& name,
                      tCallable callable, const tQuenDescriptors& descriptors) {
  quen_add_member_function(context, table, _create_function(context, name, std::move(callable), descriptors));
}

// Calls the member `name` of value class T, chosen by the arguments' own types,
// on `host` in a call state of its own (T's table is used whatever the host is).
template <class T>
tQuenVarPtr call_method_by_name(cQuenContextStated& context, const tQuenVarPtr& host, const std::string& name,
                                tQuenArgs arguments) {
  return quen_call_method(context, T::VarTypeId, host, name, arguments);
}

}  // namespace Ivra
