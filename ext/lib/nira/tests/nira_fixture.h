// cNiraTest: the headless platform with the shader generator and detailed clip lines, and sprites
// made from Dov text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dov_reader.h"
#include "headless_platform.h"
#include "sprite/sprite.h"

namespace Ivra::Nira::test {

// How many of the lines from `before` on contain text.
inline std::size_t count_from(const std::vector<std::string>& lines, std::size_t before, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = before; i < lines.size(); ++i)
        count += lines[i].find(text) != std::string::npos;
    return count;
}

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
