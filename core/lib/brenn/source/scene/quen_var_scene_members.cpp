// The members of the Scene script type: copy, lights, interface frames and cameras.
#include "api/api_asset_manager.h"
#include "api/quen_var_widget.h"
#include "binding/quen_binding.h"
#include "classes/camera.h"
#include "classes/light.h"
#include "engine/quen_var_camera.h"
#include "engine/quen_var_light.h"
#include "scene/quen_var_scene.h"
#include "scene/scene_scripted.h"
#include "script/quen_var_asset.h"
#include "ui/frame/ui_frame.h"
#include "values/quen_exception.h"

namespace Ivra {

namespace {

using tContext = cQuenContextStated;
using tThis = cQuenThis<cQuenVarScene>;

// A live host was checked by the call: a destroyed scene is a null reference there.
cSceneScripted& scene(tThis self) { return *self->get_scene(); }

// The camera at (id, index) when it is of the kind asked for; refused otherwise, and the
// camera table is left as it was.
cCamera& camera_at(tContext& c, cSceneScripted& scene, const std::string& id, long long index, int dimensions) {
    // Maps an ID to a list of cameras, in which the portal number is the position.
    const auto& cameras = scene.get_cameras();
    const auto found = cameras.find(id);
    if (found == cameras.end()) throw exQuenInvalidType(c, "Scene has no camera with the ID " + id);
    // The sign is tested first because -1 cast to unsigned would become a huge number. With two
    // cameras under the ID, portals 0 and 1 pass while -1 and 2 are refused.
    if (index < 0 || static_cast<unsigned long long>(index) >= found->second.size())
        throw exQuenInvalidType(c, "Scene camera " + id + " has no camera at Portal " + std::to_string(index));
    cCamera& camera = *found->second[static_cast<std::size_t>(index)];
    // This check is what makes the static_cast in camera_value valid for a camera found by ID.
    if (camera.get_dimension_count() != dimensions)
        throw exQuenInvalidType(c, "Scene camera " + id + " is not a " + std::to_string(dimensions) + "d camera");
    return camera;
}

// The scene's own camera as a mutable external reference: script changes move the scene's view.
template <class V, class C>
std::shared_ptr<V> camera_value(tContext& c, cCamera& camera) {
    // The cast is unchecked, so C has to match the camera's real kind. The variable is built on
    // the camera's address, not on a copy.
    return quen_make_external_var<V>(c, &static_cast<C&>(camera), -1, VF_MUTABLE | VF_REFERENCE | VF_EXTERNAL);
}

}  // namespace

// Builds the table that register_scene_type hands to the context. Overloads are bound under one
// name and differ in their parameters; the name lists cover only the script's arguments, leaving
// out the context and the host.
cQuenFunctionTable cQuenVarScene::register_members(tContext& c, cSceneScripted*) {
    using tCam2 = std::shared_ptr<cQuenVarCamera2D>;
    using tCam3 = std::shared_ptr<cQuenVarCamera3D>;
    cQuenFunctionTable t;
    quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarScene> other) {
        // Starts as a null value without flags, then takes over the handle of Other, so the copy
        // refers to the same scene.
        auto value = std::make_shared<cQuenVarScene>(c, -1, VF_NONE, tQuenConstraints());
        value->set_from_variable(c, other.get_var());
        return value;
    }, {{"Other"}});
    quen_bind_member(c, t, "add_light", [](tThis self, const cLight& light) {
        // The scene stores a light object of its own, copied from the argument. The script gets
        // back another copy, not the stored one.
        scene(self).get_lights()->push_back(std::make_shared<cLight>(light));
        return light;
    }, {{"Light"}});
    quen_bind_member(c, t, "clear_lights", [](tThis self) { scene(self).get_lights()->clear(); }, {});
    quen_bind_member(c, t, "add_ui", [](tContext& c, tThis self, cQuenVarRef<cQuenVarDov> data) {
        // The argument contributes only its ID; the frame definition itself is fetched from the
        // asset manager found through the context.
        const cDovValue definition = _cQuenVarAssetAutoRequest::find_asset_manager(c).get_dov_value(data->get_id(), true);
        // The script receives the name of the new frame, not the frame; get_ui is the member that
        // hands out a frame.
        return scene(self).get_interface().create_frame(definition)->get_name();
    }, {{"Data"}});
    quen_bind_member(c, t, "show_ui", [](tThis self, const std::string& id) { scene(self).get_interface().show_frame(id); },
                     {{"UIID"}});
    quen_bind_member(c, t, "hide_ui", [](tThis self, const std::string& id) { scene(self).get_interface().hide_frame(id); },
                     {{"UIID"}});
    quen_bind_member(c, t, "get_ui", [](tContext& c, tThis self, const std::string& id) {
        // The cast gives null when the interface's frame is not a cUIFrame, and that null is
        // passed on to make_ui_frame_variable.
        auto frame = std::dynamic_pointer_cast<cUIFrame>(scene(self).get_interface().get_frame(id));
        return make_ui_frame_variable(c, std::move(frame), -1, VF_MUTABLE | VF_EXTERNAL);
    }, {{"UIID"}});
    // Without an ID the scene picks its first 2D camera itself, and camera_at is not involved.
    quen_bind_member(c, t, "get_2d_camera", [](tContext& c, tThis self) -> tCam2 {
        return camera_value<cQuenVarCamera2D, cCamera2D>(c, *scene(self).get_first_2d_camera());
    }, {});
    // An ID alone means portal 0, the first camera in that ID's list.
    quen_bind_member(c, t, "get_2d_camera", [](tContext& c, tThis self, const std::string& id) -> tCam2 {
        return camera_value<cQuenVarCamera2D, cCamera2D>(c, camera_at(c, scene(self), id, 0, 2));
    }, {{"ID"}});
    // A call with portal 1 takes the second camera under the ID, and throws if there is none or if
    // it is not 2D.
    quen_bind_member(c, t, "get_2d_camera", [](tContext& c, tThis self, const std::string& id, long long portal) -> tCam2 {
        return camera_value<cQuenVarCamera2D, cCamera2D>(c, camera_at(c, scene(self), id, portal, 2));
    }, {{"ID"}, {"Portal"}});
    quen_bind_member(c, t, "get_3d_camera", [](tContext& c, tThis self) -> tCam3 {
        return camera_value<cQuenVarCamera3D, cCamera3D>(c, *scene(self).get_first_3d_camera());
    }, {});
    // Same lookup as the 2D form but with 3 dimensions asked for, so the ID of a 2D camera is
    // refused with "is not a 3d camera".
    quen_bind_member(c, t, "get_3d_camera", [](tContext& c, tThis self, const std::string& id) -> tCam3 {
        return camera_value<cQuenVarCamera3D, cCamera3D>(c, camera_at(c, scene(self), id, 0, 3));
    }, {{"ID"}});
    quen_bind_member(c, t, "get_3d_camera", [](tContext& c, tThis self, const std::string& id, long long portal) -> tCam3 {
        return camera_value<cQuenVarCamera3D, cCamera3D>(c, camera_at(c, scene(self), id, portal, 3));
    }, {{"ID"}, {"Portal"}});
    return t;
}

}  // namespace Ivra
