// The scalar value types: text, data, stream and summary forms, and their members.
#include "values/quen_var_scalar.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_container_members.h"

namespace Ivra {

// Converts the scalar values to text, cDovValue, binary stream and summary forms, and builds them
// from a cDovValue. The const conversions test is_null before they dereference get_value_or_null,
// so a null value gives an empty result. Stream reads go into a local first and reach the stored
// value only once the read has returned. String also extends the shared member table with size.
const std::string cQuenVarBoolean::TypeName = "Boolean";
const std::string cQuenVarInteger::TypeName = "Integer";
const std::string cQuenVarReal::TypeName = "Real";
const std::string cQuenVarString::TypeName = "String";

std::string quen_real_text(double value) {
  // The default stream form of a double is %g with six significant digits, which
  // to_chars writes the same in the "C" locale at a fraction of the cost.
  char buffer[64];
  // printf follows the locale's decimal separator while to_chars writes a point regardless. Under
  // a locale with a comma, 2.5 has to come out as "2,5", so that case stays with snprintf.
  if (*std::localeconv()->decimal_point != '.') {
    std::snprintf(buffer, sizeof(buffer), "%g", value);
    return buffer;
  }
  // Six significant digits turn 1234567.0 into "1.23457e+06" and leave 2.5 as "2.5". The longest
  // such text is far below 64 characters, so the error code needs no test. to_chars writes no
  // terminating zero, hence the string is built from the pointer range.
  const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
  return std::string(buffer, written.ptr);
}

// Boolean

cDovValue cQuenVarBoolean::to_dov() const { return is_null() ? cDovValue() : cDovValue(*get_value_or_null()); }
// Text uses "1" and "0", while describe_summary says True and False.
std::string cQuenVarBoolean::to_string() const { return is_null() ? "" : (*get_value_or_null() ? "1" : "0"); }

void cQuenVarBoolean::serialize(cQuenContextStated& context, std::ostream& stream) {
  write_binary<uint8_t>(stream, *get_value(context) ? 1 : 0);
}

void cQuenVarBoolean::deserialize(cQuenContextStated& context, std::istream& stream) {
  uint8_t byte = 0;
  // Read as a byte, not straight into a bool, because a bool holding a bit pattern other than 0 or
  // 1 is undefined. A byte of 2 becomes true through the comparison.
  quen_read(context, stream, byte);
  *get_value(context) = byte != 0;
}

// A null Boolean leaves out the " = " as well, whereas a null Integer or Real still shows " = "
// with nothing after it.
std::string cQuenVarBoolean::describe_summary(cQuenContextStated&) const {
  return is_null() ? "" : (*get_value_or_null() ? " = True" : " = False");
}

tQuenVarPtr cQuenVarBoolean::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                             int32_t scope_depth, bool is_mutable) {
  return init_from_value(context, value.as_bool(), scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

// Integer

cDovValue cQuenVarInteger::to_dov() const { return is_null() ? cDovValue() : cDovValue(*get_value_or_null()); }
std::string cQuenVarInteger::to_string() const { return is_null() ? "" : std::to_string(*get_value_or_null()); }

void cQuenVarInteger::serialize(cQuenContextStated& context, std::ostream& stream) {
  // The type is spelled out so that the width written matches the long long that deserialize
  // reads.
  write_binary<long long>(stream, *get_value(context));
}

void cQuenVarInteger::deserialize(cQuenContextStated& context, std::istream& stream) {
  long long value = 0;
  quen_read(context, stream, value);
  *get_value(context) = value;
}

std::string cQuenVarInteger::describe_summary(cQuenContextStated&) const { return " = " + to_string(); }

tQuenVarPtr cQuenVarInteger::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                             int32_t scope_depth, bool is_mutable) {
  return init_from_value(context, value.to_integer(), scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

// Real

cDovValue cQuenVarReal::to_dov() const { return is_null() ? cDovValue() : cDovValue(*get_value_or_null()); }
std::string cQuenVarReal::to_string() const { return is_null() ? "" : quen_real_text(*get_value_or_null()); }

// Writes the double itself, not its text, so the digits that to_string rounds away survive the
// stream.
void cQuenVarReal::serialize(cQuenContextStated& context, std::ostream& stream) {
  write_binary<double>(stream, *get_value(context));
}

void cQuenVarReal::deserialize(cQuenContextStated& context, std::istream& stream) {
  double value = 0;
  quen_read(context, stream, value);
  *get_value(context) = value;
}

std::string cQuenVarReal::describe_summary(cQuenContextStated&) const { return " = " + to_string(); }

tQuenVarPtr cQuenVarReal::create_from_dov(cQuenContextStated& context, const cDovValue& value, int32_t scope_depth,
                                          bool is_mutable) {
  return init_from_value(context, value.to_double(), scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

// String

cDovValue cQuenVarString::to_dov() const { return cDovValue(is_null() ? std::string() : *get_value_or_null()); }
// Null and empty strings give the same result here and in to_dov. The other scalars return a
// default cDovValue for null instead.
std::string cQuenVarString::to_string() const { return is_null() ? std::string() : *get_value_or_null(); }

void cQuenVarString::serialize(cQuenContextStated& context, std::ostream& stream) {
  quen_write_string(context, stream, *get_value(context));
}

void cQuenVarString::deserialize(cQuenContextStated& context, std::istream& stream) {
  std::string text;
  quen_read_string(context, stream, text);
  *get_value(context) = std::move(text);
}

// The text is escaped because summaries carry HTML. The quotes are added after escaping and so
// stay literal.
std::string cQuenVarString::describe_summary(cQuenContextStated&) const {
  return " = \"" + quen_html_escape(to_string()) + "\"";
}

tQuenVarPtr cQuenVarString::create_from_dov(cQuenContextStated& context, const cDovValue& value,
                                            int32_t scope_depth, bool is_mutable) {
  return init_from_value(context, value.as_string(), scope_depth, is_mutable ? VF_MUTABLE : VF_NONE);
}

namespace {

// The host comes from the call state, not from the arguments. The result counts the chars of the
// std::string, so a character stored as two bytes counts as 2.
tQuenVarPtr string_size(cQuenContextStated& context, tQuenArgs) {
  auto& host = quen_host_as<cQuenVarString>(context, context.require_this());
  return cQuenVarInteger::init_from_value(context, static_cast<long long>(host.get_value(context)->size()));
}

}  // namespace

cQuenFunctionTable cQuenVarString::register_members(cQuenContextStated& context) {
  cQuenFunctionTable members = _cQuenVarScalar::register_members(context);
  // Added before the two bodies below, which refer to this entry by its name and empty parameter
  // list.
  quen_add_native(members, context, "size", quen_type_integer, {}, {}, &string_size);
  // From a member-call site, straight on the text, as the containers' size.
  quen_set_direct_body(members, context, "size", {}, &quen_direct_size<cQuenVarString>);
  // ... and as a number where a frame reads it as one.
  quen_set_scalar_body(members, context, "size", {}, &quen_scalar_size<cQuenVarString>, true);
  return members;
}

}  // namespace Ivra
