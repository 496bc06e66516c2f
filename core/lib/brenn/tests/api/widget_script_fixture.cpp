// cWidgetScriptTest: the context over the started interface module.
#include "api/widget_script_fixture.h"

#include "api/api_asset_manager.h"
#include "mathematics/quen_math_library.h"
#include "script/engine_script_api.h"
#include "values/quen_exception.h"

namespace Ivra::test {

// Builds a script context over the started interface module, runs code in it and turns the result
// or the script error into one line of text that a test can compare.
void cWidgetScriptTest::SetUp() {
    start();
    context = std::make_unique<cQuenContextStated>();
    register_math_library(*context, *application);
    context->add_module_ref(cApiAssetManager::get_tag(), &assets());
    context->add_module_ref(cModuleUI::get_display_name(), ui);
    register_engine_script_api(*context, *application);
}

void cWidgetScriptTest::TearDown() {
    // The context holds references to the asset manager and the interface module, so it goes
    // before the base class takes those down.
    context.reset();
    cUITest::TearDown();
}

// Only exQuen becomes text; an exception of another type leaves this method and fails the test.
std::string cWidgetScriptTest::run(const std::string& code) {
    try {
        const tQuenVarPtr result = context->execute_string(code, nullptr, quen_type_wildcard);
        return result->get_type_name() + " " + result->to_string();
    } catch (const exQuen& error) {
        return "ERROR " + error.get_name() + ": " + error.what();
    }
}

void cWidgetScriptTest::add(const std::string& name, iUI& widget) { add(name, widget.make_script_value(*context)); }

}  // namespace Ivra::test
