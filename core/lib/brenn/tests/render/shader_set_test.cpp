// Shader sets over the headless graphics: the build messages in order, the preconditions,
// samplers and units, release and adoption, and the fixed effects' texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "render/shader_test_support.h"

namespace Ivra::test {
namespace {

// Builds shader sets and checks the thrown messages, the program and shader handles, the fragment
// texts and what is deleted. SetUp does nothing here, so a test first calls start, which clears
// the journal, stores the options and starts the platform. Start-up builds sets of its own, so a
// test's first compile or link is counted after init_compiles or init_links, and a test that
// starts again calls TearDown in between. Failing builds run through message_of, which turns the
// exception into its text.
class cShaderSetTest : public cShaderTest {
protected:
    void SetUp() override {}
    void start(const std::string& options) {
        std::filesystem::remove(folder.path() + "/journal.txt");
        headless_options = options;
        cShaderTest::SetUp();
    }
    static std::string message_of(const std::function<void()>& build) {
        try {
            build();
        } catch (const std::runtime_error& failure) {
            return failure.what();
        }
        return "";
    }
    static void expect_empty(const cShaderSet& set) {
        for (unsigned slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(set.get_program(slot), -1) << slot;
            EXPECT_EQ(set.get_shader_handles(slot), cShaderSet::tHandlePair(-1, -1)) << slot;
        }
        EXPECT_FALSE(set.owns_programs());
    }
};

// Four default sets are compiled by init (12 shaders, 7 links, 7 of them fragments) first.
constexpr int init_compiles = 12;
// Also the index in the compiled fragment texts of the first one a test's own build sends.
constexpr int init_fragments = 7;
constexpr int init_links = 7;

struct tFailure {
    const char* option;
    int nth;
    const char* message;
};

class cBuildFailureTest : public cShaderSetTest, public ::testing::WithParamInterface<tFailure> {};

TEST_P(cBuildFailureTest, BasicBuildReportsTheFailingStepAndLeavesTheSetEmpty) {
    const tFailure& failure = GetParam();
    const int before = std::string(failure.option) == "failcompile" ? init_compiles : init_links;
    // For example failcompile 3 becomes failcompile 15, the lit vertex shader.
    start(std::string(failure.option) + " " + std::to_string(before + failure.nth) + "\n");
    auto set = new_set();
    // 0x3f & ~0x10 is 0x2f: the paint bit is left out, since it would throw for want of a paint
    // location.
    EXPECT_EQ(message_of([&] { set->build_basic_multitex(0x3f & ~0x10u, false); }), failure.message);
    expect_empty(*set);
    // Every shader and program the build made is deleted again: only init's stay.
    const auto made = [&](const char* command, const char* error) {
        // A failing call leaves a call line and an error line that quotes its name. The blank
        // before graphics. in the first pattern passes over the quoted name, and subtracting the
        // error lines leaves the calls that made something.
        return journalled(command).size() - journalled(error).size();
    };
    // With failcompile 3: 15 compile lines less 1 error is 14, less 2 deletions is the 12 of
    // start-up.
    EXPECT_EQ(made(" graphics.compile_", "graphics.error \"graphics.compile_") -
                  journalled("graphics.delete_shader").size(),
              std::size_t(init_compiles));
    EXPECT_EQ(made(" graphics.link_program", "graphics.error \"graphics.link_program") -
                  journalled("graphics.delete_program").size(),
              std::size_t(init_links));
}

// Compiles and links are numbered apart: six compiles, two vertex and four fragment, feed four
// links, as the three lit programs share one vertex shader.
INSTANTIATE_TEST_SUITE_P(
    Steps, cBuildFailureTest,
    ::testing::Values(tFailure{"failcompile", 1, "Could not compile procedural unlit vert shader"},
                      tFailure{"failcompile", 2, "Could not compile procedural unlit frag shader"},
                      tFailure{"failcompile", 3, "Could not compile procedural lit vert shader"},
                      tFailure{"failcompile", 4, "Could not compile procedural lit directional frag shader"},
                      tFailure{"failcompile", 5, "Could not compile procedural lit point frag shader"},
                      tFailure{"failcompile", 6, "Could not compile procedural lit spot frag shader"},
                      tFailure{"faillink", 1, "Could not link procedural unlit shader program"},
                      tFailure{"faillink", 2, "Could not link procedural li-D shader program"},
                      tFailure{"faillink", 3, "Could not link procedural li-P shader program"},
                      tFailure{"faillink", 4, "Could not link procedural li-S shader program"}));

TEST_F(cShaderSetTest, UnlitAndFixedBuildsReportTheirOwnMessages) {
    // Here the numbers are already absolute: 13 and 14 follow the 12 start-up compiles, 8 follows
    // its 7 links.
    const std::pair<std::string, const char*> cases[] = {
        {"failcompile 13", "Could not compile procedural vert shader"},
        {"failcompile 14", "Could not compile procedural frag shader"},
        {"faillink 8", "Could not link procedural unlit shader program"}};
    for (const auto& [option, message] : cases) {
        start(option + "\n");
        {
            // The inner block ends the set before TearDown takes away the graphics it was built
            // on.
            auto unlit = new_set();
            EXPECT_EQ(message_of([&] { unlit->build_unlit(1, false); }), message) << option;
            expect_empty(*unlit);
        }
        TearDown();
    }
    start("failcompile 14\n");
    auto fade = new_set();
    EXPECT_EQ(message_of([&] { fade->build_masked_fade(); }), "Could not compile procedural frag shader");
}

TEST_F(cShaderSetTest, PreconditionsThrowAfterTheSetIsReleased) {
    start("");
    auto set = new_set();
    set->build_basic_multitex(0, false);
    // A filled set is needed first: only then do the empty slots below show that the failed build
    // released the old programs.
    ASSERT_NE(set->get_program(0), -1);
    EXPECT_EQ(message_of([&] { set->build_basic_multitex(0x10, false); }),
              "Paint channel requested with no paintColor Uniform supplied");
    expect_empty(*set);

    set->build_basic_multitex(0, false);
    cShaderSet::CompositeLayout layout;
    // Texture index and channel letter, with 0 for no letter. Diffuse is left unset, which is what
    // makes the build throw.
    layout.ambient = {0, 0};
    layout.gloss = {1, 'r'};
    EXPECT_EQ(message_of([&] { set->build_composite_multitex(layout, false); }),
              "Cannot build composite shader without a DiffuseTexture");
    expect_empty(*set);
    EXPECT_THROW(set->get_program(4), std::out_of_range);
}

TEST_F(cShaderSetTest, SamplersFollowTheChannelsAndTakeTheirListPositionAsUnit) {
    start("");
    auto basic = new_set();
    basic->build_basic_multitex(0x01 | 0x02, false);
    EXPECT_EQ(basic->get_sampler_count(), 3);
    const std::string unlit_fragment = flat(compiled("compile_fragment_shader").at(init_fragments));
    EXPECT_NE(unlit_fragment.find(flat("uniform sampler2D texDiff;uniform sampler2D texAmb;uniform sampler2D texSi;")),
              std::string::npos)
        << unlit_fragment;
    EXPECT_NE(unlit_fragment.find(flat("texture2D(texAmb, v_uv)")), std::string::npos);

    auto composite = new_set();
    cShaderSet::CompositeLayout layout;
    // The highest index used is 2, so tex0 to tex2 are declared, gap included.
    layout.diffuse = {2, 0};
    layout.gloss = {0, 'g'};
    composite->build_composite_multitex(layout, false);
    EXPECT_EQ(composite->get_sampler_count(), 3);
    // The spot fragment shader is the last one compiled, as the failure steps above show, so
    // back() is its text.
    const std::string spot = flat(compiled("compile_fragment_shader").back());
    EXPECT_NE(spot.find(flat("uniform sampler2D tex0;uniform sampler2D tex1;uniform sampler2D tex2;")), std::string::npos);
    EXPECT_NE(spot.find(flat("float glossBase = texture2D(tex0, v_uv).g;")), std::string::npos);
    // tex1 is bound in every program although no channel reads it.
    const int program = composite->get_program(3);
    EXPECT_EQ(count_calls("get_uniform_location", std::to_string(program) + " \"tex1\""), 1);
}

TEST_F(cShaderSetTest, PaintLocationIsTheSpotProgramsAndEmissionTheUnlitOnes) {
    start("");
    std::int32_t paint = -1, colours = -1;
    cShaderSet::EmissionOptions emission;
    emission.si_colors_location = &colours;
    auto set = new_set();
    set->build_basic_multitex({}, 0x10 | 0x02, emission, &paint, false);
    const std::vector<std::string> paints = journalled("graphics.get_uniform_location " +
                                                       std::to_string(set->get_program(3)) + " \"ivra_paint\"");
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_NE(paint, -1);
    EXPECT_NE(paint, colours);
    EXPECT_EQ(count_calls("get_uniform_location", std::to_string(set->get_program(0)) + " \"ivra_si_colors\""), 1);
}

TEST_F(cShaderSetTest, ReleaseDeletesTheSharedVertexShaderOnceAndAdoptedProgramsNever) {
    start("");
    auto set = new_set();
    set->build_basic_multitex(0, false);
    // Slots 1 to 3 hold the same lit vertex handle, so deleting slot by slot would delete it three
    // times.
    const std::int32_t lit_vertex = set->get_shader_handles(1).first;
    ASSERT_EQ(set->get_shader_handles(3).first, lit_vertex);
    set->release();
    EXPECT_EQ(count_calls("delete_shader", std::to_string(lit_vertex)), 1);
    EXPECT_EQ(journalled("graphics.delete_program").size(), 4u);
    // Two vertex and four fragment shaders; the second release finds nothing left to delete.
    EXPECT_EQ(journalled("graphics.delete_shader").size(), 6u);
    set->release();
    EXPECT_EQ(journalled("graphics.delete_shader").size(), 6u);

    // Programs given by number are not owned: neither replacing them nor releasing the set deletes
    // any, so the count stays at the 4 of the first set.
    cShaderSet adopted(graphics(), shaders().get_templates(), {7, 8, -1, -1}, {"texAmb"});
    EXPECT_EQ(adopted.get_program(1), 8);
    adopted.set_programs({9, 9, 9, 9});
    adopted.release();
    EXPECT_EQ(journalled("graphics.delete_program").size(), 4u);
}

TEST_F(cShaderSetTest, WithoutShaderSupportABuildLeavesTheSetAsItWas) {
    start("shaders false\n");
    auto set = std::make_shared<cShaderSet>(graphics(), shaders().get_templates(),
                                            std::array<std::int16_t, 4>{3, -1, -1, -1});
    // The paint bit without a location would throw if shaders were on; here the build returns
    // before that check and before releasing, so program 3 stays.
    set->build_basic_multitex(0x10, false);
    set->build_unlit(0, false);
    EXPECT_EQ(set->get_program(0), 3);
    EXPECT_TRUE(compiled("compile_vertex_shader").empty());
}

TEST_F(cShaderSetTest, FixedEffectsUseTheirVersionsDeclarations) {
    for (const char* version : {"1.2", "4.60"}) {
        start(std::string("shadingversion \"") + version + "\"\n");
        const std::vector<std::string> fragments = compiled("compile_fragment_shader");
        ASSERT_EQ(fragments.size(), std::size_t(init_fragments));
        // Start-up sends the masked fade second to last and the recolour last.
        const std::string& fade = fragments[5];
        const std::string& recolor = fragments[6];
        const bool is_new = std::string(version) == "4.60";
        EXPECT_EQ(fade.rfind(is_new ? "#version 130\nin vec4 v_color;" : "varying vec4 v_color;", 0), 0u) << fade;
        const auto has = [](const std::string& text, const std::string& part) {
            return flat(text).find(flat(part)) != std::string::npos;
        };
        for (const std::string* text : {&fade, &recolor})
            EXPECT_TRUE(has(*text, "vec4 finalColor = vec4(0.0,0.0,0.0,1.0); uniform sampler2D texAmb;"));
        EXPECT_TRUE(has(fade, "uniform sampler2D texMask; uniform float fade;"));
        // Discards where the mask is above fade: at fade 0.3 a mask of 0.5 goes and 0.2 stays.
        EXPECT_TRUE(has(fade, "if( texture2D(texMask, v_uv).r > fade ) discard;"));
        EXPECT_TRUE(has(fade, "gl_FragData[0] = v_color * texture2D(texAmb, v_uv);"));
        EXPECT_TRUE(has(recolor, "uniform vec4 recolor;"));
        // With c.rgb = (0.2, 0.2, 0.8), grey is 0.2 and blue 0.6; the result is (0.2, 0.2, 0.2)
        // plus 0.6 of the recolour. A grey input has blue 0 and keeps its colour.
        EXPECT_TRUE(has(recolor, "float grey = min(c.r, min(c.g, c.b)); float blue = max(c.b - grey, 0.0);"));
        EXPECT_TRUE(has(recolor, "vec4 result = (c - vec4(0.0, 0.0, blue, 0.0)) + recolor * blue;"));
        // Alpha is set last, since the sum above also added blue times the recolour's alpha to it.
        EXPECT_TRUE(has(recolor, "result.a = c.a * recolor.a; gl_FragData[0] = result;"));
        TearDown();
    }
}

}  // namespace
}  // namespace Ivra::test
