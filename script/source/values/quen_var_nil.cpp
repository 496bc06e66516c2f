// cQuenVarNil and the shared Nil value.
#include "values/quen_var_nil.h"

#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"

namespace Ivra {

// Gives a missing result one object to share. A Nil reads as a default cDovValue, and it throws
// when something assigns to it or asks for the storage behind it. Cloning hands out the shared
// object instead of a new one, so a cloned Nil can be recognised by comparing pointers with
// get_shared_nil().
const std::string cQuenVarNil::TypeName = "Nil";

// Takes the same arguments as other value types, but the constraints are dropped and a flag such
// as VF_MUTABLE is refused, since there is nothing to change.
cQuenVarNil::cQuenVarNil(cQuenContextStated&, int32_t scope_depth, uint32_t flags, const tQuenConstraints&)
    : cQuenVar(scope_depth, VF_NONE, {}) {
  if (flags != VF_NONE) {
    throw std::runtime_error(
        "Attempt to instantiate new variable of type Nil with flags other than VF_NONE... this makes no sense");
  }
}

cQuenVarNil::cQuenVarNil() : cQuenVar(-1, VF_NONE, {}) {}

cDovValue cQuenVarNil::to_dov() const { return cDovValue(); }

void cQuenVarNil::set_from_variable(cQuenContextStated& context, const tQuenVarPtr&) {
  throw exQuenInvalidType(context, "Attempt to call set_from_variable (assignment operator) targeting a Nil type variable");
}

void* cQuenVarNil::get_pvalue() {
  throw std::runtime_error("Attempt to force pvalue on variable of type Nil... this makes no sense");
}

void cQuenVarNil::bind_to_property(const tQuenVarPtr&, const InternalPropertyDef&) {
  throw std::runtime_error("Attempt to extract pvalue from variable of type Nil... this makes no sense");
}

tQuenVarPtr cQuenVarNil::clone(cQuenContextStated&, bool, bool) { return get_shared_nil(); }

const tQuenVarPtr& get_shared_nil() {
  // Initialising a local static is thread-safe, so concurrent first calls still agree on one
  // object.
  static const tQuenVarPtr nil = std::make_shared<cQuenVarNil>();
  return nil;
}

}  // namespace Ivra
