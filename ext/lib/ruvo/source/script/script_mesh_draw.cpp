// graphics.mesh's drawing: the mesh asset looked up by id, the uniforms sorted by kind, the
// transform pushed around the draw.
#include <memory>
#include <vector>

#include "api/api_asset_manager.h"
#include "asset/asset_mesh.h"
#include "asset/asset_mesh_renderer.h"
#include "engine/quen_var_color.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "script/script_library.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_scalar.h"

namespace Ivra::Ruvo {

namespace {

// Draws one mesh asset for a script call, turning a script dictionary into shader uniforms on the
// way. draw_mesh finds the asset, pushes the transform and builds a renderer for this call alone,
// then hands each dictionary entry to mdraw_set_uniform, which converts it by its type id. The
// uniforms are set before the renderer draws, so one bad entry means that nothing is drawn. Bad
// entries end in mdraw_refuse, which blames parameter 3.
const char* const mdraw_uniform_kinds = "Dictionary<Real, Color, Array<exclusively one of the preceeding types> >";

[[noreturn]] void mdraw_refuse(const std::string& type_name) {
    throw exDovScriptFunctionInvalidParamTypeInternal(3, mdraw_uniform_kinds, type_name);
}

// The elements of an array uniform, all of type V, as their native values.
template <class V>
std::vector<typename V::tValue> mdraw_elements(cQuenContextStated& c, const cQuenVarArray& array) {
    std::vector<typename V::tValue> values;
    for (const tQuenVarPtr& element : *array.get_value(c)) {
        // The caller picks V from the first element, so an array that starts with a Real and holds
        // a Color further on is refused here. The test also makes the cast below valid.
        if (element->get_type_id() != V::VarTypeId) mdraw_refuse(cQuenVarArray::TypeName);
        values.push_back(*static_cast<const V&>(*element).get_value(c));
    }
    return values;
}

void mdraw_set_uniform(cQuenContextStated& c, crAssetMeshRenderer& renderer, const std::string& name,
                       const cQuenVar& value) {
    switch (value.get_type_id()) {
        case cQuenVarReal::VarTypeId:
            renderer.set_uniform(name, static_cast<float>(*static_cast<const cQuenVarReal&>(value).get_value(c)));
            return;
        case cQuenVarColor::VarTypeId:
            renderer.set_uniform(name, *static_cast<const cQuenVarColor&>(value).get_value(c));
            return;
        case cQuenVarArray::VarTypeId: break;
        default: mdraw_refuse(value.get_type_name());
    }
    const auto& array = static_cast<const cQuenVarArray&>(value);
    const auto& elements = *array.get_value(c);
    // An empty array has no first element to tell floats from colors by, so it is refused.
    if (elements.begin() == elements.end()) mdraw_refuse(cQuenVarArray::TypeName);
    const uint32_t first = (*elements.begin())->get_type_id();
    if (first == cQuenVarReal::VarTypeId) {
        std::vector<float> floats;
        for (double element : mdraw_elements<cQuenVarReal>(c, array))
            floats.push_back(static_cast<float>(element));
        // Script Reals are doubles; the uniform receives them narrowed to float.
        renderer.set_uniform(name, std::move(floats));
    } else if (first == cQuenVarColor::VarTypeId) {
        renderer.set_uniform(name, mdraw_elements<cQuenVarColor>(c, array));
    } else {
        mdraw_refuse(cQuenVarArray::TypeName);
    }
}

}  // namespace

void draw_mesh(cQuenContextStated& context, cModuleHobbin& platform, const cTransform3DScaled& transform,
               const crRenderState& state, const std::string& id, const cQuenVarDictionary* uniforms) {
    std::shared_ptr<cAsset> asset = platform.get_api<cApiAssetManager>().get_resource(id, false);
    // The exact type must be known here, because the static_pointer_cast further down does not
    // check it.
    if (!asset || asset->get_type_hash() != crAssetMesh::type_hash()) {
        throw exDovScriptFunctionInvalidParamTypeInternal(2, "Mesh(Asset)", "Mesh(Asset) pointing at non mesh asset id");
    }
    cApiGraphics& graphics = platform.get_api<cApiGraphics>();
    graphics.transform->push_3d(transform);
    // Declared after the push, so a throw before that point pops nothing. The renderer is declared
    // later still and is therefore destroyed before the transform is popped.
    struct cPopMesh {
        cApiGraphics& graphics;
        ~cPopMesh() { graphics.transform->pop(); }
    } pop{graphics};
    crAssetMeshRenderer renderer(std::static_pointer_cast<crAssetMesh>(asset), state, 2, 1);
    if (uniforms)
        for (const auto& [key, value] : *uniforms->get_value(context))
            mdraw_set_uniform(context, renderer, key.to_string(), *value);
    renderer.render();
}

}  // namespace Ivra::Ruvo
