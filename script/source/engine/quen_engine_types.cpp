// Registration of the engine value script types, in their fixed order.
#include "engine/quen_engine_types.h"

#include "context/quen_context.h"
#include "engine/quen_fsm_state.h"
#include "engine/quen_var_camera.h"
#include "engine/quen_var_color.h"
#include "engine/quen_var_fsm.h"
#include "engine/quen_var_gradient.h"
#include "engine/quen_var_light.h"
#include "engine/quen_var_material.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_spline.h"
#include "engine/quen_var_transform.h"
#include "engine/quen_var_vector.h"
#include "engine/quen_var_zone.h"

namespace Ivra {

// Puts nineteen types in the context's registry, one add_type call a line, so the order of the
// lines is the order of registration. That order does not follow the type ids: FSM, with id
// 0x310301, goes in first and Vector2D, with 0x310101, third. A type added here needs an id of its
// own. No operator is bound in this body: FSMState's "read_property", for one, has its own
// function, register_fsm_state_operators.
void register_engine_value_types(cQuenContextStated& context) {
  context.add_type<cQuenVarFSM>();
  context.add_type<cQuenVarFSMState>();
  context.add_type<cQuenVarVector2D>();
  context.add_type<cQuenVarVector3D>();
  context.add_type<cQuenVarIntegerVector2D>();
  context.add_type<cQuenVarIntegerVector3D>();
  context.add_type<cQuenVarZone2D>();
  context.add_type<cQuenVarZone3D>();
  context.add_type<cQuenVarSpline3D>();
  context.add_type<cQuenVarQuaternion>();
  context.add_type<cQuenVarMatrix>();
  context.add_type<cQuenVarCamera2D>();
  context.add_type<cQuenVarCamera3D>();
  context.add_type<cQuenVarColor>();
  context.add_type<cQuenVarGradient>();
  context.add_type<cQuenVarMaterial>();
  context.add_type<cQuenVarLight>();
  context.add_type<cQuenVarTransform2D>();
  context.add_type<cQuenVarTransform3D>();
}

}  // namespace Ivra
