// cAssetShader over headless graphics: the definition file, file and procedural levels built a
// cycle apart, the "auto" translations, failed levels and the asset manager's look-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "asset/asset_shader.h"
#include "graphics/graphics_groups.h"
#include "render/shader_test_support.h"

namespace Ivra::test {
namespace {

// Drives shader assets from a definition text to built programs over headless graphics. A test
// writes a .prog file, requests the asset from the manager and runs update cycles until nothing is
// left to build, then checks the programs, locations and journalled or compiled sources of each
// detail level. Levels 0, 1 and 2 are Low, Med and High; a level names its source files or has an
// "auto" object from which sources are generated. The look-ups by id are checked beside those of
// the asset itself.
class cShaderAssetTest : public cShaderTest {
protected:
    std::shared_ptr<cAssetShader> shader_file(const std::string& name, const std::string& definition) {
        return std::static_pointer_cast<cAssetShader>(project->add_file(hobbin, folder.write("sh/" + name + ".prog", definition)));
    }
    void write_sources() {
        // Both pairs have the same sources, so the tests can tell which pair fills a slot only by
        // whether the slot is present.
        const std::string vertex = "void main() { gl_Position = gl_Vertex; }";
        const std::string fragment = "void main() { gl_FragColor = vec4(1.0); }";
        folder.write("sh/plain.vert", vertex);
        folder.write("sh/plain.frag", fragment);
        folder.write("sh/lit.vert", vertex);
        folder.write("sh/lit.frag", fragment);
    }
    // Frames until the asset is Active with nothing more to build (loads run on loader threads).
    void settle(const cAssetShader& shader, const std::function<void()>& each_frame = {}) {
        // The per-frame function runs after the update and before the check, so its last call sees
        // the finished state. The result of the wait is dropped; callers check the levels
        // themselves, and a timeout shows up there.
        wait_until([&] {
            assets().update(0.1f);
            if (each_frame)
                each_frame();
            return shader.get_state() == HRS_ACTIVE && !shader.needs_load();
        });
    }
    static bool loaded(const cAssetShader& shader, int level) { return shader.get_level(level)._loaded; }
};

TEST_F(cShaderAssetTest, DefinitionWithoutLowLevelIsRefused) {
    try {
        // Med and High alone are not enough. Low is required because a level that is not defined
        // falls back to it.
        shader_file("nolow", "Med { auto { type unlit flags x } } High { auto { type unlit flags x } }");
        FAIL();
    } catch (const exBrennResourceException& failure) {
        EXPECT_STREQ(failure.what(), "Shader has no low detail definition");
    }
}

TEST_F(cShaderAssetTest, FileLevelsBuildOneACycleAndFillSlotZeroFromUnlitAndTheRestFromLit) {
    write_sources();
    const auto shader = shader_file("two", "Low { unlit < plain plain > lit < lit lit > }\n"
                                           "High { lit < lit lit > }\ntextures < texAmb texDiff >\n");
    assets().request_asset("sh.two", 1024, 2);
    // One pair per frame, for Low and High, records when each level became loaded.
    std::vector<std::pair<bool, bool>> seen;
    settle(*shader, [&] { seen.emplace_back(loaded(*shader, 0), loaded(*shader, 2)); });
    ASSERT_TRUE(seen.back().first && seen.back().second);
    const auto first_high = std::find_if(seen.begin(), seen.end(), [](auto s) { return s.second; });
    const auto first_low = std::find_if(seen.begin(), seen.end(), [](auto s) { return s.first; });
    // Comparing the iterators compares frames: Low must be there in an earlier frame than High, so
    // the two were not built in the same cycle.
    EXPECT_LT(first_low, first_high);
    EXPECT_FALSE(loaded(*shader, 1));

    const auto low = shader->get_shader_set(0);
    // Slot 0 comes from the unlit pair, slots 1 to 3 from the lit one.
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_NE(low->get_program(slot), -1) << slot;
    // Med is not defined in this file, so asking for level 1 gives the very same set as level 0.
    EXPECT_EQ(shader->get_shader_set(1), low);
    const auto high = shader->get_shader_set(2);
    EXPECT_NE(high, low);
    EXPECT_EQ(high->get_program(0), -1);  // High names no unlit pair: that slot is absent
    EXPECT_NE(high->get_program(3), -1);
    // The absent unlit pair of High must be left out, not passed on to graphics as an empty file
    // name.
    EXPECT_TRUE(journalled("graphics.load_vertex_shader \"\"").empty());
    EXPECT_EQ(assets().get_shader_set("sh.two", 2), high);
    EXPECT_EQ(assets().get_shader_program("sh.two", 1, 0), low->get_program(1));
    // An unknown id gives -1 for a program and null for a set, without throwing.
    EXPECT_EQ(assets().get_shader_program("sh.none", 1, 0), -1);
    EXPECT_EQ(assets().get_shader_set("sh.none", 2), nullptr);
}

TEST_F(cShaderAssetTest, ProceduralLevelsTranslateTheirAutoObjectsAndAllWantedLevelsAreBuilt) {
    const auto shader = shader_file(
        "auto", "Low { auto { type basicMultitex flags Paint } }\n"
                "Med { auto { type unlit flags < Emission ExportNormals > emissionSize < 4 2 > } }\n"
                "High { auto { type compositeMultitex flags exportnormals diffuse < b g > emission < a > } }\n"
                "textures < a b >\n");
    assets().request_asset("sh.auto", 1024, 2);
    settle(*shader);
    ASSERT_TRUE(loaded(*shader, 0) && loaded(*shader, 1) && loaded(*shader, 2));

    // Low: one flag as text; the paint location is the spot program's.
    const auto low = shader->get_shader_set(0);
    EXPECT_EQ(shader->get_paint_location(0), graphics().shaders->get_uniform_location(low->get_program(3), "ivra_paint"));
    EXPECT_EQ(shader->get_emission_count(0), 0);

    // Med: an emission grid of 4 x 2 and its locations.
    const auto med = shader->get_shader_set(1);
    // The grid of 4 by 2 gives 8 emission places, with valid indices 0 to 7. Index 8 and index -1
    // are just outside on either side and give -1.
    EXPECT_EQ(shader->get_emission_count(1), 8);
    EXPECT_EQ(shader->get_emission_location(0, 1),
              graphics().shaders->get_uniform_location(med->get_program(0), "ivra_si_colors"));
    EXPECT_EQ(shader->get_emission_location(8, 1), -1);
    EXPECT_EQ(shader->get_emission_location(-1, 1), -1);
    EXPECT_EQ(med->get_sampler_count(), 2);

    // High: a texture by name with a component, and a lower-case word that sets nothing.
    EXPECT_EQ(shader->get_emission_count(2), 1);
    // High is built last with four programs, so the last fragment source is its spot program and
    // the one at size - 4 is its slot 0.
    const std::vector<std::string> fragments = compiled("compile_fragment_shader");
    const std::string spot = flat(fragments.back());
    // In "textures < a b >" the name b has index 1, so "diffuse < b g >" becomes a read of tex1
    // with component g, and "emission < a >" a read of tex0. The flag "exportnormals" does not
    // match "ExportNormals", so no normal function is generated.
    EXPECT_NE(spot.find(flat("vec4 diff = vec4(1.0,1.0,1.0,1.0) * texture2D(tex1, v_uv).g;")), std::string::npos);
    EXPECT_EQ(flat(fragments[fragments.size() - 4]).find("get_fragment_normal"), std::string::npos);
    EXPECT_NE(flat(fragments[fragments.size() - 4]).find(flat("vec4 siColor = texture2D(tex0, v_uv) * ivra_si_colors[0];")),
              std::string::npos);
}

TEST_F(cShaderAssetTest, AFailedOrEmptyLevelIsNotChosenAgainAndNoBuildStaysInProgress) {
    // The unknown type leaves Low without programs, but the asset itself still becomes Active. It
    // must then stop asking for a load, or every cycle would try the same level again.
    const auto odd = shader_file("odd", "Low { auto { type nothing flags x } }");
    assets().request_asset("sh.odd", 1024, 0);
    settle(*odd);
    EXPECT_EQ(odd->get_state(), HRS_ACTIVE);
    EXPECT_EQ(odd->get_shader_set(2), nullptr);
    EXPECT_FALSE(odd->needs_load());
    // -1 means that no level is being built. Left at another value after a failure, it would claim
    // a build that nothing will finish.
    EXPECT_EQ(odd->get_current_load_detail(), -1);

    const auto one = shader_file("one", "Low { auto { type unlit flags x cellShade < 3 > } }");
    // The one value given for "cellShade" makes the build throw, and the forced look-up passes the
    // exception on to its caller. The level must not count as loaded afterwards.
    EXPECT_THROW(assets().get_shader("sh.one", true), std::out_of_range);
    EXPECT_EQ(one->get_current_load_detail(), -1);
    EXPECT_FALSE(loaded(*one, 0));
}

TEST_F(cShaderAssetTest, TextureIndexIsTheFirstPositionElseTheNameAsANumber) {
    const auto shader = shader_file("tex", "Low { auto { type unlit flags x } }\ntextures < a b a >\n");
    // The name "a" is listed at 0 and 2 and gives the first. "2" and "-1" are not in the list and
    // are read as numbers; "zz" is neither and gives 0, the same answer as the first texture.
    const std::pair<const char*, int> cases[] = {{"a", 0}, {"b", 1}, {"2", 2}, {"-1", -1}, {"zz", 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(shader->get_texture_index(name), index) << name;
}

}  // namespace
}  // namespace Ivra::test
