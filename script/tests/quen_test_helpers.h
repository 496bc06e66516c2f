// Helpers of the Quen core tests: value makers, member calls and stream bytes.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"
#include "values/quen_var_set.h"

namespace Ivra::test {

// Gives the core tests short ways to make values, call script members and look at stream bytes, on
// a context the caller owns. A member call resolves the name through the type entry of the host,
// pushes a call state and then runs the function. Bytes can be taken from a value's own payload as
// hex, or from the context's stream form, which can be read back into a value.
inline tQuenVarPtr integer(cQuenContextStated& context, long long value, int32_t depth = -1,
                           uint32_t flags = VF_NONE) {
  return cQuenVarInteger::init_from_value(context, value, depth, flags);
}

inline tQuenVarPtr real(cQuenContextStated& context, double value) {
  return cQuenVarReal::init_from_value(context, value);
}

inline tQuenVarPtr text(cQuenContextStated& context, const std::string& value, int32_t depth = -1,
                        uint32_t flags = VF_NONE) {
  return cQuenVarString::init_from_value(context, value, depth, flags);
}

inline std::shared_ptr<cQuenVarArray> array(cQuenContextStated& context, const tQuenVarList& elements = {},
                                            int32_t depth = -1, uint32_t flags = VF_MUTABLE) {
  return cQuenVarArray::init_from_value(context, elements, depth, flags);
}

// The cast is unchecked and the result is dereferenced at once, so the value must really be an
// Integer that holds a number.
inline long long integer_of(cQuenContextStated& context, const tQuenVarPtr& value) {
  return *std::static_pointer_cast<cQuenVarInteger>(value)->get_value(context);
}

inline bool boolean_of(cQuenContextStated& context, const tQuenVarPtr& value) {
  return *std::static_pointer_cast<cQuenVarBoolean>(value)->get_value(context);
}

// Calls a member of the host's type the way a member call does: the host as
// "this", the first argument as the lvalue.
inline tQuenVarPtr call_member(cQuenContextStated& context, const tQuenVarPtr& host, const std::string& name,
                               const tQuenVarList& arguments = {}) {
  std::vector<uint32_t> types;
  for (const auto& argument : arguments) types.push_back(argument->get_type_id());
  const auto& methods = context.get_type_entry(host->get_type_id())->methods;
  // The look-up by the argument types goes first and find_fitting is only the fallback. A name
  // that matches neither way throws here instead of calling through null.
  auto function = methods.find(context, name, types);
  if (!function) function = methods.find_fitting(name, types);
  if (!function) throw std::runtime_error("no member " + name);
  // A named local keeps the state in place until the call below has returned. With no arguments
  // the lvalue is null.
  cQuenContextStatedCallStatePush state(context, host, arguments.empty() ? nullptr : arguments[0], nullptr, false);
  return function->call(context, arguments);
}

inline std::string bytes_of(const std::string& data) {
  std::string out;
  char buffer[4];
  // The bytes are read as unsigned, so 0xFF prints as "FF" and is not sign-extended. Two digits, a
  // space and the terminator just fill the four characters.
  for (unsigned char c : data) {
    std::snprintf(buffer, sizeof(buffer), "%02X ", c);
    out += buffer;
  }
  // Drops the trailing space; pop_back on an empty string would be undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

inline std::string payload_of(cQuenContextStated& context, const tQuenVarPtr& value) {
  std::ostringstream stream;
  value->serialize(context, stream);
  return bytes_of(stream.str());
}

inline std::string stream_of(cQuenContextStated& context, const tQuenVarPtr& value) {
  std::ostringstream stream;
  context.serialize_variable(stream, value);
  return stream.str();
}

inline tQuenVarPtr read_back(cQuenContextStated& context, const std::string& data,
                             eQuenStreamTrust trust = eQuenStreamTrust::trusted) {
  std::istringstream stream(data);
  return context.deserialize_variable(stream, trust);
}

// The message of the exception a call throws, with its kind checked.
template <class E, class F>
std::string message_of(F&& action) {
  // The clause for E has to stand first, or the general one would take its exceptions too. A kind
  // derived from E also passes.
  try {
    action();
  } catch (const E& error) {
    return error.what();
  } catch (const std::exception& error) {
    ADD_FAILURE() << "unexpected exception: " << error.what();
    return {};
  }
  ADD_FAILURE() << "no exception";
  return {};
}

}  // namespace Ivra::test
