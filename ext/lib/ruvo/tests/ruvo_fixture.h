// cRuvoTest: the headless platform with the shader generator and the primitive registry, and
// readers of its journal for the renderers' tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "headless_platform.h"
#include "module/module_hobbin.h"
#include "render/api_primitive_registry.h"
#include "render/render_state.h"

namespace Ivra::Ruvo::test {

class cRuvoTest : public Ivra::test::cHeadlessPlatformTest {
protected:
    void SetUp() override {
        with_shaders = true;
        cHeadlessPlatformTest::SetUp();
    }
    void add_services() override { hobbin->add_api<cApiPrimitiveRegistry>(); }

    cApiPrimitiveRegistry& registry() { return hobbin->get_api<cApiPrimitiveRegistry>(); }
    // One default light unless given: a base pass and a light pass.
    crRenderState state(cLightList lights = make_default_lights(), std::int32_t blending = BLENDING_DEFAULT,
                        const cMaterial* material = nullptr, std::shared_ptr<cShaderSet> set = nullptr) {
        return crRenderState(*hobbin, material, std::move(set), {}, std::move(lights), blending);
    }

    // The journal's length now, to read what follows with since().
    std::size_t mark() const { return journal().size(); }
    // The commands after the mark whose name is one of names, as "name arguments" without the frame.
    std::vector<std::string> since(std::size_t mark, const std::vector<std::string>& names) const {
        std::vector<std::string> found;
        const auto all = journal();
        for (std::size_t i = mark; i < all.size(); ++i) {
            const std::string line = all[i].substr(all[i].find(' ') + 1);
            const std::string command = line.substr(0, line.find(' '));
            for (const auto& name : names)
                if (command == "graphics." + name) found.push_back(line.substr(9));
        }
        return found;
    }
    // The numbers of a journal line after its command.
    static std::vector<double> numbers(const std::string& line) {
        std::istringstream in(line.substr(line.find(' ') + 1));
        std::vector<double> values;
        for (double v; in >> v;)
            values.push_back(v);
        return values;
    }
};

}  // namespace Ivra::Ruvo::test
