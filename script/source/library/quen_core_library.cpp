// The core library: the twelve core types; the bound functions and operators of
// the core library are registered after them.
#include "library/quen_core_library.h"

#include "context/quen_context.h"
#include "library/quen_core_functions.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"
#include "values/quen_var_set.h"
#include "values/quen_var_type.h"

namespace Ivra {

void register_core_types(cQuenContextStated& context) {
  context.add_type<cQuenVarNil>();
  context.add_type<cQuenVarInteger>();
  context.add_type<cQuenVarBoolean>();
  context.add_type<cQuenVarReal>();
  context.add_type<cQuenVarString>();
  context.add_type<cQuenVarArray>();
  context.add_type<cQuenVarDictionary>();
  context.add_type<cQuenVarSet>();
  context.add_type<cQuenVarFunction>();
  context.add_type<cQuenVarFunctionGroup>();
  context.add_type<cQuenVarType>();
  context.add_type<cQuenVarException>();
}

void register_core_library(cQuenContextStated& context) {
  register_core_types(context);
  register_core_functions(context);
}

}  // namespace Ivra
