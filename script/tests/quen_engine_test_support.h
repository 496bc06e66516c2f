// Helpers of the engine value type tests: a context with the engine types,
// typed values, constructor and member calls through the type tables.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "engine/quen_engine_types.h"
#include "context/quen_function.h"
#include "quen_test_helpers.h"
#include "engine/quen_var_camera.h"
#include "engine/quen_var_color.h"
#include "engine/quen_var_vector.h"
#include "engine/quen_var_zone.h"

namespace Ivra::test {

// Fixture whose helpers all work on one context. Values are made directly through init_from_value,
// while members and constructors are looked up in the method table of a type entry and called
// under a pushed call state, so the tests use the registered functions rather than the C++ classes
// behind them.
class cEngineTypes : public ::testing::Test {
 protected:
  cEngineTypes() { register_engine_value_types(context); }

  template <class T>
  std::shared_ptr<T> make(const typename T::tValue& value, uint32_t flags = VF_NONE, int32_t depth = -1) {
    // init_from_value takes the depth before the flags, the reverse of this helper's own
    // parameters.
    return T::init_from_value(context, value, depth, flags);
  }
  // Differs from make with VF_MUTABLE alone in that it also passes depth 1 instead of the default
  // -1.
  template <class T>
  std::shared_ptr<T> mutable_value(const typename T::tValue& value) {
    return make<T>(value, VF_MUTABLE, 1);
  }

  // Picks the overload by the type ids of the arguments. The type must already be registered and
  // no argument may be null, because both are dereferenced. A name or argument list without a
  // match throws, which ends the test with the member's name in the message.
  std::shared_ptr<cQuenFunction> find(uint32_t type_id, const std::string& name, const tQuenVarList& arguments) {
    std::vector<uint32_t> types;
    for (const auto& argument : arguments) types.push_back(argument->get_type_id());
    auto function = context.get_type_entry(type_id)->methods.find(context, name, types);
    if (!function) throw std::runtime_error("no member " + name);
    return function;
  }

  // A member call with `host` as this (null for a constructor).
  tQuenVarPtr call_on(uint32_t type_id, const tQuenVarPtr& host, const std::string& name,
                      const tQuenVarList& arguments = {}) {
    auto function = find(type_id, name, arguments);
    // The guard lives until the function returns, so the host and the first argument stay in the
    // call state for the whole call. With no arguments a null takes the first argument's place.
    cQuenContextStatedCallStatePush state(context, host, arguments.empty() ? nullptr : arguments[0], nullptr, false);
    return function->call(context, arguments);
  }
  tQuenVarPtr call(const tQuenVarPtr& host, const std::string& name, const tQuenVarList& arguments = {}) {
    return call_on(host->get_type_id(), host, name, arguments);
  }
  template <class T>
  std::shared_ptr<T> construct(const tQuenVarList& arguments) {
    // Constructors are stored in the method table under the name _Ctor and run without a host. The
    // cast is unchecked and relies on the constructor returning a T.
    return std::static_pointer_cast<T>(call_on(T::VarTypeId, nullptr, "_Ctor", arguments));
  }

  // Returns a copy, so the result stays valid after a temporary script value is gone. The value
  // must not be null, since the pointer it gives is dereferenced.
  template <class T>
  static typename T::tValue value_of(const tQuenVarPtr& value) {
    EXPECT_EQ(value->get_type_id(), T::VarTypeId);
    return *static_cast<T&>(*value).get_value_or_null();
  }
  // The cast does not convert, so the argument must really be a Real, not an Integer.
  double real_of(const tQuenVarPtr& value) { return *static_cast<cQuenVarReal&>(*value).get_value(context); }
  std::string text_of(const tQuenVarPtr& value) { return *static_cast<cQuenVarString&>(*value).get_value(context); }

  tQuenVarPtr r(double value) { return real(context, value); }
  tQuenVarPtr i(long long value) { return integer(context, value); }
  tQuenVarPtr s(const std::string& value) { return text(context, value); }
  tQuenVarPtr v2(double x, double y, uint32_t flags = VF_NONE) {
    return make<cQuenVarVector2D>(cVector2D<double>(x, y), flags);
  }
  tQuenVarPtr v3(double x, double y, double z, uint32_t flags = VF_NONE) {
    return make<cQuenVarVector3D>(cVector3D<double>(x, y, z), flags);
  }

  // GoogleTest builds a new fixture object for each test, so types, variables and call states do
  // not carry over from one test to the next.
  cQuenContextStated context;
};

}  // namespace Ivra::test
