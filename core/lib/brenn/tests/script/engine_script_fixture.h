// cEngineScriptTest: a script context built as the harness builds it (core and mathematics
// libraries, the "Resource" entry, the engine script interface) over the headless platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "context/quen_context.h"
#include "headless_platform.h"

namespace Ivra::test {

class cEngineScriptTest : public cHeadlessPlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "TYPE TEXT" of what the code returns, or "ERROR NAME: MESSAGE".
    std::string run(const std::string& code);
    // The journal's commands since the last call (frames and the service's own bookkeeping
    // left out), as "graphics.push_transform 0 0 0 1 1".
    std::vector<std::string> commands();

    // What the journal leaves out of clip draws (the clip's texture pair, whether the options
    // centre) and of triangle lists (the corners), one line per draw since the last call.
    static std::vector<std::string> spied();
    // Adds a value as a variable of the context.
    void add(const std::string& name, const tQuenVarPtr& value) { context->add_variable(name, value); }

    std::unique_ptr<cQuenContextStated> context;

private:
    std::size_t _seen = 0;
};

}  // namespace Ivra::test
