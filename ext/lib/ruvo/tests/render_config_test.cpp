// RenderConfig: its constructor overloads and their refusals, resolution into a render state,
// its binary form and text.
#include <gtest/gtest.h>

#include <sstream>

#include "script/quen_var_render_config.h"
#include "script_library_fixture.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"

namespace Ivra::Ruvo::test {
namespace {

// Runs short script expressions through a script context and checks the render configurations they
// build, then works on configurations directly from C++ to resolve and store them. SetUp gives the
// scripts the names tex, tex2 and none, which the expressions rely on. made() is the route for
// expressions that succeed: it evaluates one and hands back a copy to compare field by field.
// Refusals go through run(), whose text carries the exception's name and message.
class RenderConfigScript : public cScriptLibraryTest {
protected:
    void SetUp() override {
        cScriptLibraryTest::SetUp();
        add("tex", named<cQuenVarTexture>("a"));
        add("tex2", named<cQuenVarTexture>("bb"));
        // An array with no elements, so it passes as a texture list that yields no ids.
        add("none", cQuenVarArray::init_from_value(*context, {}));
    }
    // The configuration a script expression makes.
    crQuenSerializeableRenderConfig made(const std::string& expression) {
        const tQuenVarPtr value = context->execute_string("return " + expression + ";", nullptr, quen_type_wildcard);
        EXPECT_EQ(value->get_type_name(), "RenderConfig");
        // The configuration is copied out before value, the local handle to the script's result,
        // is released.
        return *static_cast<cQuenVarRenderConfig&>(*value).get_value(*context);
    }
};

TEST_F(RenderConfigScript, OverloadsAreChosenByTheirParameterTypes) {
    const crQuenSerializeableRenderConfig three = made("RenderConfig(tex, graphics.lit, \"GOLD\", \"Additive\")");
    EXPECT_EQ(three.texture_ids, std::vector<std::string>{"a"});
    EXPECT_EQ(three.shader_id, "_lit");
    // get_named returns a pointer, so both sides are compared as materials by content, not by
    // address.
    EXPECT_TRUE(three.material == *cMaterial::get_named("GOLD"));
    EXPECT_EQ(three.blending, BLENDING_ADDITIVE);

    const crQuenSerializeableRenderConfig eleven = made("RenderConfig((tex, tex2), graphics.unlit)");
    // The order of the script's list is kept. The extra parentheses stop the macro from splitting
    // the braces at their comma.
    EXPECT_EQ(eleven.texture_ids, (std::vector<std::string>{"a", "bb"}));
    EXPECT_EQ(eleven.shader_id, "_unlit");
    // A material or blending left out of the call keeps what a default-constructed configuration
    // has.
    EXPECT_TRUE(eleven.material == crQuenSerializeableRenderConfig().material);
    EXPECT_EQ(eleven.blending, BLENDING_DEFAULT);

    // Material names match whatever their case, unlike blending names: "additive" is refused in
    // the next test.
    EXPECT_TRUE(made("RenderConfig(tex, graphics.lit, \"gold\")").material == *cMaterial::get_named("GOLD"));
    EXPECT_TRUE(made("RenderConfig(none, graphics.lit, Material(\"RUBY\"), \"Mix\")").material ==
                *cMaterial::get_named("RUBY"));
    EXPECT_TRUE(made("RenderConfig()") == crQuenSerializeableRenderConfig());
    EXPECT_TRUE(made("RenderConfig(none)").texture_ids.empty());
    EXPECT_TRUE(made("RenderConfig(RenderConfig(tex))") == made("RenderConfig(tex)"));
    EXPECT_EQ(run("return RenderConfig(tex);"), "RenderConfig (RENDER CONFIG)");
}

TEST_F(RenderConfigScript, BadPartsAreRefusedInStepOrder) {
    const std::string bad = "ERROR ExceptionBadInitialization: ";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"RenderConfig(tex, graphics.lit, \"GOLD\", \"additive\")", "Could not get blending mode from string additive"},
        {"RenderConfig((tex, 3), graphics.lit)", "Found a non texture variable in the supplied texture list Integer"},
        {"RenderConfig(tex, graphics.lit, \"TIN\", \"none\")", "Could not get material from string TIN"},
        {"RenderConfig((3, tex), graphics.lit, \"GOLD\", \"none\")",
         "Found a non texture variable in the supplied texture list Integer"},
    };
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        // Only the start is compared, so text after the message does not matter. A shorter result
        // makes substr return what there is and the comparison fails without throwing.
        EXPECT_EQ(run("return " + code + ";").substr(0, bad.size() + message.size()), bad + message);
    }
}

TEST_F(RenderConfigScript, ResolvesBuiltInShadersByLowerCasedKeyAndTexturesByHandle) {
    crQuenSerializeableRenderConfig config;
    // Keys are matched after lower-casing, so "_LIT" finds the lit set. An empty id and an unknown
    // one both fall back to the basic set.
    const std::vector<std::pair<std::string, std::shared_ptr<cShaderSet>>> cases{
        {"", shaders().get_basic_set()},          {"_LIT", shaders().get_basic_set()},
        {"_Unlit", shaders().get_unlit_set()},     {"_progressbar", shaders().get_masked_fade_set()},
        {"_SpriteRecolorBlue", shaders().get_recolor_set()}, {"no.such.shader", shaders().get_basic_set()},
    };
    for (const auto& [id, set] : cases) {
        SCOPED_TRACE(id);
        config.shader_id = id;
        const crRenderState state = config.make_render_state(*context);
        EXPECT_EQ(state.shader_set, set);
        // The state points at the configuration's own material, so the configuration must outlive
        // the state made from it.
        EXPECT_EQ(state.material, &config.material);
        // No texture ids: the single handle 0; an empty scene stack: no lights.
        ASSERT_EQ(state.textures.size(), 1u);
        EXPECT_EQ(state.textures[0], 0);
        EXPECT_TRUE(!state.lights || state.lights->empty());
    }
    // Neither name belongs to a loaded texture. The result still has one handle per id, with -1
    // marking a failed lookup.
    config.texture_ids = {"missing", "also.missing"};
    const crRenderState state = config.make_render_state(*context);
    ASSERT_EQ(state.textures.size(), 2u);
    EXPECT_EQ(state.textures[1], -1);
}

TEST_F(RenderConfigScript, ResolvingWithoutTheSceneManagerIsRefused) {
    cQuenContextStated bare;
    // The asset manager is registered, so the refusal can only come from the scene manager's
    // absence.
    bare.add_module_ref(cApiAssetManager::get_tag(), &assets());
    try {
        crQuenSerializeableRenderConfig().make_render_state(bare);
        FAIL() << "resolved without a scene manager";
    } catch (const exQuenModuleNotFound& error) {
        // The message is searched for rather than compared whole, which leaves room for text
        // around it.
        EXPECT_NE(std::string(error.what()).find(
                      "Cannot lookup resource variable targets when required module isn't registered with Quen"),
                  std::string::npos);
    }
}

TEST_F(RenderConfigScript, BinaryFormRoundTripsAndABadPayloadChangesNothing) {
    auto value = std::make_shared<cQuenVarRenderConfig>(*context, -1, VF_MUTABLE, tQuenConstraints());
    // A reference into the value, so the edits below are what serialize writes.
    crQuenSerializeableRenderConfig& config = *value->get_value(*context);
    config.shader_id = "_unlit";
    config.texture_ids = {"a", "bb"};
    config.blending = BLENDING_SUBTRACTIVE;
    std::ostringstream out;
    value->serialize(*context, out);
    const std::string bytes = out.str();
    // 4 + 6, the count in 8, 4 + 1 and 4 + 2, the material, the blending in 4.
    ASSERT_EQ(bytes.size(), 53u);
    // Offset 10 is the 4-byte length plus the 6 characters of "_unlit"; the count 2 is stored low
    // byte first. The explicit length 8 keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(bytes.substr(10, 8), std::string("\x02\0\0\0\0\0\0\0", 8));
    // The fields before the material take 10 + 8 + 5 + 6 = 29 bytes and the blending starts at 53
    // - 4 = 49, which leaves 20 for the material.
    EXPECT_EQ(bytes.substr(49), std::string("\x04\0\0\0", 4));

    auto other = std::make_shared<cQuenVarRenderConfig>(*context, -1, VF_MUTABLE, tQuenConstraints());
    // Three ids that are not in the payload, so a read that appended to the list instead of
    // replacing it would fail the comparison.
    other->get_value(*context)->texture_ids = {"x", "y", "z"};
    std::istringstream in(bytes);
    other->deserialize(*context, in);
    EXPECT_TRUE(*other->get_value(*context) == config);
    EXPECT_TRUE(other->equals(value));

    // Short at each field, and a count far past what follows: refused, the value kept.
    std::string huge = bytes;
    huge.replace(10, 8, std::string("\xff\xff\xff\xff\xff\xff\xff\x7f", 8));
    // The cuts fall in the shader id's length (3), the texture count (12, within 10 to 18), the
    // material (30, within 29 to 49) and the blending (51).
    for (const std::string& payload : {bytes.substr(0, 3), bytes.substr(0, 12), bytes.substr(0, 30),
                                       bytes.substr(0, 51), huge}) {
        std::istringstream bad(payload);
        auto kept = std::make_shared<cQuenVarRenderConfig>(*context, -1, VF_MUTABLE, tQuenConstraints());
        kept->get_value(*context)->shader_id = "kept";
        EXPECT_THROW(kept->deserialize(*context, bad), exQuenDeserializeParse) << payload.size();
        // The cuts at 30 and 51 come after the shader id and both textures, so a reader that
        // filled the value as it went would have overwritten "kept" by then.
        EXPECT_EQ(kept->get_value(*context)->shader_id, "kept");
        EXPECT_TRUE(kept->get_value(*context)->texture_ids.empty());
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
