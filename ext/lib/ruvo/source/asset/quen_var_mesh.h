// cQuenVarMesh: the "Mesh" script value, naming a mesh asset by its resource id (members _Ctor,
// id, path; ==, != and =).
#pragma once

#include "script/quen_var_asset.h"

namespace Ivra {

inline constexpr uint32_t quen_type_mesh = 0x4001a0;

IVRA_QUEN_ASSET_KIND(cQuenVarMesh, quen_type_mesh)

namespace Ruvo {

// Registers the type and its operators on a context; a type already there throws
// exQuenContextDuplicate.
void register_mesh_type(cQuenContextStated& context);

}  // namespace Ruvo
}  // namespace Ivra
