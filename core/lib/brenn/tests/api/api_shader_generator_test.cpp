// The shader generator service: its template document setting, its dependencies, the default
// sets, the sets made to order and the light classification.
#include <gtest/gtest.h>

#include "api/api_shader_generator.h"
#include "classes/light.h"
#include "dov_reader.h"
#include "render/shader_test_support.h"
#include "util/files.h"

namespace Ivra::test {
namespace {

// Checks the shader generator on headless graphics. The fixture delays its start: SetUp does
// nothing, and each test calls start() with the graphics options it needs before it uses shaders()
// or the module. The tests then tell apart three outcomes that callers have to handle: no set at
// all (nullptr), a set whose slot holds no program (-1), and a thrown error.
class cGeneratorTest : public cShaderTest {
protected:
    void SetUp() override {}
    void start(const std::string& options) {
        // The options have to be in place before the base SetUp starts the graphics with them.
        headless_options = options;
        cShaderTest::SetUp();
    }
};

TEST_F(cGeneratorTest, TemplateDocumentComesFromTheSettingOrTheDefaultPath) {
    start("");
    folder.write("data/+ivra/shader/default.dov", read_file(BRENN_TEST_SHADERS));
    // The marker key is the one difference between the two documents, so its presence tells which
    // of them was read.
    folder.write("mine.dov", read_file(BRENN_TEST_SHADERS) + "\nmarker 1\n");
    // A generator of its own, not the fixture's, shows the state before initialize: no templates
    // and no sets.
    cApiShaderGenerator generator(*hobbin);
    EXPECT_EQ(generator.get_templates(), nullptr);
    EXPECT_EQ(generator.get_basic_set(), nullptr);
    generator.initialize(dov_parse_string(""));
    EXPECT_EQ(generator.get_templates()->at("frag").size(), 3u);
    EXPECT_FALSE(generator.get_templates()->has_key("marker"));
    generator.initialize(dov_parse_string("shadersource mine.dov"));
    EXPECT_TRUE(generator.get_templates()->has_key("marker"));
}

TEST(cGeneratorServiceTest, InitNeedsGraphicsFirstThenTheAssetManager) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cApiShaderGenerator generator(hobbin);
    try {
        // The module has neither service, so the message shows which check comes first.
        generator.initialize(cDovValue());
        FAIL();
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "Cannot use the shaderApi without the Graphics api");
    }
    EXPECT_EQ(generator.get_templates(), nullptr);
}

TEST_F(cGeneratorTest, DefaultSetsLiveFromInitUntilShutdown) {
    start("");
    cApiShaderGenerator& generator = shaders();
    const auto basic = generator.get_basic_set();
    ASSERT_NE(basic, nullptr);
    // The basic set has a program in each of the slots 0 to 3; the three sets below have one in
    // slot 0 and none in slot 1.
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_NE(basic->get_program(slot), -1) << slot;
    for (const auto& one_slot : {generator.get_unlit_set(), generator.get_masked_fade_set(), generator.get_recolor_set()}) {
        ASSERT_NE(one_slot, nullptr);
        EXPECT_NE(one_slot->get_program(0), -1);
        EXPECT_EQ(one_slot->get_program(1), -1);
    }
    EXPECT_EQ(generator.get_masked_fade_set()->get_sampler_count(), 2);
    generator.shutdown();
    EXPECT_EQ(generator.get_basic_set(), nullptr);
    EXPECT_EQ(generator.get_recolor_set(), nullptr);
    // The set fetched before shutdown keeps its programs until its last holder lets go.
    EXPECT_NE(basic->get_program(0), -1);
}

TEST_F(cGeneratorTest, SetsMadeToOrderAreEmptyWhenASlotTheyNeedHasNoProgram) {
    // init links 7 programs; the composite build's third link (the point program) fails.
    start("faillink 10\n");
    cApiShaderGenerator& generator = shaders();
    // Counted from 0, init takes the links 0 to 6, this set takes 7 and the composite build 8, 9
    // and 10, so the failure falls on its third. Another link made before it would move the
    // failure to a different program.
    const auto unlit = generator.create_unlit(0, false);
    ASSERT_NE(unlit, nullptr);
    EXPECT_NE(unlit->get_program(0), -1);
    for (unsigned slot = 1; slot < 4; ++slot)
        EXPECT_EQ(unlit->get_program(slot), -1);
    cShaderSet::CompositeLayout layout;
    layout.diffuse = {0, 0};
    EXPECT_EQ(generator.create_composite_multitex(layout, false), nullptr);
    // The failing link number has passed, so the same layout now succeeds.
    EXPECT_NE(generator.create_composite_multitex(layout, false), nullptr);
    EXPECT_THROW(generator.create_basic_multitex(0x10, false), std::runtime_error);
}

TEST_F(cGeneratorTest, WithoutShaderSupportTheDefaultSetsAreEmptyAndNothingIsMadeToOrder) {
    start("shaders false\n");
    // The default set exists but has no program, so a test for nullptr alone doesn't show that
    // shaders are unsupported.
    ASSERT_NE(shaders().get_basic_set(), nullptr);
    EXPECT_EQ(shaders().get_basic_set()->get_program(0), -1);
    EXPECT_EQ(shaders().create_basic_multitex(0, false), nullptr);
    EXPECT_EQ(shaders().create_unlit(0, false), nullptr);
}

TEST(cGeneratorServiceTest, LightSlotIsSpotThenDirectionalThenPoint) {
    struct tCase {
        float cutoff, constant, linear, quadratic;
        int slot;
    };
    // Cutoff 45 gives slot 3 with or without a constant factor. At cutoff 0 or 180 the attenuation
    // decides: all three factors zero give slot 1, while a constant of 1 or a linear factor of 0.5
    // gives slot 2.
    for (const tCase& c : {tCase{45, 0, 0, 0, 3}, tCase{45, 1, 0, 0, 3}, tCase{180, 0, 0, 0, 1},
                           tCase{0, 0, 0, 0, 1}, tCase{180, 0, 0.5f, 0, 2}, tCase{180, 1, 0, 0, 2}}) {
        cLight light;
        light.set_properties(c.cutoff, 0, c.constant, c.linear, c.quadratic, true);
        EXPECT_EQ(cApiShaderGenerator::get_light_slot(light), c.slot) << c.cutoff << " " << c.constant;
    }
}

}  // namespace
}  // namespace Ivra::test
