// The rows over value types whose script types are not registered yet: each
// family here registers nothing until its types exist.
#include "quen_math_registrar.h"

namespace Ivra {

void register_math_state_property(cQuenMathRegistrar&) {}
void register_math_vector3d_rotations(cQuenMathRegistrar&) {}
void register_math_vector3d_rotation_assigns(cQuenMathRegistrar&) {}
void register_math_splines(cQuenMathRegistrar&) {}
void register_math_quaternions(cQuenMathRegistrar&) {}
void register_math_matrices(cQuenMathRegistrar&) {}
void register_math_appearance(cQuenMathRegistrar&) {}
void register_math_transforms(cQuenMathRegistrar&) {}

}  // namespace Ivra
