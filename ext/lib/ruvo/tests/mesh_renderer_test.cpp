// The mesh asset renderer: which meshes it draws under the activation flags, the uniforms it
// sets after binding, shader and textures from assets, and the requests it holds.
#include <gtest/gtest.h>

#include "asset/asset_mesh_renderer.h"
#include "asset/asset_shader.h"
#include "asset/asset_texture.h"
#include "dov_log_capture.h"
#include "mesh_asset_fixture.h"
#include "render/shader_set.h"

namespace Ivra::Ruvo::test {
namespace {

// Loads a model of three meshes before each test and keeps its buffer ids in mesh order, so a test
// can name the meshes it expects by position. What a renderer did is read back from the recorded
// graphics calls, taken from a mark set just before the render.
class AssetMeshRenderer : public cMeshAssetTest {
protected:
    // The base fixture has to run first, because the project and the folder come from it. The
    // model is requested and settled before its level 0 buffers are read. A count other than three
    // ends the test here, since the tests index ids[0] to ids[2].
    void SetUp() override {
        cMeshAssetTest::SetUp();
        model = std::static_pointer_cast<crAssetMesh>(project->add_file(hobbin, write_model("hull.pqm", 3)));
        model->add_request(1, 0);
        settle(*model);
        ids = model->get_lod(0).vbos;
        ASSERT_EQ(ids.size(), 3u);
    }
    // The buffers one render draws, base pass only.
    std::vector<int> drawn(crRenderer& renderer) {
        // Marking first limits the result to the calls of this one render. The first number of
        // each logged draw is taken as the buffer id, and the order of the calls is kept.
        const auto before = mark();
        renderer.render();
        std::vector<int> found;
        for (const auto& line : since(before, {"draw_vertex_buffer"}))
            found.push_back(static_cast<int>(numbers(line).at(0)));
        return found;
    }
    // No shader asset and no shader set is given, so the renderer has to fall back on the render
    // state.
    std::unique_ptr<crAssetMeshRenderer> plain() {
        return std::make_unique<crAssetMeshRenderer>(model, state(nullptr), 2, 1);
    }

    std::shared_ptr<crAssetMesh> model;
    std::vector<std::int32_t> ids;
};

// Follows the flags from unset, where all three meshes draw, through growth by a single set, to a
// full write.
TEST_F(AssetMeshRenderer, ActivationFlagsHideMeshesOnceGrown) {
    auto renderer = plain();
    EXPECT_EQ(drawn(*renderer), (std::vector<int>{ids[0], ids[1], ids[2]}));
    EXPECT_TRUE(renderer->get_activation(0));
    renderer->set_activation(0, true);  // grows the flags: the others are hidden
    EXPECT_EQ(drawn(*renderer), (std::vector<int>{ids[0]}));
    EXPECT_FALSE(renderer->get_activation(1));
    // An index beyond the three grown flags still reads as active, unlike index 1, which growing
    // has hidden.
    EXPECT_TRUE(renderer->get_activation(10));
    renderer->set_activation(10, false);  // past the meshes: nothing
    // Only the first three of the five entries are overwritten, with true, false, false. The last
    // two keep the values they came with.
    std::vector<bool> out{false, true, true, true, true};
    renderer->read_activations(out);
    EXPECT_EQ(out, (std::vector<bool>{true, false, false, true, true}));
    renderer->write_activations({false, true, true});
    EXPECT_EQ(drawn(*renderer), (std::vector<int>{ids[1], ids[2]}));
    // An empty vector is grown to the mesh count by the read, so the caller need not size it.
    out.clear();
    renderer->read_activations(out);
    EXPECT_EQ(out, (std::vector<bool>{false, true, true}));
}

// One value for three meshes is refused, but the flags have already grown to three false ones. The
// true that was passed is not applied, so nothing draws afterwards.
TEST_F(AssetMeshRenderer, WritingActivationsOfTheWrongLengthWarnsAfterGrowing) {
    auto renderer = plain();
    cDovLogCapture log;
    renderer->write_activations({true});
    EXPECT_TRUE(log.contains("WARNING: Could not write activations - array size mismatch"));
    EXPECT_TRUE(drawn(*renderer).empty());
    std::vector<bool> out;
    renderer->read_activations(out);
    EXPECT_EQ(out, (std::vector<bool>{false, false, false}));
}

// The names are set as zeta, then alpha, and must go out as alpha, then zeta. The colour, the
// float array and the colour array follow, each after a lookup of its own location.
TEST_F(AssetMeshRenderer, WithoutAShaderAssetUniformsGoToTheStateProgramInMapOrder) {
    auto renderer = plain();
    const std::int32_t program = state().shader_set->get_program(0);
    // Without this check the comparison below could pass with -1 on both sides.
    ASSERT_NE(program, -1);
    EXPECT_EQ(renderer->get_program(0), program);
    EXPECT_EQ(renderer->get_shader_set(), state().shader_set);
    renderer->set_uniform("zeta", 0.5f);
    renderer->set_uniform("alpha", 2.0f);
    renderer->set_uniform("tint", cColor(1, 0, 0, 1));
    renderer->set_uniform("weights", std::vector<float>{1, 2, 3});
    renderer->set_uniform("palette", std::vector<cColor>{cColor(0, 0, 1, 1), cColor(0, 1, 0, 1)});
    // The mark comes after the uniforms are set, so only what the render itself sends is examined.
    const auto before = mark();
    renderer->render();
    std::vector<std::string> seen;
    for (const auto& line : since(before, {"get_uniform_location", "set_uniform_float", "set_uniform_color",
                                           "set_uniform_array", "set_uniform_array_ex"}))
        seen.push_back(line.substr(0, line.find(' ')));
    const std::vector<std::string> expected{
        "get_uniform_location", "set_uniform_float", "get_uniform_location", "set_uniform_float",
        "get_uniform_location", "set_uniform_color", "get_uniform_location", "set_uniform_array",
        "get_uniform_location", "set_uniform_array_ex"};
    EXPECT_EQ(seen, expected);
    // The sequence above holds call names alone. The lookups also carry the uniform's name, which
    // is what proves the order of the two floats.
    const auto asked = since(before, {"get_uniform_location"});
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0], "get_uniform_location " + std::to_string(program) + " \"alpha\"");
    EXPECT_EQ(asked[1], "get_uniform_location " + std::to_string(program) + " \"zeta\"");
    // The second number logged is the element count, 3 for the weights {1, 2, 3}.
    EXPECT_EQ(numbers(since(before, {"set_uniform_array"}).at(0)).at(1), 3);
}

// Adds a shader and a texture asset, both active before the test starts, for renderers that take
// their resources from assets and hold requests on them.
class AssetMeshRendererAssets : public AssetMeshRenderer {
protected:
    void SetUp() override {
        AssetMeshRenderer::SetUp();
        shader = std::static_pointer_cast<cAssetShader>(
            project->add_file(hobbin, folder.write("lit.prog", "Low { auto { type unlit flags x } }")));
        texture = std::static_pointer_cast<cAssetTexture>(
            project->add_file(hobbin, write_png("paint.png", cBitmap(2, 2, cColor(1, 0, 0, 1)))));
        for (const auto& asset : std::vector<std::shared_ptr<cAsset>>{shader, texture}) {
            asset->add_request(1, 0);
            // An asset may need several updates to become active. Waiting for the loader after
            // each one keeps the result independent of thread timing, and the limit of ten turns a
            // stuck load into a failure instead of a hang.
            for (int frame = 0; frame < 10 && asset->get_state() != HRS_ACTIVE; ++frame) {
                assets().update(0.0f);
                asset->wait_for_loader();
            }
            ASSERT_EQ(asset->get_state(), HRS_ACTIVE);
        }
    }
    // The shader's programs go before graphics does.
    void TearDown() override {
        shader.reset();
        texture.reset();
        AssetMeshRenderer::TearDown();
    }
    // The order is model, shader, texture, and the tests index the result by it.
    std::vector<int> requests() const {
        return {model->get_request_count(), shader->get_request_count(), texture->get_request_count()};
    }

    std::shared_ptr<cAssetShader> shader;
    std::shared_ptr<cAssetTexture> texture;
};

TEST_F(AssetMeshRendererAssets, ShaderAndTexturesComeFromAssetsAndEveryRequestIsReleased) {
    cDovLogCapture log;
    // SetUp already holds requests of its own, so the counts are compared with this baseline and
    // not with zero.
    const auto held = requests();
    {
        // The second texture is null. It is reported by its index, 1, and left out, so the
        // renderer ends up with one texture.
        crAssetMeshRenderer renderer(*hobbin, model, nullptr, shader, {texture, nullptr}, 3, 2, 3, 1);
        EXPECT_TRUE(log.contains("ASSERT: Textures #1 not valid in resourceModelRenderer"));
        EXPECT_EQ(requests(), (std::vector<int>{held[0] + 1, held[1] + 1, held[2] + 1}));
        EXPECT_EQ(renderer.get_shader_set(), shader->get_shader_set(3));
        EXPECT_EQ(renderer.get_program(0), shader->get_program_handle(0, 3));
        ASSERT_EQ(renderer.get_texture_count(), 1u);
        EXPECT_EQ(renderer.get_texture(0), texture->get_handle(3));
        const auto before = mark();
        EXPECT_EQ(drawn(renderer).size(), 3u);
        EXPECT_EQ(since(before, {"bind_texture"}).at(0),
                  "bind_texture " + std::to_string(texture->get_handle(3)) + " 0");
        // Changing the details must leave the totals as they are: one request per asset, neither
        // added to nor lost.
        renderer.set_details(0, 0, 0);
        EXPECT_EQ(requests(), (std::vector<int>{held[0] + 1, held[1] + 1, held[2] + 1}));
    }
    // The block above ended the renderer's life, and its destructor has to give back what the
    // constructor requested.
    EXPECT_EQ(requests(), held);
}

TEST_F(AssetMeshRendererAssets, AnEmptyModelOrShaderIsReportedAndNeitherRequestedNorUsed) {
    cDovLogCapture log;
    const auto held = requests();
    {
        // Model and shader are both missing while the texture is valid, so only the texture's
        // count may rise.
        crAssetMeshRenderer renderer(*hobbin, nullptr, nullptr, nullptr, {texture}, 3, 2, 3, 1);
        EXPECT_TRUE(log.contains("ASSERT: Model not valid in resourceModelRenderer"));
        EXPECT_TRUE(log.contains("ASSERT: Shader not valid in resourceModelRenderer"));
        EXPECT_EQ(requests(), (std::vector<int>{held[0], held[1], held[2] + 1}));
        EXPECT_EQ(renderer.get_shader_set(), state().shader_set);  // the render state's set
        EXPECT_TRUE(drawn(renderer).empty());
        // With no model there are no meshes to flag or request, and both calls simply have to
        // return.
        renderer.set_activation(0, false);
        renderer.set_details(1, 1, 1);
    }
    EXPECT_EQ(requests(), held);
}

}  // namespace
}  // namespace Ivra::Ruvo::test
