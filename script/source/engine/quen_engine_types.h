// Registration of the engine value script types in a context.
#pragma once

namespace Ivra {

class cQuenContextStated;

// Enters the engine value types in the context's type registry, in their fixed
// order (FSM, FSMState, Vector2D, Vector3D, IntegerVector2D, IntegerVector3D,
// Zone2D, Zone3D, Spline3D, Quaternion, Matrix, Camera2D, Camera3D, Color,
// Gradient, Material, Light, Transform2D, Transform3D), each with its property,
// member and initializer tables. A second call on one context is refused with
// the duplicate type-id text.
void register_engine_value_types(cQuenContextStated& context);

}  // namespace Ivra
