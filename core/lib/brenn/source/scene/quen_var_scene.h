// cQuenVarScene: the script type "Scene", a value that refers to a scripted scene without
// owning it: its hook properties, lights, interface frames and cameras.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "context/quen_function.h"
#include "values/quen_var.h"

namespace Ivra {

class cSceneScripted;

inline constexpr uint32_t quen_type_scene = 0x0ff00000;

class cQuenVarScene : public cQuenVar {
public:
    static constexpr uint32_t VarTypeId = quen_type_scene;
    static constexpr uint32_t ConstraintCount = 0;
    static const std::string TypeName;
    using tProperties = std::map<std::string, cQuenVar::InternalPropertyDef, std::less<>>;

    cQuenVarScene(cQuenContextStated& context, int32_t scope_depth, uint32_t flags,
                  const tQuenConstraints& constraints);

    // Null once the scene is destroyed.
    cSceneScripted* get_scene() const;
    void set_scene(const cSceneScripted* scene);
    void set_handle(std::weak_ptr<cSceneScripted> handle);

    bool is_null() const override;
    bool equals(const tQuenVarPtr& other) const override;
    uint32_t get_type_id() const override { return VarTypeId; }
    const std::string& get_type_name() const override { return TypeName; }
    cDovValue to_dov() const override;
    std::string to_string() const override;
    void set_from_variable(cQuenContextStated& context, const tQuenVarPtr& rvalue) override;
    void* get_pvalue() override;
    void bind_to_property(const tQuenVarPtr& host, const InternalPropertyDef& definition) override;
    tQuenVarPtr clone(cQuenContextStated& context, bool make_mutable, bool allow_ref) override;
    void serialize(cQuenContextStated& context, std::ostream& stream) override;
    void deserialize(cQuenContextStated& context, std::istream& stream) override;

    // The scene argument is not used.
    static cQuenFunctionTable register_members(cQuenContextStated& context, cSceneScripted* scene = nullptr);
    // "on_open", "on_close", "on_update", then one per render-hook name of the scene.
    static tProperties register_properties(cQuenContextStated& context, cSceneScripted& scene);

private:
    std::weak_ptr<cSceneScripted> _scene;
};

// Registers the type "Scene" in the context with the member table and the scene's property
// table (a taken name throws exQuenContextDuplicate), then its "operator.assign" (A, B).
void register_scene_type(cQuenContextStated& context, cSceneScripted& scene);

// A new Scene value (call depth -1, mutable and external, so that hook properties assigned
// through it reach the scene) referring to the scene.
std::shared_ptr<cQuenVarScene> make_scene_variable(cQuenContextStated& context, cSceneScripted& scene);

}  // namespace Ivra
