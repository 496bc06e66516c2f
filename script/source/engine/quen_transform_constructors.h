// Registration of the Transform2D and Transform3D constructor overloads.
#pragma once

namespace Ivra {

class cQuenContextStated;
class cQuenFunctionTable;

// The 48 Transform2D overloads: twelve position-and-rotation forms, each with the
// four size forms, in registration order.
void register_transform2d_constructors(cQuenFunctionTable& table, cQuenContextStated& context);
// The 90 Transform3D overloads: ten position forms, each with the nine
// rotation-and-size forms, in registration order.
void register_transform3d_constructors(cQuenFunctionTable& table, cQuenContextStated& context);

// The two halves of the Transform3D overloads (position forms 0 to 4 and 5 to
// 9), each in a translation unit of its own to keep compiling it short.
void register_transform3d_constructors_1(cQuenFunctionTable& table, cQuenContextStated& context);
void register_transform3d_constructors_2(cQuenFunctionTable& table, cQuenContextStated& context);

}  // namespace Ivra
