// Runs the .quen fixtures of the engine value types, with the execution caches
// on and off, in contexts that have the engine types registered.
#include <gtest/gtest.h>

#include "engine/quen_engine_types.h"
#include "engine/quen_engine_value_operators.h"
#include "engine/quen_var_camera.h"
#include "engine/quen_var_color.h"
#include "engine/quen_var_matrix.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_spline.h"
#include "engine/quen_var_transform.h"
#include "engine/quen_var_vector.h"
#include "engine/quen_var_zone.h"
#include "context/quen_execution.h"
#include "engine/quen_fsm_state.h"
#include "engine/quen_var_fsm.h"
#include "engine/quen_var_gradient.h"
#include "engine/quen_var_light.h"
#include "engine/quen_var_material.h"
#include "quen_script_fixtures.h"

namespace Ivra::test {

namespace {

// The engine types with the operators the mathematics library gives them.
void prepare(cQuenContextStated& context) {
  // Types are registered before any operators are bound, so that the entries exist by the time the
  // calls below refer to them.
  register_engine_value_types(context);
  register_fsm_state_operators(context);
  // The template works on one C++ type at a time, so a further engine type whose operators the
  // fixtures use needs its own line here. FSMState has no such line; its operators come from
  // register_fsm_state_operators.
  quen_bind_value_operators<cQuenVarVector2D>(context);
  quen_bind_value_operators<cQuenVarVector3D>(context);
  quen_bind_value_operators<cQuenVarIntegerVector2D>(context);
  quen_bind_value_operators<cQuenVarIntegerVector3D>(context);
  quen_bind_value_operators<cQuenVarZone2D>(context);
  quen_bind_value_operators<cQuenVarZone3D>(context);
  quen_bind_value_operators<cQuenVarCamera2D>(context);
  quen_bind_value_operators<cQuenVarCamera3D>(context);
  quen_bind_value_operators<cQuenVarColor>(context);
  quen_bind_value_operators<cQuenVarSpline3D>(context);
  quen_bind_value_operators<cQuenVarQuaternion>(context);
  quen_bind_value_operators<cQuenVarMatrix>(context);
  quen_bind_value_operators<cQuenVarTransform2D>(context);
  quen_bind_value_operators<cQuenVarTransform3D>(context);
  quen_bind_value_operators<cQuenVarGradient>(context);
  quen_bind_value_operators<cQuenVarMaterial>(context);
  quen_bind_value_operators<cQuenVarLight>(context);
  quen_bind_value_operators<cQuenVarFSM>(context);
}

// The empty subclass gives the suite a name of its own, so the parameters instantiated below apply
// to this suite alone.
class EngineScriptFixtures : public cCacheSwitch {};

// The set-up is handed over as a function, which lets the runner apply it to the contexts it uses.
TEST_P(EngineScriptFixtures, EveryCaseBehavesAsWritten) { expect_every_case("engine_scripts", &prepare); }

// Without this instantiation the parameterized test above would not run. It yields two runs, one
// per cache setting.
INSTANTIATE_TEST_SUITE_P(Caches, EngineScriptFixtures, testing::Values(true, false), cache_switch_name);

}  // namespace

}  // namespace Ivra::test
