// cQuenVarType: text, stream and summary forms, the constructor lookup and _Ctor.
#include "values/quen_var_type.h"

#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_basic.h"
#include "values/quen_var_function.h"

namespace Ivra {

// Lets a script hold a type as a value, kept as one type id. Calling such a value looks the id up
// in the context, picks the _Ctor overload that fits the argument types and wraps it as a Function
// value. The id is stored without a lookup; the context is consulted when a constructor is sought
// or the summary is written.
const std::string cQuenVarType::TypeName = "Type";

// The type test has to come before the cast, and a null pointer compares unequal.
bool cQuenVarType::equals(const tQuenVarPtr& other) const {
  return other && other->get_type_id() == VarTypeId && static_cast<const cQuenVarType&>(*other)._held == _held;
}

cDovValue cQuenVarType::to_dov() const { return cDovValue(to_string()); }

// There is no context here to find a name with, so the number is printed: id 7 gives "(Type 7)".
// describe_summary has the context and shows the name.
std::string cQuenVarType::to_string() const { return "(Type " + std::to_string(_held) + ")"; }

void cQuenVarType::set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
  // Guards the static_cast below. The right-hand side must not be a null pointer, as it is
  // dereferenced at once.
  if (rvalue->get_type_id() != VarTypeId) quen_throw_assign_mismatch(context, *this, *rvalue);
  _held = static_cast<const cQuenVarType&>(*rvalue)._held;
}

void* cQuenVarType::get_pvalue() {
  throw std::runtime_error("attempt to extract pvalue pointer from the \"Type\" variable, which is nonsensical.");
}

void cQuenVarType::bind_to_property(const tQuenVarPtr&, const InternalPropertyDef&) {
  throw std::runtime_error("attempt to update the pvalue pointer from the \"Type\" variable, which is nonsensical.");
}

tQuenVarPtr cQuenVarType::find_function(cQuenContextStated& context, std::span<const uint32_t> argument_types) {
  const auto& entry = context.get_type_entry(_held);
  auto function = entry->methods.find(context, "_Ctor", argument_types);
  // An empty pointer tells the caller that no constructor fits these argument types.
  if (!function) return {};
  auto value = std::make_shared<cQuenVarFunction>(context, -1, VF_NONE, tQuenConstraints{});
  value->set_ref(function);
  return value;
}

tQuenVarPtr cQuenVarType::clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
  // Callers must accept a reference, yet the copy made below carries its own _held. Setting a new
  // id on it leaves the original alone, despite the VF_REFERENCE flag.
  if (!allow_ref) quen_throw_clone_refptr(context, TypeName);
  auto copy = std::make_shared<cQuenVarType>(context, get_scope_depth(),
                                             VF_REFERENCE | (make_mutable ? VF_MUTABLE : VF_NONE),
                                             get_constraints());
  copy->_held = _held;
  return copy;
}

// Only the number is written, so the reader gets the same type only if its context gives that id
// the same meaning.
void cQuenVarType::serialize(cQuenContextStated&, std::ostream& stream) { write_binary<uint32_t>(stream, _held); }

void cQuenVarType::deserialize(cQuenContextStated& context, std::istream& stream) {
  uint32_t id = 0;
  quen_read(context, stream, id);
  _held = id;
}

std::string cQuenVarType::describe_summary(cQuenContextStated& context) const {
  return " = <i>" + quen_html_escape(context.get_type_name(_held)) + "</i>";
}

std::shared_ptr<cQuenVarType> cQuenVarType::init_from_value(cQuenContextStated& context, uint32_t type_id,
                                                            int32_t scope_depth, uint32_t flags,
                                                            const tQuenConstraints& constraints) {
  // The flags are checked before the value is built.
  quen_check_init_flags(context, flags, TypeName);
  auto value = std::make_shared<cQuenVarType>(context, scope_depth, flags, constraints);
  value->set_value(type_id);
  return value;
}

namespace {

tQuenVarPtr type_ctor(cQuenContextStated& context, tQuenArgs arguments) {
  return cQuenVarType::init_from_value(context, quen_host_as<cQuenVarType>(context, arguments[0]).get_value());
}

}  // namespace

cQuenFunctionTable cQuenVarType::register_members(cQuenContextStated& context) {
  cQuenFunctionTable members;
  members.add(quen_make_native_function(context, "_Ctor", VarTypeId, {VarTypeId}, {{"Source"}}, &type_ctor));
  return members;
}

}  // namespace Ivra
