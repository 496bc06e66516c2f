// cQuenVarException: assignment, clone, its read-only properties and _Ctor.
#include "values/quen_var_exception.h"

#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_var_basic.h"

namespace Ivra {

// Lets a script hold an exception as a value: it can be assigned, cloned, copied by _Ctor and read
// through three text properties, but not streamed or bound to a property. The exception is stored
// inside the value, and the properties point straight at its texts. Its message may still be
// pending, so reason_address settles it before giving out the address, and assignment keeps it
// settled from then on.
const std::string cQuenVarException::TypeName = "Exception";

// The data form is the display text alone, so the code and call stack cannot be taken from it as
// separate fields.
cDovValue cQuenVarException::to_dov() const { return cDovValue(to_string()); }

void cQuenVarException::set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) {
  // This has to come before the cast below, which does not check the type itself.
  if (rvalue->get_type_id() != VarTypeId) quen_throw_assign_mismatch(context, *this, *rvalue);
  // Once "reason" has handed out the address of the text, the text stays there.
  const bool settled = !_exception._pending;
  // The exception is overwritten in place, so property addresses handed out earlier stay valid and
  // show the new texts.
  _exception = static_cast<const cQuenVarException&>(*rvalue)._exception;
  // The source may have brought in a message that is still pending, and a property already handed
  // out reads the text directly, without passing through settle_message again.
  if (settled) _exception.settle_message();
}

void cQuenVarException::bind_to_property(const tQuenVarPtr&, const InternalPropertyDef&) {
  throw std::runtime_error(
      "attempt to update the pvalue pointer from the \"Exception\" variable, which is nonsensical.");
}

// The copy is a reference value, so a caller that does not allow references is refused. Scope
// depth and constraints carry over, while mutability is set by make_mutable.
tQuenVarPtr cQuenVarException::clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) {
  if (!allow_ref) quen_throw_clone_refptr(context, TypeName);
  auto copy = std::make_shared<cQuenVarException>(context, get_scope_depth(),
                                                  VF_REFERENCE | (make_mutable ? VF_MUTABLE : VF_NONE),
                                                  get_constraints());
  // The held exception is copied, so assigning to the clone later leaves the original as it was.
  copy->_exception = _exception;
  return copy;
}

void cQuenVarException::serialize(cQuenContextStated& context, std::ostream&) {
  throw exQuenInvalidType(context, "Attempt to call serialize targeting an Exception type variable");
}

void cQuenVarException::deserialize(cQuenContextStated& context, std::istream&) {
  throw exQuenInvalidType(context, "Attempt to call deserialize targeting an Exception type variable");
}

std::shared_ptr<cQuenVarException> cQuenVarException::init_from_value(cQuenContextStated& context,
                                                                      exQuen exception, int32_t scope_depth,
                                                                      uint32_t flags,
                                                                      const tQuenConstraints& constraints) {
  quen_check_init_flags(context, flags, TypeName);
  auto value = std::make_shared<cQuenVarException>(context, scope_depth, flags, constraints);
  value->_exception = std::move(exception);
  return value;
}

// The properties refer to the texts inside the held exception; the property values
// keep the Exception value alive.
void* cQuenVarException::code_address(cQuenVar& host) {
  return &static_cast<cQuenVarException&>(host)._exception._name;
}
void* cQuenVarException::reason_address(cQuenVar& host) {
  exQuen& exception = static_cast<cQuenVarException&>(host)._exception;
  exception.settle_message();
  return &exception._message;
}
void* cQuenVarException::call_stack_address(cQuenVar& host) {
  return &static_cast<cQuenVarException&>(host)._exception._call_stack;
}

std::map<std::string, cQuenVar::InternalPropertyDef, std::less<>> cQuenVarException::register_properties(
    cQuenContextStated&) {
  // Functions are registered instead of fixed addresses because the texts live inside each
  // Exception value; the host passed in decides whose text is meant.
  return {{"code", InternalPropertyDef(quen_type_string, &code_address, false)},
          {"reason", InternalPropertyDef(quen_type_string, &reason_address, false)},
          {"callStack", InternalPropertyDef(quen_type_string, &call_stack_address, false)}};
}

namespace {

// get_exception gives a reference, and the by-value parameter of init_from_value copies it, so the
// new value does not depend on the source.
tQuenVarPtr exception_ctor(cQuenContextStated& context, tQuenArgs arguments) {
  return cQuenVarException::init_from_value(
      context, quen_host_as<cQuenVarException>(context, arguments[0]).get_exception());
}

}  // namespace

cQuenFunctionTable cQuenVarException::register_members(cQuenContextStated& context) {
  cQuenFunctionTable members;
  members.add(quen_make_native_function(context, "_Ctor", VarTypeId, {VarTypeId}, {{"Source"}}, &exception_ctor));
  return members;
}

}  // namespace Ivra
