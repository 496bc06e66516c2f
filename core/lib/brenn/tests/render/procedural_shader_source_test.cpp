// The generated GLSL texts: the version line, the vertex program, the fragment normal's bump
// loop, the emission grid, the exported outputs and the template document's keys.
#include <gtest/gtest.h>

#include <map>

#include "dov_reader.h"
#include "render/procedural_shader_source.h"
#include "render/shader_test_support.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

using tChannel = cProceduralFragmentSource::Channel;

// Checks the GLSL text that the vertex and fragment generators return, by whole-text comparison or
// by searching for fragments. Each test first calls start() with a version, which has to come
// before graphics() and templates() are used, then builds a source and inspects its text. Many
// expected pieces are read from the template document itself, so those checks follow the document
// when its wording changes. Two tests edit a copy of the document to expose the generator's
// numbering and its handling of an absent key.
int occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class cSourceTest : public cShaderTest {
protected:
    // Each test starts the platform with the shading-language version it wants.
    void SetUp() override {}
    void start(const std::string& version) {
        // The version has to be in the options before the base SetUp() starts the platform, which
        // is why SetUp() above is empty.
        headless_options = "shadingversion \"" + version + "\"\n";
        cShaderTest::SetUp();
    }

    // Fixes texAmb as the ambient texture and varies the rest; a default channel means that the
    // source has no normal or emission texture.
    std::string unlit(const cShaderSet::ProceduralOptions& options, const tChannel& normal,
                      const tChannel& emission = {}, const cShaderSet::EmissionOptions& grid = {}) {
        return cProceduralFragmentSource(graphics(), templates(), {"texAmb"}, {"texAmb", 0}, {}, normal, emission,
                                         false, false, options, grid)
            .text();
    }
};

TEST_F(cSourceTest, VertexProgramWithoutFlagsHasOnlyTheTwoVaryingsTheirAssignmentsAndThePosition) {
    start("1.2");
    // Compares the whole text, so an added declaration or a changed space fails as well; it also
    // shows that 1.2 gets no version line.
    EXPECT_EQ(cProceduralVertexSource(graphics(), templates(), false, false, false).text(),
              "varying vec4 v_color;varying vec2 v_uv; void main() { "
              "v_uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;v_color = gl_Color; "
              "gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex; }");
}

class cVersionTest : public cSourceTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { start(GetParam()); }
    // Of the three parameters only "1.2" is older than 1.30.
    bool is_new() const { return std::string(GetParam()) != "1.2"; }
};

TEST_P(cVersionTest, NewVersionsGetTheVersionLineAndTheTwinTexts) {
    const std::string vertex = cProceduralVertexSource(graphics(), templates(), true, true, true).text();
    cShaderSet::ProceduralOptions options;
    options.export_normals = true;
    const std::string fragment = unlit(options, {"texNorm", 0});
    // The line stays at 130 for 4.60 too: the generator writes this one version for each newer
    // parameter.
    const std::string line = "#version 130\n";
    // A result of 0 means that the text begins with the line; GLSL allows only comments and white
    // space before it.
    EXPECT_EQ(vertex.rfind(line, 0) == 0, is_new());
    EXPECT_EQ(fragment.rfind(line, 0) == 0, is_new());
    // Together with the two prefix checks, a total of 2 leaves exactly one line in each text.
    EXPECT_EQ(occurrences(vertex + fragment, line), is_new() ? 2 : 0);
    for (const char* key : {"uvcolor", "normal", "tangent"}) {
        const cDovValue& defines = templates().at("frag").at("defines");
        const std::string plain = defines.at(key).to_string();
        const std::string twin = defines.at(std::string(key) + "_130").to_string();
        // Exactly one of the two wordings may appear: the _130 twin for new versions, the plain
        // one for 1.2.
        EXPECT_EQ(fragment.find(is_new() ? twin : plain) != std::string::npos, true) << key;
        EXPECT_EQ(fragment.find(is_new() ? plain : twin), std::string::npos) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, cVersionTest, ::testing::Values("1.2", "1.30", "4.60 Mesa 22.3.6"));

// A document whose bump element shows its four numbers.
TEST_F(cSourceTest, BumpLoopHasNineElementsWithOffsetsAndIndexesInOrder) {
    start("1.2");
    std::string document = read_file(BRENN_TEST_SHADERS);
    const std::size_t at = document.find("bump_loop_element");
    // Replaces the entry up to the end of its line, so the output shows the values put in for the
    // placeholders instead of GLSL.
    document.replace(at, document.find('\n', at) - at, "bump_loop_element \"[%X% %Y% %I%%J% %TEXTURE%.%COMPONENT%]\"");
    const cDovValue replaced = dov_parse_string(document);
    cShaderSet::ProceduralOptions options;
    options.export_normals = true;
    const std::string text =
        cProceduralFragmentSource(graphics(), replaced, {"texAmb"}, {"texAmb", 0}, {}, {"texH", 'a'}, {}, false,
                                  false, options, {})
            .text();
    // X runs fastest, and each index is its offset plus 2: offsets 1 and 0 give indexes 3 and 2,
    // shown as 32.
    EXPECT_NE(text.find("[-1 -1 11 texH.a]\n[0 -1 21 texH.a]\n[1 -1 31 texH.a]\n"
                        "[-1 0 12 texH.a]\n[0 0 22 texH.a]\n[1 0 32 texH.a]\n"
                        "[-1 1 13 texH.a]\n[0 1 23 texH.a]\n[1 1 33 texH.a]\n"),
              std::string::npos)
        << text;
    // Version 1.2 takes the plain texture_size text, not its _130 twin.
    EXPECT_NE(text.find(replaced.at("frag").at("get_fragment_normal").at("texture_size").to_string()),
              std::string::npos);
}

TEST_F(cSourceTest, EmissionGridSetsTheCountAndTheSubdividedSnippet) {
    start("1.30");
    const cDovValue& colour = templates().at("frag").at("finalcolor");
    cShaderSet::EmissionOptions grid;
    // The array length is the product of both sizes: 2 by 2 gives ivra_si_colors[4], and the
    // default grid below gives 1.
    grid.emission_size_x = grid.emission_size_y = 2;
    const std::string four = unlit({}, {}, {"texSi", 0}, grid);
    EXPECT_NE(four.find("ivra_si_colors[4]"), std::string::npos);
    // Only the first 20 characters are compared, after the tail placeholder is removed.
    EXPECT_NE(four.find(replace_all(colour.at("si_subdivided").to_string(), "%TAIL%", "").substr(0, 20)),
              std::string::npos);
    const std::string one = unlit({}, {}, {"texSi", 0});
    EXPECT_NE(one.find("ivra_si_colors[1]"), std::string::npos);
    const std::string none = unlit({}, {});
    EXPECT_EQ(none.find("ivra_si_colors"), std::string::npos);
    EXPECT_NE(none.find(colour.at("si_notexture").to_string()), std::string::npos);
}

TEST_F(cSourceTest, ExportedOutputsAreColourNormalAndPositionInThatOrder) {
    start("1.2");
    cShaderSet::ProceduralOptions options;
    options.export_normals = options.export_positions = true;
    // Without fog the expected statements follow one another directly and can be matched as one
    // run.
    options.fog = false;
    const std::string text = unlit(options, {});
    // Adding 1 and halving maps a normal component from -1..1 to 0..1, so 0 is stored as 0.5.
    EXPECT_NE(text.find("vec4 mainColorOut = v_color * finalColor;gl_FragData[0] = mainColorOut;"
                        "gl_FragData[1] = vec4((get_fragment_normal() + vec3(1.0))/2.0, 1.0);"
                        "gl_FragData[2] = vec4(v_pos.x, v_pos.y, v_pos.z, 1.0);"),
              std::string::npos)
        << text;
    const std::string lit =
        cProceduralFragmentSource(graphics(), templates(), {"texDiff"}, {}, {"texDiff", 0}, {}, {}, {}, {}, true,
                                  false, options, false, false)
            .text();
    // The discard precedes the writes, and outputs 1 and 2 are still written, as zeros.
    EXPECT_NE(lit.find("if( mainColorOut.a <= 0.0 ) discard;gl_FragData[0] = mainColorOut;"
                       "gl_FragData[1] = vec4(0.0);gl_FragData[2] = vec4(0.0);"),
              std::string::npos);
}

TEST_F(cSourceTest, CellShadingWritesRealsWithAPointAndClampsByVersion) {
    start("1.2");
    cShaderSet::ProceduralOptions options;
    options.cell_count = 4;
    options.cell_threshold = 1;
    // Captures by reference, so the later change of cell_threshold reaches the second build.
    const auto lit = [&] {
        return cProceduralFragmentSource(graphics(), templates(), {"texDiff"}, {}, {"texDiff", 0}, {}, {}, {}, {},
                                         false, false, options, true, true)
            .text();
    };
    const std::string soft = lit();
    EXPECT_NE(soft.find("int cells = 4;"), std::string::npos);
    // The threshold 1 must be printed as 1.0, since a bare 1 is an integer literal in GLSL.
    EXPECT_NE(soft.find("float cellThreshold = 1.0/2.0;"), std::string::npos);
    // Written as a comparison because clamp() has integer forms only from GLSL 1.30 on.
    EXPECT_NE(soft.find("if(cellId > cells-1) cellId = cells-1;"), std::string::npos);
    options.cell_threshold = 0;
    // With threshold 0 each cell has one flat brightness: of four cells, cell 0 gives 0.25 and
    // cell 3 gives 1.0.
    EXPECT_NE(lit().find("float cellBrightness = clamp( (float(cellId) + 1.0) / cellsF, 0.0, 1.0 );"),
              std::string::npos);
}

TEST_F(cSourceTest, TemplateDocumentHoldsEveryKeyAsTextAndAMissingKeyFailsTheBuild) {
    start("1.30");
    const std::map<std::string, std::vector<std::string>> keys = {
        {"defines",
         {"uvcolor_130", "uvcolor", "finalColor", "paint", "normal_130", "normal", "light", "tangent_130", "tangent",
          "texture", "si_multi", "si"}},
        {"get_fragment_normal",
         {"func", "body_notexture", "body_withcomponent", "body_default", "texture_size_130", "texture_size",
          "bump_loop_element"}},
        {"finalcolor",
         {"ambient", "ambient_use_ambient_light", "ambient_tail_component", "basic_tail_component", "paint",
          "paint_component", "paint_apply", "si", "si_c", "si_subdivided", "si_subdivided_c", "si_notexture",
          "si_apply"}}};
    std::size_t total = 0;
    for (const auto& [group, names] : keys) {
        // Equal sizes, with each listed name found below, mean that the group has no unlisted key.
        // The groups hold 12, 7 and 13 names, 32 in all.
        EXPECT_EQ(templates().at("frag").at(group).size(), names.size()) << group;
        for (const std::string& name : names) {
            EXPECT_TRUE(templates().at("frag").at(group).at(name).is_type(cDovValue::STRING)) << name;
            ++total;
        }
    }
    EXPECT_EQ(total, 32u);

    std::string document = read_file(BRENN_TEST_SHADERS);
    const std::size_t at = document.find("    si_apply");
    // Removes the whole line with its newline, so the rest of the document still parses.
    document.erase(at, document.find('\n', at) + 1 - at);
    cShaderSet set(graphics(), std::make_shared<const cDovValue>(dov_parse_string(document)));
    try {
        // Constructing the set is outside the try block: the absent key has to surface when a
        // program is built.
        set.build_unlit(0, false);
        FAIL() << "built without si_apply";
    } catch (const std::out_of_range& failure) {
        EXPECT_STREQ(failure.what(), "key does not exist");
    }
}

}  // namespace
}  // namespace Ivra::test
