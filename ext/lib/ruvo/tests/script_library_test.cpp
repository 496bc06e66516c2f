// The 3D script library in a context: what it registers with and without the primitive
// registry, the primitive drawing functions' shapes and refusals, and the Mesh operators.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "asset/asset_mesh.h"
#include "asset/quen_var_mesh.h"
#include "mesh/mesh_collection.h"
#include "mesh/mesh_shapes.h"
#include "script_library_fixture.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"

namespace Ivra::Ruvo::test {
namespace {

// The dotted names of the 24 drawing functions, each overload once.
const std::vector<std::string> lib_test_calls{
    "graphics.quad(t, rc)",           "graphics.cube(t, rc)",         "graphics.cube_shell(t, rc)",
    "graphics.disc(t, rc)",           "graphics.sphere(t, rc)",       "graphics.sphere_shell(t, rc)",
    "graphics.cylinder(t, rc)",       "graphics.cylinder_shell(t, rc)", "graphics.tube(t, rc)",
    "graphics.tube_shell(t, rc)",     "graphics.capsule(t, rc, 1.5)", "graphics.capsule(t, rc, 1)",
    "graphics.capsule_shell(t, rc, 1.5)", "graphics.capsule_shell(t, rc, 1)", "graphics.spine(t, rc, 1.5, 4)",
    "graphics.spine(t, rc, 1, 4)",    "graphics.spine_shell(t, rc, 1.5, 4)", "graphics.spine_shell(t, rc, 1, 4)",
    "graphics.torus(t, rc, 0.5)",     "graphics.torus(t, rc, 1)",     "graphics.torus_shell(t, rc, 0.5)",
    "graphics.torus_shell(t, rc, 1)", "graphics.mesh(t, rc, m)",      "graphics.mesh(t, rc, m, u)"};

// Leaves t, rc, u and m defined in the context, the names that the calls in lib_test_calls use as
// arguments.
class ScriptLibrary : public cScriptLibraryTest {
protected:
    // The base SetUp has to come first: it registers the library into the context that m is added
    // to and that the declarations run in.
    void SetUp() override {
        cScriptLibraryTest::SetUp();
        // m is mutable, so a script may assign to it. Values from named() carry VF_NONE and are
        // refused as the left side of an assignment.
        add("m", std::make_shared<cQuenVarMesh>(*context, -1, VF_MUTABLE, tQuenConstraints()));
        // Variables declared in one run stay in the context for later runs, which is how the tests
        // can use t, rc and u without declaring them. The closing return gives a result to
        // compare, so a failed declaration shows here and not in a later test body.
        EXPECT_EQ(run("Transform3D t = Transform3D(0, 0, 0); RenderConfig rc; Dictionary u; return 0;"),
                  "Integer 0");
    }
    // Transforms pushed and popped so far.
    std::size_t pushes() { return journalled("graphics.push").size(); }
    // Both counts run over the whole journal, so comparing them after several runs also shows a
    // push left open by an earlier one.
    std::size_t pops() { return journalled("graphics.pop").size(); }
};

// The same context and script variables, but with the primitive registry never added to the
// engine.
class ScriptLibraryWithoutRegistry : public ScriptLibrary {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, because add_services reads it to decide whether to
        // add the registry.
        with_registry = false;
        ScriptLibrary::SetUp();
    }
};

TEST_F(ScriptLibrary, RegistersTypesConstantsAndEveryDrawingOverload) {
    EXPECT_EQ(run("return graphics.lit;"), "Shader _lit");
    EXPECT_EQ(run("return graphics.unlit;"), "Shader _unlit");
    EXPECT_EQ(run("return graphics.uniformSIKey;"), "String ivra_si_colors");
    EXPECT_EQ(run("return graphics.uniformPaintKey;"), "String _unlit");
    // rfind with position 0 can match only at the very start, so this asks whether the result
    // begins with ERROR.
    EXPECT_EQ(run("return RenderConfig(tex);").rfind("ERROR", 0), 0u);
    // Each overload runs alone, so a failure names its call. The trailing return gives Integer 1
    // only if the drawing call went through.
    for (const std::string& call : lib_test_calls)
        EXPECT_EQ(run(call + "; return 1;"), "Integer 1") << call;
    // The context already holds the library from SetUp, so a second registration has to throw.
    // FAIL is reached only if it does not, and an exception of another type escapes the handler
    // and fails the test too.
    try {
        register_script_library(*context, *application, *hobbin);
        FAIL() << "registered twice";
    } catch (const exQuenContextDuplicate& error) {
        // Only the start of the message is compared; the type id that follows it is left open.
        EXPECT_NE(std::string(error.what()).find("Duplicate Variable TypeId "), std::string::npos);
    }
}

TEST_F(ScriptLibraryWithoutRegistry, HasTypesOperatorsAndConstantsButNoDrawing) {
    EXPECT_EQ(run("return graphics.uniformPaintKey;"), "String _unlit");
    // Declares a second Mesh from m and compares them, so construction, copying and the ==
    // operator work with no registry present.
    EXPECT_EQ(run("Mesh a = m; return a == m;"), "Boolean 1");
    EXPECT_EQ(run("return RenderConfig();"), "RenderConfig (RENDER CONFIG)");
    // The same list that must succeed with the registry must fail without it, overload by
    // overload.
    for (const std::string& call : lib_test_calls)
        EXPECT_EQ(run(call + "; return 1;").rfind("ERROR", 0), 0u) << call;
}

TEST_F(ScriptLibrary, DrawsPrimitivesFromSharedRegistryEntries) {
    // The Real size 2.0 is stored under first index 3 and the detail 7 under second index 7. The
    // ASSERTs check both lengths before anything is indexed.
    EXPECT_EQ(run("graphics.spine(t, rc, 2.0, 7); return 1;"), "Integer 1");
    ASSERT_GT(registry().spines().size(), 3u);
    ASSERT_GT(registry().spines()[3].size(), 7u);
    EXPECT_EQ(registry().spines()[3][7].size(), 1u);

    // The Integer 2 and the Real 2.0 go through different overloads but must reach the same entry,
    // so two draws leave one primitive there and not two.
    EXPECT_EQ(run("graphics.capsule(t, rc, 2); graphics.capsule(t, rc, 2.0); return 1;"), "Integer 1");
    EXPECT_EQ(registry().capsules().at(16).at(24).size(), 1u);
    // The empty scene stack lends no light: one base pass per shape; the stack is balanced.
    commands();
    EXPECT_EQ(run("graphics.sphere(t, rc); return 1;"), "Integer 1");
    // The bare call before the draw discards the lines gathered so far, so these come from the
    // sphere alone.
    const auto drawn = commands();
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                            [](const std::string& line) { return line.rfind("graphics.draw_vertex_buffer", 0) == 0; }),
              1);
    // Without this check the balance below would also hold if nothing had been pushed at all, 0
    // against 0.
    EXPECT_GT(pushes(), 0u);
    EXPECT_EQ(pushes(), pops());
}

TEST_F(ScriptLibrary, RefusesDetailsOutOfRangeAndSizesThatAreNotFinite) {
    const std::string bad = "ERROR ExceptionInvalidFunctionParamType: Recieved cQuenVar type ";
    // Details are tried one step outside each end, 257 and -1, and sizes as not-a-number and both
    // infinities. Parameters count from 0, so in spine(t, rc, size, detail) the size is parameter
    // 2 and the detail parameter 3.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"graphics.spine(t, rc, 1.0, 257)", "Integer when type Integer from 0 to 256 was expected as parameter 3"},
        {"graphics.spine_shell(t, rc, 1, -1)", "Integer when type Integer from 0 to 256 was expected as parameter 3"},
        {"graphics.capsule(t, rc, 0.0 / 0.0)", "Real when type finite Real was expected as parameter 2"},
        {"graphics.torus(t, rc, 1.0 / 0.0)", "Real when type finite Real was expected as parameter 2"},
        {"graphics.spine(t, rc, -1.0 / 0.0, 4)", "Real when type finite Real was expected as parameter 2"},
    };
    for (const auto& [call, message] : cases) {
        SCOPED_TRACE(call);
        // Compares only as many characters as the expected text has, since the error may go on
        // after it.
        EXPECT_EQ(run(call + ";").substr(0, bad.size() + message.size()), bad + message);
    }
    // Both ends of the range, 256 and 0, are themselves accepted.
    EXPECT_EQ(run("graphics.spine(t, rc, 1.0, 256); graphics.spine(t, rc, 1.0, 0); return 1;"), "Integer 1");
    // The refusal has to come before the registry is asked for a shape, or a NaN or infinite size
    // would leave an entry behind. Spines are not checked, because the two accepted calls use
    // them.
    EXPECT_TRUE(registry().capsules().empty());
    EXPECT_TRUE(registry().tori().empty());
}

TEST_F(ScriptLibrary, MeshOperatorsCompareByExactIdAndAssignInPlace) {
    // The first two ids differ only in the case of one letter, which is enough to make the meshes
    // unequal.
    add("ship_a", named<cQuenVarMesh>("fx.Ship"));
    add("ship_b", named<cQuenVarMesh>("fx.ship"));
    add("ship_c", named<cQuenVarMesh>("fx.ship_c"));
    EXPECT_EQ(run("return ship_a == ship_b;"), "Boolean 0");
    EXPECT_EQ(run("return ship_a != ship_b;"), "Boolean 1");
    // The assignment yields its left operand, so id() on the parenthesised expression already
    // reads the new id.
    EXPECT_EQ(run("return (m = ship_b).id();"), "String r:fx.ship");
    EXPECT_EQ(run("return m == ship_b;"), "Boolean 1");
    // Assigning copies the id into m and leaves the right operand as it was.
    EXPECT_EQ(run("return ship_b.id();"), "String r:fx.ship");
    // The binding refuses an immutable left operand before the body runs.
    const std::string refused = "ERROR ExceptionInvalidFunctionParamType: Recieved cQuenVar type Mesh when type "
                                "mutable Mesh was expected as parameter 0";
    EXPECT_EQ(run("ship_c = ship_b;").substr(0, refused.size()), refused);
    // The refused assignment must not have changed ship_c on the way.
    EXPECT_EQ(run("return ship_c.id();"), "String r:fx.ship_c");
}

TEST_F(ScriptLibrary, MeshWithAnEmptyIdLooksNothingUpAndANonMeshIdIsRefused) {
    // Discards the lines from SetUp, so the emptiness check below sees only what the two mesh
    // calls send.
    commands();
    EXPECT_EQ(run("graphics.mesh(t, rc, m); graphics.mesh(t, rc, m, u); return 1;"), "Integer 1");
    EXPECT_TRUE(commands().empty());
    // This id is not empty but names no mesh asset, so it is refused, where the empty id of m is
    // quietly skipped.
    add("other", named<cQuenVarMesh>("no.such.mesh"));
    const std::string message = "ERROR ExceptionInvalidFunctionParamType: Recieved cQuenVar type Mesh(Asset) "
                                "pointing at non mesh asset id when type Mesh(Asset) was expected as parameter 2";
    EXPECT_EQ(run("graphics.mesh(t, rc, other);").substr(0, message.size()), message);
    EXPECT_EQ(pushes(), pops());
}

TEST_F(ScriptLibrary, RefusesUniformsOfOtherKindsWithTheStackBalanced) {
    // The file has no content: the test needs an id that resolves to a mesh asset, not geometry to
    // draw.
    const auto asset = project->add_file(hobbin, folder.write("fx/ship.pqm", ""));
    add("ship", asset->create_script_variable());
    // An empty Array has no element to tell its kind, so it must be refused like an Array of a
    // wrong kind.
    add("none", cQuenVarArray::init_from_value(*context, {}));
    const std::string head = "ERROR ExceptionInvalidFunctionParamType: Recieved cQuenVar type ";
    const std::string tail = " when type Dictionary<Real, Color, Array<exclusively one of the preceeding types> > "
                             "was expected as parameter 3";
    // Each pair gives the dictionary entries and the type that the error must name. Integers are
    // refused, alone or in an Array, and so is an Array mixing Real and Color. In the last row the
    // valid "a" does not save the call from the bad "b".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\"a\": 1", "Integer"},
        {"\"a\": \"text\"", "String"},
        {"\"a\": none", "Array"},
        {"\"a\": (1.0, Color(1.0, 0.0, 0.0, 1.0))", "Array"},
        {"\"a\": (1, 2)", "Array"},
        {"\"a\": 1.0, \"b\": (Color(1.0, 0.0, 0.0, 1.0), 2.0)", "Array"},
    };
    for (const auto& [entries, type] : cases) {
        SCOPED_TRACE(entries);
        EXPECT_EQ(run("graphics.mesh(t, rc, ship, Dictionary { " + entries + " });").substr(0, head.size() + type.size() +
                                                                                              tail.size()),
                  head + type + tail);
        // Checked after each refusal, so a push left open by one case is reported under that
        // case's trace.
        EXPECT_EQ(pushes(), pops());
    }
    // One entry of each accepted sort: a Real, an Array of Reals and a Color.
    EXPECT_EQ(run("graphics.mesh(t, rc, ship, Dictionary { \"a\": 0.1, \"b\": (1.0, 2.0), \"c\": "
                  "Color(1.0, 0.0, 0.0, 1.0) }); return 1;"),
              "Integer 1");
    EXPECT_GT(pushes(), 0u);
    EXPECT_EQ(pushes(), pops());
}

TEST_F(ScriptLibrary, MeshUniformsReachTheProgramNarrowedAndTheLaterEqualKeyWins) {
    // A single triangle is exported as the mesh file, because uniforms are set only when there is
    // something to draw. The directory has to exist before the export.
    crMeshCollection set;
    set._meshes.push_back(triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    std::filesystem::create_directories(folder.path() + "/fx");
    ASSERT_TRUE(set.export_file(folder.path() + "/fx/ship.pqm"));
    const auto asset = std::static_pointer_cast<crAssetMesh>(project->add_file(hobbin, folder.path() + "/fx/ship.pqm"));
    add("ship", asset->create_script_variable());
    // Steps the asset by hand: update may queue it, start_load begins the load, and
    // wait_for_loader blocks until the loader is done. The limit of 20 rounds turns a load that
    // never finishes into a failed ASSERT instead of a hang.
    for (int frame = 0; frame < 20 && asset->get_state() != HRS_ACTIVE; ++frame) {
        asset->update(0.0f);
        if (asset->get_state() == HRS_QUEUED) asset->start_load();
        asset->wait_for_loader();
    }
    ASSERT_EQ(asset->get_state(), HRS_ACTIVE);
    // The Integer key 1 and the String key "1" give the same name: the later entry is set.
    const std::size_t before = journalled("graphics.set_uniform_float").size();
    EXPECT_EQ(run("graphics.mesh(t, rc, ship, Dictionary { 1: 0.5, \"1\": 0.1 }); return 1;"), "Integer 1");
    const auto floats = journalled("graphics.set_uniform_float");
    // Exactly one more float was set, so the two equal names were merged before reaching the
    // program and not set one after the other.
    ASSERT_EQ(floats.size(), before + 1);
    std::ostringstream narrowed;
    narrowed << 0.1f;
    // Compares the last word of the journal line with 0.1f as a stream prints it; the earlier
    // entry's 0.5 would not match.
    EXPECT_EQ(floats.back().substr(floats.back().rfind(' ') + 1), narrowed.str());
}

}  // namespace
}  // namespace Ivra::Ruvo::test
