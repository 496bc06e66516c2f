// The generated programs compiled and linked by Mesa through a surfaceless EGL context, once
// with the context's own shading-language version and once reported as 1.20 (no version line).
// Skipped when the machine has no EGL.
#include <gtest/gtest.h>

#include <tuple>

#include "render/shader_screen.h"
#include "render/shader_test_support.h"

namespace Ivra::test {
namespace {

// Builds shader sets and screen shaders over a real GLSL compiler and checks that each program
// slot holds an id. The SetUp() of each parameterised class hands a version option to start(),
// which starts the platform or skips the test when the journal reports no context. The bodies then
// create programs through shaders() or graphics(). TearDown() compares the journal's error lines
// with expected_errors, so a refusal the body did not notice still fails the test.
class cGlslFixture : public cShaderTest {
protected:
    void start(const std::string& version_option) {
        // Set before the base SetUp(), which starts the platform with these options.
        headless_options = "glsl true\n" + version_option;
        cShaderTest::SetUp();
        // The skip returns from start() alone, but since it happens during SetUp() GoogleTest
        // leaves the test body out; TearDown() still runs.
        const auto unavailable = journalled("graphics.glsl \"unavailable\"");
        if (!unavailable.empty())
            GTEST_SKIP() << "no surfaceless EGL context: " << unavailable.front();
    }
    void TearDown() override {
        // Whatever the driver refused, with its log.
        const std::vector<std::string> errors = journalled("graphics.error");
        if (errors.size() != expected_errors)
            for (const std::string& line : errors)
                ADD_FAILURE() << line;
        cShaderTest::TearDown();
    }

    // Refusals that a test provokes on purpose; TearDown() stays silent when exactly this many
    // were journalled.
    std::size_t expected_errors = 0;

public:
    static void expect_programs(const std::shared_ptr<cShaderSet>& set, unsigned slots, const std::string& what) {
        // The assertion returns from this helper only: a null set ends the check here and the
        // calling test goes on.
        ASSERT_NE(set, nullptr) << what;
        for (unsigned slot = 0; slot < slots; ++slot)
            EXPECT_NE(set->get_program(slot), -1) << what << " slot " << slot;
    }
};

// Text appended after "glsl true" in the plug-in's options; the empty entry keeps the context's
// own version.
const char* const version_options[] = {"", "shadingversion \"1.20\"\n"};
std::string version_name(const char* option) { return *option ? "Version120" : "ContextVersion"; }

class cGlslTest : public cGlslFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { start(GetParam()); }
};

// The 64 channel combinations in eight groups, each a test of its own.
class cGlslChannelTest : public cGlslFixture, public ::testing::WithParamInterface<std::tuple<const char*, unsigned>> {
protected:
    void SetUp() override { start(std::get<0>(GetParam())); }
};

TEST_P(cGlslTest, DefaultSetsCompile) {
    // Keeps front() on the next line from being called on an empty vector.
    ASSERT_FALSE(journalled("graphics.glsl ").empty());
    RecordProperty("context", journalled("graphics.glsl ").front());
    // The basic set is checked in four slots, the other three sets in one each.
    expect_programs(shaders().get_basic_set(), 4, "basic");
    expect_programs(shaders().get_unlit_set(), 1, "unlit");
    expect_programs(shaders().get_masked_fade_set(), 1, "masked fade");
    expect_programs(shaders().get_recolor_set(), 1, "recolour");
}

TEST_P(cGlslChannelTest, EveryBasicChannelCombinationCompiles) {
    std::int32_t paint = -1, colours = -1;
    const unsigned group = std::get<1>(GetParam());
    // Group 3, for example, covers flags 24 to 31; groups 0 to 7 together cover 0 to 63.
    for (unsigned flags = group * 8; flags < group * 8 + 8; ++flags) {
        // Half with the exported normal and position, half without; cell shading and discard vary.
        cShaderSet::ProceduralOptions options;
        options.export_normals = options.export_positions = (flags & 1) == 0;
        // The remainder by 3 gives three cases: 0 has no cells, 1 has four cells with threshold 0,
        // and 2 has four cells with threshold 0.25.
        options.cell_count = flags % 3 == 0 ? 0 : 4;
        options.cell_threshold = flags % 3 == 1 ? 0.0f : 0.25f;
        options.fog = flags % 5 != 0;
        cShaderSet::EmissionOptions emission;
        // One flag value in four (2, 6, 10 and so on) gets a 2 by 3 emission grid with a colour
        // location; the others keep the default emission options.
        if (flags % 4 == 2) {
            emission.si_colors_location = &colours;
            emission.emission_size_x = 2;
            emission.emission_size_y = 3;
        }
        expect_programs(shaders().create_basic_multitex(options, flags, emission, &paint, flags % 2 == 1), 4,
                        "flags " + std::to_string(flags));
        // Flips both exports together, so each flag value is compiled with and without the extra
        // outputs. Positions copy the normals' value after the flip.
        options.export_normals = !options.export_normals;
        options.export_positions = options.export_normals;
        expect_programs(shaders().create_basic_multitex(options, flags, emission, &paint, false), 4,
                        "other normals, flags " + std::to_string(flags));
    }
}

TEST_P(cGlslTest, UnlitFlagsAndEmissionFormsCompile) {
    std::int32_t colours = -1;
    for (int flags = 0; flags < 2; ++flags)
        for (int form = 0; form < 4; ++form) {
            cShaderSet::ProceduralOptions options;
            // The form number encodes the variant: 0 and 1 export nothing, 2 and 3 export both;
            // even forms use the ambient light value, odd ones a colour location. Form 3 alone has
            // a grid 4 wide.
            options.export_normals = options.export_positions = form >= 2;
            cShaderSet::EmissionOptions emission;
            emission.use_ambient_light_value = form % 2 == 0;
            emission.si_colors_location = form % 2 ? &colours : nullptr;
            emission.emission_size_x = static_cast<std::int16_t>(form == 3 ? 4 : 1);
            expect_programs(shaders().create_unlit(options, flags, emission, form == 1), 1,
                            "unlit " + std::to_string(flags) + " form " + std::to_string(form));
        }
}

TEST_P(cGlslTest, CompositeExamplesCompile) {
    std::int32_t paint = -1, colours = -1;
    cShaderSet::CompositeLayout single;
    single.diffuse = {0, 0};
    // Several channels share a texture here through different components: specular and gloss read
    // b and a of number 2, paint and normals r and a of number 3.
    cShaderSet::CompositeLayout components;
    components.diffuse = {1, 'g'};
    components.ambient = {0, 'r'};
    components.specular = {2, 'b'};
    components.gloss = {2, 'a'};
    components.paint = {3, 'r'};
    components.normals = {3, 'a'};  // a height map: the bump loop
    components.emission = {0, 'b'};
    // Each channel has a texture of its own, with 0 where the layout above names a component. The
    // numbers need not be contiguous: 3 is left out.
    cShaderSet::CompositeLayout whole;
    whole.diffuse = {2, 0};
    whole.gloss = {0, 0};
    whole.paint = {1, 0};
    whole.normals = {4, 0};
    whole.emission = {5, 0};
    int example = 0;
    for (const auto* layout : {&single, &components, &whole}) {
        // Exports and cell shading are switched together, so each layout is built plain and with
        // both.
        for (bool normals : {false, true}) {
            cShaderSet::ProceduralOptions options;
            options.export_normals = options.export_positions = normals;
            options.cell_count = normals ? 3 : 0;
            cShaderSet::EmissionOptions emission;
            emission.si_colors_location = &colours;
            emission.emission_size_x = 2;
            emission.emission_size_y = 2;
            expect_programs(shaders().create_composite_multitex(options, *layout, emission, &paint, normals), 4,
                            "composite " + std::to_string(example));
        }
        // The short form, with no paint location: the paint channel still compiles.
        expect_programs(shaders().create_composite_multitex(*layout, false), 4, "short " + std::to_string(example));
        ++example;
    }
}

TEST_P(cGlslTest, ScreenShadersCompileWithEachPassAloneAndAllTogether) {
    using tPass = void (*)(cShaderScreen::Settings&);
    // The lambdas capture nothing, so they convert to the plain function pointer type and fit in
    // one array.
    const std::pair<const char*, tPass> passes[] = {
        {"none", [](cShaderScreen::Settings&) {}},
        {"fisheye", [](cShaderScreen::Settings& s) { s.distortion.fisheye = true; }},
        {"custom", [](cShaderScreen::Settings& s) {
             s.custom.uv_code = "%UV% = %UV% * 0.5;";
             s.custom.color_code = "%COL%.r = ext_floats[1];";
             // The colour code reads ext_floats[1], so the array needs at least two elements.
             s.custom.ext_float_count = 2;
             s.custom.use_extra = true;
         }},
        {"blur", [](cShaderScreen::Settings& s) { s.blur.cartesian_samples = 4; }},
        {"depth of field", [](cShaderScreen::Settings& s) {
             s.blur.cartesian_samples = 3;
             s.blur.depth_of_field = true;
             s.blur.cartesian_noise = true;
         }},
        {"radial", [](cShaderScreen::Settings& s) { s.blur.radial = true; }},
        {"darken", [](cShaderScreen::Settings& s) { s.occlusion.darken = true; }},
        {"brighten", [](cShaderScreen::Settings& s) { s.occlusion.brighten = true; }},
        {"bloom", [](cShaderScreen::Settings& s) { s.bloom.bloom_samples = 3; }},
        {"luminance", [](cShaderScreen::Settings& s) {
             s.bloom.bloom_samples = 2;
             s.bloom.luminance = true;
             s.bloom.bloom_noise = false;
         }},
        {"edges", [](cShaderScreen::Settings& s) { s.edges.depth_edges = true; }},
        {"grading", [](cShaderScreen::Settings& s) { s.color.color_grading = true; }},
        {"balance", [](cShaderScreen::Settings& s) { s.color.color_balance = true; }},
    };
    // Collects each pass in turn. Where two passes write the same field the later one wins:
    // cartesian_samples goes from 4 to 3 and bloom_samples from 3 to 2.
    cShaderScreen::Settings all(&graphics(), {{1280, 720}, 0.1f, 1000.0f});
    for (const auto& [name, apply] : passes) {
        cShaderScreen::Settings alone(&graphics(), {{1280, 720}, 0.1f, 1000.0f});
        apply(alone);
        apply(all);
        EXPECT_NE(cShaderScreen(alone).get_program(), -1) << name;
    }
    all.occlusion.darken = true;
    EXPECT_NE(cShaderScreen(all).get_program(), -1) << "all";
    // A finished fragment text instead of settings. It uses ivra_colortexture without declaring
    // it, so it compiles only when the class adds the declaration.
    EXPECT_NE(cShaderScreen(graphics(), "void main() { gl_FragColor = texture2D(ivra_colortexture, vec2(0.5)); }",
                            true, true, true, true, true)
                  .get_program(),
              -1);
}

TEST_P(cGlslTest, DriverRefusalsReachTheCaller) {
    cShaderScreen::Settings broken(&graphics(), {{64, 64}, 0, 1});
    // An undeclared identifier: the text is generated normally and the refusal comes from the
    // compiler.
    broken.custom.color_code = "%COL% = no_such_thing;";
    EXPECT_THROW(cShaderScreen screen(broken), std::runtime_error);
    ASSERT_EQ(journalled("graphics.error").size(), 1u);
    EXPECT_NE(journalled("graphics.error").front().find("no_such_thing"), std::string::npos);
    // Set only after the count was asserted. If that assertion fails, this stays 0 and TearDown()
    // prints the journalled errors.
    expected_errors = 1;
}

INSTANTIATE_TEST_SUITE_P(Versions, cGlslTest, ::testing::ValuesIn(version_options),
                         [](const ::testing::TestParamInfo<const char*>& info) { return version_name(info.param); });
// Two versions by eight groups make sixteen instances per test.
INSTANTIATE_TEST_SUITE_P(
    Versions, cGlslChannelTest, ::testing::Combine(::testing::ValuesIn(version_options), ::testing::Range(0u, 8u)),
    [](const ::testing::TestParamInfo<std::tuple<const char*, unsigned>>& info) {
        // The name carries the group's first flag value: group 3 at version 1.20 becomes
        // Version120Flags24.
        return version_name(std::get<0>(info.param)) + "Flags" + std::to_string(std::get<1>(info.param) * 8);
    });

}  // namespace
}  // namespace Ivra::test
