// Script angles are degrees; the engine's are radians.
#pragma once

namespace Ivra {

// Degrees to radians with pi rounded to single precision, the multiplication
// first: scripts and saved data see exactly these values (90 gives
// 1.5707963705062866, 5 gives 0.08726646502812703).
inline double quen_script_radians(double degrees) { return degrees * 3.1415927410125732 / 180.0; }

}  // namespace Ivra
