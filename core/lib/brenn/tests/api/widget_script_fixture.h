// cWidgetScriptTest: the interface module over the headless platform with a script context
// built as the harness builds it ("Resource" and "UI" entries, the engine script interface).
#pragma once

#include <memory>
#include <string>

#include "context/quen_context.h"
#include "ui_fixture.h"

namespace Ivra::test {

class cWidgetScriptTest : public cUITest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "TYPE TEXT" of what the code returns, or "ERROR NAME: MESSAGE".
    std::string run(const std::string& code);
    // Adds a value as a variable of the context.
    void add(const std::string& name, const tQuenVarPtr& value) { context->add_variable(name, value); }
    // The widget's own script value under name.
    void add(const std::string& name, iUI& widget);

    std::unique_ptr<cQuenContextStated> context;
};

}  // namespace Ivra::test
