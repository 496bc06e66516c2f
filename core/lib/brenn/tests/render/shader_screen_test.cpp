// Screen shaders over headless graphics: the generated passes, the baked screen size and depth
// range, what the render buffer must bind, the setters and the three ways of construction.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/graphics_groups.h"
#include "render/shader_screen.h"
#include "render/shader_test_support.h"

namespace Ivra::test {
namespace {

// Builds screen shaders from settings, from a ready program with a flag word, or from a caller's
// fragment text, and checks the text and the graphics calls that result. The platform is headless,
// so calls are judged by the journal it writes: a test takes a line count, acts and compares the
// count again. The journal also holds what start-up compiled and linked, so an expectation is
// either a difference from an earlier count or includes start-up's share.
class cScreenTest : public cShaderTest {
protected:
    cShaderScreen::Settings settings(long long width = 640, long long height = 480) {
        return cShaderScreen::Settings(&graphics(), {{width, height}, 0.1f, 1000.0f});
    }
    std::string text_of(const cShaderScreen& screen) { return flat(screen.get_fragment_text()); }
    static bool has(const std::string& flat_text, const std::string& part) {
        return flat_text.find(flat(part)) != std::string::npos;
    }
    // The blank after the command ends its name, so commands with a longer name that starts the
    // same way are not counted.
    std::size_t lines(const std::string& command) { return journalled("graphics." + command + " ").size(); }
};

TEST_F(cScreenTest, EveryPassOffLeavesTheHeaderTheColourAndOnlyTheColourSampler) {
    const std::size_t ints_before = lines("set_uniform_int");
    cShaderScreen screen(settings());
    const std::string text = text_of(screen);
    EXPECT_EQ(text, flat("varying vec2 v_uv; uniform sampler2D ivra_colortexture; void main() {"
                         " vec2 uvReal = v_uv; vec4 sum = vec4(0.0); float quotient = 0.0;"
                         " vec2 pixelSpread = vec2( 1.0/640.0, 1.0/480.0 );"
                         " vec4 fragOut = ((quotient==0.0) ? texture2D( ivra_colortexture, uvReal ) : (sum/quotient));"
                         " gl_FragColor = fragOut; }"));
    EXPECT_EQ(lines("set_uniform_int"), ints_before + 1);
    EXPECT_EQ(count_calls("get_uniform_location", std::to_string(screen.get_program()) + " \"ivra_colortexture\""), 1);
    const std::size_t floats = lines("set_uniform_float");
    screen.set_color(2, 2, 2);
    screen.set_occlusion(1, 1, 1, 1);
    EXPECT_EQ(lines("set_uniform_float"), floats);
}

TEST_F(cScreenTest, OcclusionUnrollsSixWeightedSamplesPerDirection) {
    auto s = settings(1280, 720);
    s.occlusion.darken = true;
    cShaderScreen darken(s);
    const std::string text = text_of(darken);
    std::string samples;
    // Weights fall by sixths, (6 - j) / 6 printed to two decimals: j = 1 gives 5/6, written 0.83.
    const char* weights[] = {"1.00", "0.83", "0.67", "0.50", "0.33", "0.17"};
    for (int j = 0; j < 6; ++j)
        samples += std::string("occlusion += SamplePixels(ssaoSrcPosition, ssaoSrcNormal, v_uv + activeKernel[") +
                   (j % 2 ? "1" : "0") + "] * " + weights[j] + ");";
    EXPECT_TRUE(has(text, samples)) << darken.get_fragment_text();
    EXPECT_TRUE(has(text, "occlusion /= 24.0; occlusion = clamp(occlusion, 0.0, 1.0);"));
    EXPECT_TRUE(has(text, "uniform float ssao_occluderBias;"));
    EXPECT_TRUE(has(text, "vec2 pixelSpread = vec2( 1.0/1280.0, 1.0/720.0 );"));
    // The baked range turns a depth value back into a distance: 999.90 is 1000 - 0.1, z = 0 gives
    // 0.1 and z = 1 gives 1000.
    EXPECT_TRUE(has(text, "return (-(1000.00) * 0.10 / 999.90) / (z - 1000.00 / 999.90);"));
    EXPECT_TRUE(has(text, "normalize(texture2D(ivra_noisetexture, v_uv).xy * 2.0 - 1.0)"));
    EXPECT_TRUE(darken.needs_depth() && darken.needs_normal() && darken.needs_position() && darken.needs_noise());

    s.occlusion.brighten = true;
    s.occlusion.occlusion_noise = false;
    cShaderScreen both(s);
    const std::string both_text = text_of(both);
    // Darkening and brightening together drop the bias uniform and widen the clamp to -1..1, so
    // the sum may go either way.
    EXPECT_FALSE(has(both_text, "ssao_occluderBias"));
    EXPECT_TRUE(has(both_text, "occlusion = clamp(occlusion, -1.0, 1.0);"));
    // Without noise the direction is the constant unit diagonal, 1/sqrt(2) = 0.707107, and the
    // noise texture is no longer needed.
    EXPECT_TRUE(has(both_text, "vec2 fragmentNoiseDirection = vec2(0.707107, 0.707107);"));
    EXPECT_FALSE(both.needs_noise());
    const std::size_t floats = lines("set_uniform_float");
    both.set_occlusion(2, 1, 0.5f, 0.25f);
    EXPECT_EQ(lines("set_uniform_float"), floats + 1);  // the radius; no bias
}

TEST_F(cScreenTest, NeedsFollowThePassesAndTheFlagWord) {
    auto s = settings();
    s.blur.depth_of_field = true;
    cShaderScreen focus(s);
    EXPECT_TRUE(focus.needs_depth());
    // Depth of field needs the depth texture bound but not the get_depth helper, so the need
    // cannot be read from that function's presence.
    EXPECT_FALSE(has(text_of(focus), "get_depth"));

    const std::size_t compiles = lines("compile_fragment_shader");
    // 24 is 8 + 16, two bits, and two of the five needs asked below hold. The program is taken as
    // given, without a compile.
    cShaderScreen adopted(graphics(), 77, 24);
    EXPECT_EQ(lines("compile_fragment_shader"), compiles);
    EXPECT_EQ(adopted.get_program(), 77);
    EXPECT_TRUE(adopted.needs_extra() && adopted.needs_noise());
    EXPECT_FALSE(adopted.needs_depth() || adopted.needs_normal() || adopted.needs_position());
}

TEST_F(cScreenTest, CallersFragmentTextGetsItsDeclarationsNoiseFirstColourLast) {
    cShaderScreen custom(graphics(), "void main() { gl_FragColor = vec4(1.0); }", true, false, false, true, true);
    // rfind with position 0 tests for a prefix. The text is compared unflattened, so each
    // declaration must end in its own line break ahead of the caller's main.
    EXPECT_EQ(custom.get_fragment_text().rfind("uniform sampler2D ivra_noisetexture;\n"
                                               "uniform sampler2D ivra_extratexture;\n"
                                               "uniform sampler2D ivra_depthtexture;\n"
                                               "uniform sampler2D ivra_colortexture;\n"
                                               "void main()",
                                               0),
              0u)
        << custom.get_fragment_text();
}

TEST_F(cScreenTest, SettersWriteTheirPassThroughLocationsLookedUpOnce) {
    auto s = settings();
    s.blur.cartesian_samples = 3;
    s.blur.depth_of_field = true;
    s.blur.radial = true;
    s.bloom.bloom_samples = 2;
    s.bloom.luminance = true;
    s.distortion.fisheye = true;
    s.edges.depth_edges = true;
    s.occlusion.darken = true;
    s.color.color_grading = s.color.color_balance = true;
    s.custom.ext_float_count = 3;
    cShaderScreen screen(s);
    // Taken after construction: the constructor looks the locations up, and the setters must add
    // no look-up.
    const std::size_t look_ups = lines("get_uniform_location");
    const std::size_t writes = lines("set_uniform_float") + lines("set_uniform_int") + lines("set_uniform_vector") +
                               lines("set_uniform_color") + lines("set_uniform_array");
    screen.set_cartesian_blur(1, 2, 3);
    screen.set_bloom(1, 2, 3, 0.5f);
    screen.set_radial_blur(4, 5, 0.5f, 2);
    screen.set_fisheye(2);
    screen.set_depth_edges(2, 0.1f, 0.3f, cColor(1, 0, 0, 1));
    screen.set_occlusion(1, 1, 0, 0.1f);
    screen.set_color(1.5f, 1, 2);
    screen.set_color_balance(cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1));
    const float ext[3] = {1, 2, 3};
    screen.set_ext_floats(ext);
    EXPECT_EQ(lines("get_uniform_location"), look_ups);
    const std::size_t written = lines("set_uniform_float") + lines("set_uniform_int") + lines("set_uniform_vector") +
                                lines("set_uniform_color") + lines("set_uniform_array");
    // Writes per setter in call order, 25 in all. Depth edges write 3 for four arguments,
    // occlusion 3 with darken alone, and the three ext floats go out as one array.
    EXPECT_EQ(written - writes, 3u + 4 + 4 + 1 + 3 + 3 + 3 + 3 + 1);
    // Brightness is written less one, gamma as its inverse.
    const auto location = [&](const char* name) {
        // This asks for a location itself, so it is used only after the look-up count has been
        // compared.
        return std::to_string(graphics().shaders->get_uniform_location(screen.get_program(), name));
    };
    // set_color got 1.5 and 2: 1.5 - 1 and 1 / 2 are both 0.5, so the location tells the two
    // writes apart.
    EXPECT_EQ(count_calls("set_uniform_float", location("color_brightness") + " 0.5"), 1);
    EXPECT_EQ(count_calls("set_uniform_float", location("color_invgamma") + " 0.5"), 1);
}

TEST_F(cScreenTest, CompileFailuresNameTheVertexShaderFirst) {
    // init compiles 12 shaders; a screen shader compiles its vertex shader, then its fragment one.
    for (const auto& [nth, message] : {std::pair<int, const char*>{13, "Could not load vert shader"},
                                       std::pair<int, const char*>{14, "Could not load frag shader"}}) {
        // The option must be set before start-up, so the platform is stopped and started again.
        // The old journal goes in between, or its lines would add to the link count below.
        headless_options = "failcompile " + std::to_string(nth) + "\n";
        cShaderTest::TearDown();
        std::filesystem::remove(folder.path() + "/journal.txt");
        cShaderTest::SetUp();
        try {
            cShaderScreen screen(settings());
            FAIL() << nth;
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), message);
        }
        // All seven links are start-up's own: a failed compile ends the construction before
        // linking.
        EXPECT_TRUE(journalled("graphics.link_program").size() == 7u) << nth;
    }
}

}  // namespace
}  // namespace Ivra::test
