// cUIMembersTest: the interface module over the headless platform with a script context set up
// as a scene's (the engine script interface registered), for the widget members and callbacks.
#pragma once

#include <memory>
#include <string>

#include "context/quen_context.h"
#include "ui_kinds_support.h"

namespace Ivra::test {

class cUIMembersTest : public cUIKindsTest {
protected:
    void TearDown() override;
    // Starts the platform with the headless input, then a context with an Array "trail".
    void begin(const std::string& input = "");
    // The widget's own script value as a variable of the context.
    void let(const std::string& name, const std::shared_ptr<iUI>& widget);
    // "TYPE TEXT" of what the code returns, or "ERROR NAME: MESSAGE".
    std::string run(const std::string& code);
    std::string trail() { return run("return trail;"); }

    std::unique_ptr<cQuenContextStated> context;
};

}  // namespace Ivra::test
