// Test support of the shader tests: the headless platform with the shader generator, and the
// shader texts it received, read back from its journal.
#pragma once

#include <string>
#include <vector>

#include "headless_platform.h"
#include "render/shader_set.h"

namespace Ivra::test {

class cShaderTest : public cHeadlessPlatformTest {
protected:
    void SetUp() override {
        with_shaders = true;
        cHeadlessPlatformTest::SetUp();
    }

    const cDovValue& templates() { return *shaders().get_templates(); }
    // The texts of the journal's compile lines of command ("compile_vertex_shader" or
    // "compile_fragment_shader"), unescaped, in order.
    std::vector<std::string> compiled(const std::string& command) const;
    // The number of journal lines that begin with the command and then the argument.
    int count_calls(const std::string& command, const std::string& argument) const;
    // The text without blanks and line breaks, as format_code leaves it comparable.
    static std::string flat(const std::string& text);
    std::shared_ptr<cShaderSet> new_set() {
        return std::make_shared<cShaderSet>(graphics(), shaders().get_templates());
    }
};

}  // namespace Ivra::test
