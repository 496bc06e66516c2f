// cNiraTest: the headless platform with the shader generator and detailed clip lines, and sprites
// made from Dov text.
#pragma once

#include <memory>
#include <string>

#include "dov_reader.h"
#include "headless_platform.h"
#include "sprite/sprite.h"

namespace Ivra::Nira::test {

class cNiraTest : public Ivra::test::cHeadlessPlatformTest {
protected:
    void SetUp() override {
        with_shaders = true;
        headless_options = "clipdetail true\n";
        cHeadlessPlatformTest::SetUp();
    }

    static std::shared_ptr<const cnSprite> sprite(const std::string& text) {
        return std::make_shared<const cnSprite>(dov_parse_string(text, "sprite.spt"));
    }
    // Journal lines of the command itself (its name then a blank).
    std::vector<std::string> calls(const std::string& command) const { return journalled("graphics." + command + " "); }
};

}  // namespace Ivra::Nira::test
