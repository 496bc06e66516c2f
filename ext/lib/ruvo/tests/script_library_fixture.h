// cScriptLibraryTest: a script context with the engine's script interface and the 3D script
// library, a scene manager under "SceneManager", the shader generator and (unless turned off
// before SetUp) the primitive registry.
#pragma once

#include <memory>
#include <string>

#include "render/api_primitive_registry.h"
#include "scene/module_scene_manager.h"
#include "script/engine_script_fixture.h"
#include "script/quen_var_asset.h"
#include "script/script_library.h"

namespace Ivra::Ruvo::test {

class cScriptLibraryTest : public Ivra::test::cEngineScriptTest {
protected:
    void SetUp() override {
        with_shaders = true;
        cEngineScriptTest::SetUp();
        scenes = std::make_unique<cModuleSceneManager>(*application);
        context->add_module_ref("SceneManager", scenes.get());
        register_script_library(*context, *application, *hobbin);
    }
    void TearDown() override {
        context.reset();
        scenes.reset();
        cEngineScriptTest::TearDown();
    }
    void add_services() override {
        if (with_registry) hobbin->add_api<cApiPrimitiveRegistry>();
    }
    cApiPrimitiveRegistry& registry() { return hobbin->get_api<cApiPrimitiveRegistry>(); }

    // A value of an asset kind naming id.
    template <class T>
    std::shared_ptr<T> named(const std::string& id) {
        auto value = std::make_shared<T>(*context, -1, VF_NONE, tQuenConstraints());
        value->set_value(id);
        return value;
    }

    bool with_registry = true;
    std::unique_ptr<cModuleSceneManager> scenes;
};

}  // namespace Ivra::Ruvo::test
