// cUIMembersTest: the context beside the interface.
#include "api/ui_members_fixture.h"

#include "api/api_asset_manager.h"
#include "mathematics/quen_math_library.h"
#include "script/engine_script_api.h"
#include "values/quen_exception.h"

namespace Ivra::test {

// The platform starts first because the lines after it hand its application, asset manager and
// interface module to the new context. The trail array comes last and begins empty, ready for
// callbacks to log into.
void cUIMembersTest::begin(const std::string& input) {
    start(input);
    context = std::make_unique<cQuenContextStated>();
    register_math_library(*context, *application);
    context->add_module_ref(cApiAssetManager::get_tag(), &assets());
    context->add_module_ref(cModuleUI::get_display_name(), ui);
    register_engine_script_api(*context, *application);
    context->execute_string("mutable Array trail;", nullptr, quen_type_wildcard);
}

// Drops the context before the base class takes the platform down, since the context was given
// references to the platform's modules.
void cUIMembersTest::TearDown() {
    context.reset();
    cUIKindsTest::TearDown();
}

void cUIMembersTest::let(const std::string& name, const std::shared_ptr<iUI>& widget) {
    context->add_variable(name, widget->make_script_value(*context));
}

// An exception comes back as text and does not fail the test, so a caller that ignores the result
// won't notice an error. Code that returns nothing gives "Nil Nil".
std::string cUIMembersTest::run(const std::string& code) {
    try {
        const tQuenVarPtr result = context->execute_string(code, nullptr, quen_type_wildcard);
        return result->get_type_name() + " " + result->to_string();
    } catch (const exQuen& error) {
        return "ERROR " + error.get_name() + ": " + error.what();
    } catch (const std::exception& error) {
        return std::string("ERROR ") + error.what();
    }
}

}  // namespace Ivra::test
