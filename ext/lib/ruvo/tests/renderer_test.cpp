// The renderer base's passes, blending codes, light slots and material fading, and the mesh and
// vertex-buffer renderers' buffers, as the headless journal shows them.
#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "graphics/graphics_groups.h"
#include "render/renderer_mesh.h"
#include "render/shader_set.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Draws nothing of its own but a marker, with an opacity the test sets.
class cMarkerRenderer : public crRenderer {
public:
    using crRenderer::crRenderer;
    void draw_geometry() override {
        ++draws;
        // The id 99 stands out in the journal as "draw_vertex_buffer 99", which lets a test place
        // each draw among the other commands.
        graphics().vbos->draw(99);
    }
    // Read by the base during render(), so a test sets the field before calling it.
    float get_opacity() const override { return opacity; }
    void on_pre_render() override { ++pre; }
    void on_post_render() override { ++post; }

    float opacity = 1.0f;
    int draws = 0, pre = 0, post = 0;
};

// A light with no properties set counts as a point light in the passes below.
std::shared_ptr<cLight> point_light() { return std::make_shared<cLight>(); }
std::shared_ptr<cLight> spot_light() {
    auto light = std::make_shared<cLight>();
    // With 30 as first argument the light is drawn by the spot program; directional_light passes
    // 180 and falls under the directional one.
    light->set_properties(30, 1, 1, 0, 0, true);
    return light;
}
std::shared_ptr<cLight> directional_light() {
    auto light = std::make_shared<cLight>();
    light->set_properties(180, 0, 0, 0, 0, true);
    return light;
}
cLightList lights_of(std::vector<std::shared_ptr<cLight>> lights) {
    return std::make_shared<std::vector<std::shared_ptr<cLight>>>(std::move(lights));
}

class RendererPasses : public cRuvoTest {
protected:
    // Builds a set straight from program ids, with no shader sources. An id of -1 means there is
    // no program of that kind, and the pass it would serve is left out.
    std::shared_ptr<cShaderSet> programs(std::int16_t base, std::int16_t directional, std::int16_t point,
                                         std::int16_t spot) {
        return std::make_shared<cShaderSet>(graphics(), shaders().get_templates(),
                                            std::array<std::int16_t, 4>{base, directional, point, spot});
    }
    // The commands that make up a pass. since() returns them in journal order, not in the order
    // listed here, so comparing its result also checks the sequence.
    const std::vector<std::string> pass_commands{"set_blend_mode", "set_light", "use_program", "draw_vertex_buffer"};
};

TEST_F(RendererPasses, OpacityZeroDrawsNothingAndSkipsThePostHook) {
    cMarkerRenderer renderer(state(lights_of({point_light()})));
    renderer.opacity = 0;
    const auto before = mark();
    renderer.render();
    // The pre hook runs even at opacity 0; the renderer stops after it, before any pass and before
    // the post hook.
    EXPECT_EQ(renderer.pre, 1);
    EXPECT_EQ(renderer.post, 0);
    EXPECT_EQ(renderer.draws, 0);
    EXPECT_TRUE(since(before, pass_commands).empty());
}

// Default blending: the base pass mixes and fades by alpha, the light passes add and darken.
TEST_F(RendererPasses, HalfOpacityFadesTheBasePassByAlphaAndTheLightPassesByColour) {
    cMarkerRenderer renderer(state(lights_of({point_light()})));
    renderer.opacity = 0.5f;
    const auto before = mark();
    renderer.render();
    EXPECT_EQ(renderer.post, 1);
    const auto materials = since(before, {"set_material"});
    // One material per pass: the base first, then the light.
    ASSERT_EQ(materials.size(), 2u);
    const auto base = numbers(materials[0]), light = numbers(materials[1]);
    // Each colour is four numbers with alpha last, so colour 1 is read at index 4 and its alpha at
    // 7.
    for (int colour = 0; colour < 2; ++colour) {  // ambient and diffuse of "DIFFUSE": white
        EXPECT_DOUBLE_EQ(base[4 * colour], 1);
        EXPECT_DOUBLE_EQ(base[4 * colour + 3], 0.5);
        // The light pass adds to what is there, so it is faded by scaling the colour, 1 * 0.5 =
        // 0.5, while its alpha stays 1.
        EXPECT_DOUBLE_EQ(light[4 * colour], 0.5);
        EXPECT_DOUBLE_EQ(light[4 * colour + 3], 1);
    }
    // Default blending resolves to two codes, 2 for the mixing base pass and 3 for the adding
    // light pass.
    EXPECT_EQ(since(before, {"set_blend_mode"}), (std::vector<std::string>{"set_blend_mode 2", "set_blend_mode 3"}));
}

// At half opacity an additive pass darkens and any other fades by alpha: (colour, alpha) of the
// ambient colour on the base pass and the light pass.
TEST_F(RendererPasses, HalfOpacityFadesByTheWayEachBlendingModeBlends) {
    // Default blending is left out because its two passes blend differently; the test above covers
    // it. The modes here apply to both passes alike, so both columns of a row agree.
    const struct {
        std::int32_t mode;
        double base_colour, base_alpha, light_colour, light_alpha;
    } cases[] = {{BLENDING_ADDITIVE, 0.5, 1, 0.5, 1},
                 {BLENDING_MIX, 1, 0.5, 1, 0.5},
                 {BLENDING_NONE, 1, 0.5, 1, 0.5},
                 {BLENDING_SUBTRACTIVE, 1, 0.5, 1, 0.5}};
    for (const auto& c : cases) {
        cMarkerRenderer renderer(state(lights_of({point_light()}), c.mode));
        renderer.opacity = 0.5f;
        const auto before = mark();
        renderer.render();
        const auto materials = since(before, {"set_material"});
        ASSERT_EQ(materials.size(), 2u) << c.mode;
        EXPECT_DOUBLE_EQ(numbers(materials[0])[0], c.base_colour) << c.mode;
        EXPECT_DOUBLE_EQ(numbers(materials[0])[3], c.base_alpha) << c.mode;
        EXPECT_DOUBLE_EQ(numbers(materials[1])[0], c.light_colour) << c.mode;
        EXPECT_DOUBLE_EQ(numbers(materials[1])[3], c.light_alpha) << c.mode;
    }
}

// Point lights come first, each in slot 0 with the point program; the directional light has no
// program and is skipped.
TEST_F(RendererPasses, EachLightIsAPassOfItsKindsProgramInSlotZero) {
    // The lights are given out of order to show the grouping by kind. The -1 in the directional
    // place leaves that light without a pass.
    cMarkerRenderer renderer(
        state(lights_of({spot_light(), point_light(), directional_light(), point_light()}), BLENDING_DEFAULT,
              nullptr, programs(11, -1, 12, 13)));
    const auto before = mark();
    renderer.render();
    // One base pass, two point lights and one spot light.
    EXPECT_EQ(renderer.draws, 4);
    // The base pass, followed by the switch to the point program, which happens once for both
    // point lights.
    std::vector<std::string> wanted{"set_blend_mode 2", "use_program 11", "draw_vertex_buffer 99", "use_program 12"};
    // One entry per light pass: the empty ones are the point lights, which need no program change
    // of their own, and the last is the spot light.
    for (const char* program : {"", "", "use_program 13"}) {
        if (*program) wanted.push_back(program);
        wanted.insert(wanted.end(), {"set_light", "set_blend_mode 3", "draw_vertex_buffer 99"});
    }
    auto seen = since(before, pass_commands);
    for (auto& line : seen)
        if (line.rfind("set_light ", 0) == 0) {
            // The slot is checked here, then the line is cut down to its name, since the light's
            // other arguments are of no interest to the sequence compared below.
            EXPECT_EQ(numbers(line)[0], 0) << line;
            line = "set_light";
        }
    EXPECT_EQ(seen, wanted);
}

TEST_F(RendererPasses, WithoutABaseProgramTheFirstLightPassMixes) {
    // With no base pass to lay down the surface, the first light pass takes over the mixing code 2
    // and only the second adds with 3. Were both to add, the background would show through.
    cMarkerRenderer renderer(state(lights_of({point_light(), point_light()}), BLENDING_DEFAULT, nullptr,
                                   programs(-1, -1, 12, -1)));
    const auto before = mark();
    renderer.render();
    EXPECT_EQ(since(before, {"set_blend_mode"}), (std::vector<std::string>{"set_blend_mode 2", "set_blend_mode 3"}));
}

TEST_F(RendererPasses, ABlendingModeOutOfRangeIsLoggedAndPassesNoCode) {
    // The geometry is still drawn for these modes, but no blending code is sent. Only the value
    // equal to NUM_BLENDING_MODES is expected to log the assertion; 9 and -1 pass without it.
    for (std::int32_t mode : {std::int32_t(NUM_BLENDING_MODES), 9, -1}) {
        // A fresh capture for each mode, so a message logged for one is not counted for the next.
        cDovLogCapture log;
        cMarkerRenderer renderer(state(nullptr, mode));
        const auto before = mark();
        renderer.render();
        EXPECT_EQ(renderer.draws, 1);
        EXPECT_TRUE(since(before, {"set_blend_mode"}).empty());
        EXPECT_EQ(log.contains("ASSERT: invalid blending mode"), mode == NUM_BLENDING_MODES) << mode;
    }
    EXPECT_EQ(BLENDING_MODE_NAMES[BLENDING_SUBTRACTIVE], "Subtractive");
}

TEST_F(RendererPasses, ANullMaterialDrawsWithTheDiffusePresetAndNoSetWithTheLitSet) {
    // state() passes a null material and a null set; the defaults are filled in when the render
    // state is constructed, before a renderer sees it.
    const crRenderState made = state();
    EXPECT_EQ(made.material, cMaterial::get_named("DIFFUSE"));
    EXPECT_EQ(made.shader_set, shaders().get_basic_set());
    cMarkerRenderer renderer(made);
    EXPECT_EQ(renderer.get_material(), cMaterial::get_named("DIFFUSE"));
}

class RendererFixed : public cRuvoTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which brings the platform up.
        headless_options = "shaders false\n";
        cRuvoTest::SetUp();
    }
};

TEST_F(RendererFixed, TenLightsWithoutShadersFillTheEightSlotsForOneDraw) {
    std::vector<std::shared_ptr<cLight>> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(point_light());
    cMarkerRenderer renderer(state(lights_of(ten)));
    // Without shaders there is no set to choose programs from, so the lights share one draw
    // instead of getting a pass each.
    EXPECT_FALSE(renderer.get_shader_set());
    const auto before = mark();
    renderer.render();
    EXPECT_EQ(renderer.draws, 1);
    const auto lights = since(before, {"set_light"});
    // Lights nine and ten find no slot and are dropped.
    ASSERT_EQ(lights.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(numbers(lights[i])[0], i);
}

// Each draw sets all eight slots: after a draw with three lights, one with a single light (or
// none) switches the others off.
TEST_F(RendererFixed, SlotsWithoutALightOfTheDrawAreSwitchedOff) {
    // Leaves slots 0 to 2 switched on for the draws that follow.
    cMarkerRenderer(state(lights_of({point_light(), point_light(), point_light()}))).render();
    // The second pair is a null list, which must clear the slots just as a shorter list does.
    for (const auto& [count, list] : {std::pair{1u, lights_of({point_light()})}, std::pair{0u, cLightList()}}) {
        const auto before = mark();
        cMarkerRenderer(state(list)).render();
        const auto lights = since(before, {"set_light"});
        ASSERT_EQ(lights.size(), 8u) << count;
        for (unsigned i = 0; i < 8; ++i) {
            EXPECT_EQ(numbers(lights[i])[0], i) << count;
            // The last word of the line is the slot's on or off flag. With one light, slot 0 reads
            // true and slots 1 to 7 false.
            EXPECT_EQ(lights[i].substr(lights[i].rfind(' ') + 1), i < count ? "true" : "false") << lights[i];
        }
    }
}

// A cache of one triangle, or none.
std::shared_ptr<cGraphicsRenderCache> triangle_cache(int triangles = 1) {
    auto cache = std::make_shared<cGraphicsRenderCache>();
    // For zero, allocate is not called and the cache stays empty; the mesh renderer then makes no
    // buffer for it.
    if (triangles) cache->allocate(triangles, 3, false, false, false, false);
    return cache;
}

using MeshRenderer = cRuvoTest;

TEST_F(MeshRenderer, APoolIsTakenFromTheFrontAndRefilledAtTheBack) {
    // Made-up ids are enough here, as the test only follows how they move between the pool and the
    // renderer.
    auto pool = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{7, 9});
    crRendererMesh first(triangle_cache(), state(), pool);
    EXPECT_EQ(first.get_vertex_buffer(), 7);
    EXPECT_EQ(*pool, std::vector<std::int32_t>{9});
    // The old id goes to the back before the next is taken from the front: the pool goes from 9 to
    // 9, 7, then 9 is taken and 7 remains.
    first.refresh();
    EXPECT_EQ(first.get_vertex_buffer(), 9);
    EXPECT_EQ(*pool, std::vector<std::int32_t>{7});

    // With an empty pool a refresh takes its own id straight back.
    auto empty = std::make_shared<std::vector<std::int32_t>>();
    crRendererMesh second(triangle_cache(), state(), empty);
    const std::int32_t id = second.get_vertex_buffer();
    // An empty pool does not leave the renderer without a buffer; the constructor makes one.
    EXPECT_NE(id, -1);
    const auto before = mark();
    second.refresh();
    EXPECT_EQ(second.get_vertex_buffer(), id);
    EXPECT_TRUE(empty->empty());
    EXPECT_TRUE(since(before, {"free_vertex_buffer", "upload_vertex_buffer"}).empty());
    second.render();
    EXPECT_EQ(since(before, {"draw_vertex_buffer"}).size(), 2u);  // base and the default light
}

TEST_F(MeshRenderer, WithoutAPoolARefreshFreesAndUploadsAnew) {
    crRendererMesh renderer(triangle_cache(), state(), nullptr);
    const std::int32_t id = renderer.get_vertex_buffer();
    const auto before = mark();
    renderer.refresh();
    // The pool decides what becomes of the old buffer: with one its id is kept for reuse, without
    // one it is freed.
    EXPECT_EQ(since(before, {"free_vertex_buffer"}), std::vector<std::string>{"free_vertex_buffer " + std::to_string(id)});
    // Only a valid id is asked for, since the new buffer may get the number just freed.
    EXPECT_NE(renderer.get_vertex_buffer(), -1);
}

TEST_F(MeshRenderer, AnEmptyCacheFilledLaterIsDrawnFromTheCache) {
    auto cache = triangle_cache(0);
    crRendererMesh renderer(cache, state(), nullptr);
    // With nothing to upload the id stays -1, and rendering falls back to the cache.
    EXPECT_EQ(renderer.get_vertex_buffer(), -1);
    auto before = mark();
    renderer.render();
    EXPECT_TRUE(since(before, {"draw_cache", "draw_vertex_buffer"}).empty());
    // The renderer shares this cache, so the new triangles reach it without a refresh. No buffer
    // was made meanwhile, so both passes draw the cache itself.
    cache->allocate(2, 3, false, false, false, false);
    before = mark();
    renderer.render();
    EXPECT_EQ(since(before, {"draw_cache"}).size(), 2u);
}

TEST_F(MeshRenderer, AVertexBufferRendererOfNoBufferDrawsNothing) {
    // The id is used as given: -1 stands for no buffer and draws nothing, while 5 is drawn once in
    // the base pass and once in the light pass.
    crRendererVbo none(-1, state());
    crRendererVbo five(5, state());
    const auto before = mark();
    none.render();
    EXPECT_TRUE(since(before, {"draw_vertex_buffer"}).empty());
    five.render();
    EXPECT_EQ(since(before, {"draw_vertex_buffer"}).size(), 2u);
}

class MeshDisplayLists : public cRuvoTest {
protected:
    void SetUp() override {
        // Turning vertex buffers off makes the mesh renderer compile a display list instead.
        headless_options = "vertexbuffers false\n";
        cRuvoTest::SetUp();
    }
};

TEST_F(MeshDisplayLists, TheMaterialIsSetJustBeforeTheListIsCompiled) {
    // Ambient and diffuse are both pure red, so the journal line for this material starts with 1 0
    // 0 1. The render state keeps a pointer to it, so it must live as long as the renderer.
    const cMaterial red(cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), 0);
    const auto before = mark();
    crRendererMesh renderer(triangle_cache(), state(nullptr, BLENDING_DEFAULT, &red), nullptr);
    EXPECT_EQ(renderer.get_vertex_buffer(), -1);
    EXPECT_NE(renderer.get_display_list(), -1);
    // These calls come from the constructor, which compiles the list at once; nothing has been
    // rendered yet.
    const auto calls = since(before, {"set_material", "new_display_list", "begin_display_list", "draw_cache",
                                      "end_display_list"});
    ASSERT_GE(calls.size(), 2u);
    // rfind with position 0 tests for a prefix, so the numbers after the ambient colour are left
    // open.
    EXPECT_EQ(calls[0].rfind("set_material 1 0 0 1", 0), 0u) << calls[0];
    EXPECT_NE(calls[1].find("display_list"), std::string::npos) << calls[1];
    // A refresh frees the list and compiles another.
    const std::int32_t list = renderer.get_display_list();
    const auto refreshed = mark();
    renderer.refresh();
    EXPECT_EQ(since(refreshed, {"delete_display_list"}),
              std::vector<std::string>{"delete_display_list " + std::to_string(list)});
    EXPECT_NE(renderer.get_display_list(), -1);
}

class MeshImmediate : public cRuvoTest {
protected:
    void SetUp() override {
        // With both kinds of storage off, neither id is ever set and the geometry is sent again
        // for the base pass and for the light pass.
        headless_options = "vertexbuffers false\ndisplaylists false\n";
        cRuvoTest::SetUp();
    }
};

TEST_F(MeshImmediate, WithoutBuffersOrListsEveryPassDrawsTheCache) {
    crRendererMesh renderer(triangle_cache(), state(), nullptr);
    EXPECT_EQ(renderer.get_vertex_buffer(), -1);
    EXPECT_EQ(renderer.get_display_list(), -1);
    const auto before = mark();
    renderer.render();
    EXPECT_EQ(since(before, {"draw_cache"}).size(), 2u);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
