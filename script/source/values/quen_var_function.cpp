// Function and function-group values: overload fit, text, HTML and stream forms.
#include "values/quen_var_function.h"

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_container.h"

namespace Ivra {

// Makes functions usable as script values: a Function refers to one shared cQuenFunction, a
// FunctionGroup holds a table of them under 64-bit ids. find_function on either takes the argument
// types and gives a Function value that fits, or an empty pointer. Both also have a text form,
// HTML descriptions and a stream form, for which they rely on the cQuenFunction itself.
const std::string cQuenVarFunction::TypeName = "Function";
const std::string cQuenVarFunctionGroup::TypeName = "FunctionGroup";

namespace {

// Shared by both serialize methods, so a null entry in a group is reported with the same words as
// a null Function.
[[noreturn]] void throw_null_function(cQuenContextStated& context) {
  throw exQuenSerializeParse(context, "Attempt to call serialize targeting a Function type variable with null value");
}

const char* mode_word(int32_t mode) {
  return mode == QUEN_MODE_MUTABLE ? "mutable" : mode == QUEN_MODE_MAYBE_MUTABLE ? "[mutable]" : "";
}

}  // namespace

// Function

cDovValue cQuenVarFunction::to_dov() const { return cDovValue("[Function]"); }

// Types appear as numeric ids, since no context is at hand to look up their names. Two parameters
// of types 3 and 5 without a mode word give "[Function(<i>3</i>, <i>5</i>)]". A null Function
// prints like one without parameters.
std::string cQuenVarFunction::to_string() const {
  std::string text = "[Function(";
  if (const auto& function = get_pointer_ref()) {
    for (size_t i = 0; i < function->get_parameter_count(); ++i) {
      const auto& parameter = function->get_parameter(i);
      if (i) text += ", ";
      text += mode_word(parameter.descriptor.mode);
      text += "<i>" + std::to_string(parameter.type_id) + "</i>";
    }
  }
  return text + ")]";
}

tQuenVarPtr cQuenVarFunction::find_function(cQuenContextStated&, std::span<const uint32_t> argument_types) {
  const auto& function = get_pointer_ref();
  // On a fit this same value is returned and no new one is made. A null Function fits nothing and
  // raises no error.
  if (function && function->fits(argument_types)) return shared_from_this();
  return {};
}

void cQuenVarFunction::serialize(cQuenContextStated& context, std::ostream& stream) {
  const auto& function = get_pointer_ref();
  // Tested before anything is written, so a null Function adds nothing to the stream.
  if (!function) throw_null_function(context);
  function->serialize(context, stream);
}

void cQuenVarFunction::deserialize(cQuenContextStated& context, std::istream& stream) {
  // Reading goes into a new object because other Function values may share the current one.
  // set_ref comes last, so a failed read leaves the old function in place.
  auto function = std::make_shared<cQuenFunction>();
  function->deserialize(context, stream);
  set_ref(function);
}

std::string cQuenVarFunction::describe_type_parameters(cQuenContextStated& context) const {
  const auto& function = get_pointer_ref();
  if (!function) return {};
  std::string text(1, ' ');
  text += function->get_html_signature(context);
  return text;
}

std::string cQuenVarFunction::describe_summary(cQuenContextStated&) const {
  const auto& function = get_pointer_ref();
  if (!function) return {};
  const std::string body = function->get_body_text();
  // An empty body text is taken to mean a native function. Script text is escaped because it goes
  // into HTML, where a "<" in the code would be read as markup.
  return body.empty() ? "<font color=\"#AFAFAF\"> -> Internal C++ Call </font>" : quen_html_escape(body);
}

bool cQuenVarFunction::is_expandable() const {
  const auto& function = get_pointer_ref();
  // This matches describe_summary: without a body text there is nothing to unfold.
  return function && !function->get_body_text().empty();
}

std::shared_ptr<cQuenVarFunction> cQuenVarFunction::init_from_value(cQuenContextStated& context,
                                                                    const std::shared_ptr<cQuenFunction>& function,
                                                                    int32_t scope_depth, uint32_t flags,
                                                                    const tQuenConstraints& constraints) {
  quen_check_init_flags(context, flags, TypeName);
  auto value = std::make_shared<cQuenVarFunction>(context, scope_depth, flags, constraints);
  value->set_ref(function);
  return value;
}

// FunctionGroup

cDovValue cQuenVarFunctionGroup::to_dov() const { return cDovValue("[FunctionGroup]"); }

std::string cQuenVarFunctionGroup::to_string() const {
  std::string text = "[FunctionGroup(";
  if (const auto* table = get_value_or_null()) {
    bool first = true;
    for (const auto& [id, function] : *table) {
      if (!first) text += "; ";
      first = false;
      // The separator is already added when a null entry is skipped, so a null between two
      // functions shows as "; ; ".
      if (!function) continue;
      text += '<';
      text += std::to_string(function->get_return_type());
      text += ">(";
      for (size_t i = 0; i < function->get_parameter_count(); ++i) {
        const auto& parameter = function->get_parameter(i);
        if (i) text += ", ";
        text += mode_word(parameter.descriptor.mode) + std::to_string(parameter.type_id);
      }
      text += ")";
    }
  }
  return text + ")]";
}

tQuenVarPtr cQuenVarFunctionGroup::find_function(cQuenContextStated& context,
                                                 std::span<const uint32_t> argument_types) {
  // Unlike a null Function, a null group raises here, because its table is read with the context.
  auto function = get_value(context)->find_fitting(argument_types);
  if (!function) return {};
  // Each successful lookup makes a new Function value around the cQuenFunction that the table
  // shares.
  return cQuenVarFunction::init_from_value(context, function);
}

void cQuenVarFunctionGroup::serialize(cQuenContextStated& context, std::ostream& stream) {
  const auto& table = *get_value(context);
  quen_write_count(context, stream, table.size());
  for (const auto& [id, function] : table) {
    write_binary<uint64_t>(stream, id);
    // A null entry cannot just be left out: the count written above includes it, and the reader
    // would go on to take later bytes for the missing function.
    if (!function) throw_null_function(context);
    function->serialize(context, stream);
  }
}

void cQuenVarFunctionGroup::deserialize(cQuenContextStated& context, std::istream& stream) {
  auto& table = *get_value(context);
  // The old functions are dropped before reading, so a failure part way leaves the group with
  // those read up to then.
  table.clear();
  const uint32_t count = quen_read_count(context, stream);
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t id = 0;
    quen_read(context, stream, id);
    auto function = std::make_shared<cQuenFunction>();
    function->deserialize(context, stream);
    // The ids come from the stream and are not worked out anew. A repeated id is an error, so
    // after a full read the table has exactly as many functions as the count said.
    if (!table.add(id, function)) {
      throw exQuenDeserializeParse(context, "The same function appears twice in a function group");
    }
  }
}

std::string cQuenVarFunctionGroup::describe_summary(cQuenContextStated&) const {
  const auto* table = get_value_or_null();
  // Null entries are counted here although describe_content leaves them out, so the number can
  // exceed the items listed; a null group counts as 0.
  return "<font color=\"#afafaf\"> = (" + std::to_string(table ? table->size() : 0) + " Functions)</font>";
}

std::string cQuenVarFunctionGroup::describe_content(cQuenContextStated& context) const {
  std::string text = "<ul>\n";
  if (const auto* table = get_value_or_null()) {
    for (const auto& [id, function] : *table) {
      if (!function) continue;
      // Just the body is escaped; the signature is already HTML, and escaping it would show its
      // tags as text.
      text += "<li>" + function->get_html_signature(context) + " " + quen_html_escape(function->get_body_text()) +
              "</li>\n";
    }
  }
  return text + "</ul>\n";
}

bool cQuenVarFunctionGroup::add_function(cQuenContextStated& context, const std::shared_ptr<cQuenFunction>& function) {
  // No id is passed here, in contrast to deserialize, and the caller learns from the result
  // whether the table took the function.
  return get_value(context)->add(function);
}

}  // namespace Ivra
