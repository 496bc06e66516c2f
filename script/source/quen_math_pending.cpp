// The rows over value types whose script types are not registered yet: each
// family here registers nothing until its types exist.
#include "quen_math_registrar.h"

namespace Ivra {

void register_math_state_property(cQuenMathRegistrar&) {}
void register_math_appearance(cQuenMathRegistrar&) {}

}  // namespace Ivra
