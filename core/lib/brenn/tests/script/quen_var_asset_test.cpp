// The asset script values: the request they hold through every way a value takes an id, their
// members, their stream form, and a manager that has gone before them.
#include <functional>
#include <sstream>

#include "asset/asset_dov.h"
#include "binding/quen_binding.h"
#include "mathematics/quen_math_library.h"
#include "script/engine_script_api.h"
#include "script/engine_script_fixture.h"
#include "script/quen_var_asset.h"
#include "values/quen_exception.h"

namespace Ivra::test {
namespace {

// Sets up two known dov files whose request counts show which script values hold a request on
// them.
class cAssetValueTest : public cEngineScriptTest {
protected:
    // The base goes first, since the files are added to what it sets up. In data.one, "a" is a
    // number and "b" an array, which the dictionary case of the members test adds up.
    void SetUp() override {
        cEngineScriptTest::SetUp();
        one = project->add_file(hobbin, folder.write("data/one.dov", "a 1\nb < 2 3 >\n"));
        two = project->add_file(hobbin, folder.write("data/two.dov", "x 1\n"));
    }
    // The default depth of -1 makes a temporary, and the cases pass 1 for a scoped value. An empty
    // id skips set_value altogether, which leaves a reference unbound until a test binds it.
    std::shared_ptr<cQuenVarDov> dov(const std::string& id, int32_t depth = -1, uint32_t flags = VF_NONE) {
        auto value = std::make_shared<cQuenVarDov>(*context, depth, flags, tQuenConstraints());
        if (!id.empty())
            value->set_value(id);
        return value;
    }
    std::pair<int, int> counts() const { return {one->get_request_count(), two->get_request_count()}; }

    std::shared_ptr<cAsset> one, two;
};

TEST_F(cAssetValueTest, EachValueHoldsOneRequestOnTheIdItOwns) {
    using tValues = std::vector<tQuenVarPtr>;
    // The values are returned, not dropped inside the function, so that they are still alive when
    // the requests are counted.
    struct tCase {
        const char* name;
        std::function<tValues()> act;
        std::pair<int, int> held;
    };
    const std::vector<tCase> cases{
        {"given a known id", [&] { return tValues{dov("data.one")}; }, {1, 0}},
        {"given an unknown id", [&] { return tValues{dov("nothing")}; }, {0, 0}},
        {"re-pointed", [&] {
             auto v = dov("data.one");
             // The source is a temporary that dies with this statement. The count of {0, 1}
             // therefore shows that v itself moved its request from data.one to data.two.
             v->set_from_variable(*context, dov("data.two"));
             return tValues{v};
         }, {0, 1}},
        {"made from the asset", [&] { return tValues{one->create_script_variable()}; }, {1, 0}},
        {"scoped, cloned with AllowRef", [&] {
             auto v = dov("data.one", 1);
             // With AllowRef the clone of a scoped value refers to the original and adds no
             // request.
             return tValues{v, v->clone(*context, false, true)};
         }, {1, 0}},
        {"scoped, cloned without AllowRef", [&] {
             auto v = dov("data.one", 1);
             // Without AllowRef the clone is a value of its own and holds a second request.
             return tValues{v, v->clone(*context, false, false)};
         }, {2, 0}},
        {"temporary, cloned", [&] {
             auto v = dov("data.one");
             // A temporary is copied even though AllowRef is given, so two requests are held here
             // where the scoped value had one.
             return tValues{v, v->clone(*context, false, true)};
         }, {2, 0}},
        {"a scoped reference bound to it", [&] {
             auto v = dov("data.one", 1);
             auto r = dov("", 1, VF_REFERENCE);
             r->set_from_variable(*context, v);
             return tValues{v, r};
         }, {1, 0}},
        {"copied by _Ctor", [&] {
             auto v = dov("data.one", 1);
             return tValues{v, call_method_by_name<cQuenVarDov>(*context, nullptr, "_Ctor", std::array{tQuenVarPtr(v)})};
         }, {2, 0}},
        {"read back from its stream form", [&] {
             auto v = dov("data.one");
             std::stringstream stream;
             v->serialize(*context, stream);
             // The form is a four-byte length, low byte first, and then the text: 4 + 8 = 12
             // bytes. The length is passed to std::string because the literal contains zero bytes
             // and would otherwise end at the first.
             EXPECT_EQ(stream.str(), std::string("\x08\0\0\0data.one", 12));
             // Starts on the other asset, so that the expected {2, 0} also proves deserialize gave
             // up the request on data.two.
             auto w = dov("data.two");
             w->deserialize(*context, stream);
             EXPECT_EQ(w->to_string(), "data.one");
             return tValues{v, w};
         }, {2, 0}},
    };
    for (const tCase& c : cases) {
        {
            // Lives only in this inner block. Its end destroys the values, and the second count
            // has to find both assets without requests.
            const tValues values = c.act();
            EXPECT_EQ(counts(), c.held) << c.name;
        }
        EXPECT_EQ(counts(), std::make_pair(0, 0)) << c.name << ": destroyed";
    }
}

TEST_F(cAssetValueTest, MembersNameTheAssetAndReadItsData) {
    project->add_file(hobbin, write_png("gfx/wall.png", cBitmap(2, 2, cColor(1, 1, 1, 1))));
    context->add_variable("one", dov("data.one"));
    context->add_variable("two", dov("data.two"));
    context->add_variable("icon", dov("ui.icon"));
    context->add_variable("none", dov(""));
    context->add_variable("wall", dov("gfx.wall"));
    two->join_loader();  // known, but no longer Active
    // The last case depends on this state: its error is expected for an asset that is known but
    // not active.
    ASSERT_NE(two->get_state(), HRS_ACTIVE);
    const std::vector<std::pair<const char*, std::string>> cases{
        {"return icon.id();", "String r:ui.icon"},
        {"return none.id();", "String r:"},
        {"return one.path();", "String " + folder.path() + "/data/"},
        {"return wall.path();", "String " + folder.path() + "/gfx/"},  // not loaded: only its folder counts
        {"return icon.path();", "ERROR ExceptionNullReference: Bad Resource Id ui.icon"},
        {"Dictionary d = one.dictionary(); return d[\"b\"][1] + d[\"a\"];", "Integer 4"},
        {"return wall.dictionary();", "ERROR ExceptionNullReference: Resource with Id gfx.wall is not dov data"},
        {"return two.dictionary();",
         "ERROR ExceptionNullReference: Resource with Id data.two is not dov data with root type object"},
    };
    // For the dictionary case, d["b"][1] is the second element, 3, and d["a"] is 1, which gives
    // "Integer 4".
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(run(code), expected) << code;
}

TEST_F(cAssetValueTest, WithoutTheResourceEntryNoValueIsMade) {
    // Registered like the fixture's context except for the "Resource" entry. Registration still
    // succeeds, and the error comes only when a script declares a Dov.
    cQuenContextStated bare;
    register_math_library(bare, *application);
    register_engine_script_api(bare, *application);
    try {
        bare.execute_string("Dov d; return d;", nullptr, quen_type_wildcard);
        FAIL() << "made a Dov without a manager";
    } catch (const exQuenModuleNotFound& error) {
        EXPECT_STREQ(error.what(), "Cannot lookup resource variable targets when required module isn't registered with Quen");
    }
}

TEST_F(cAssetValueTest, ReferencesWithoutTextOfTheirOwnAreRefused) {
    const auto reference = dov("", 1, VF_REFERENCE);
    // The same bytes that the round trip above reads without trouble, so the refusal comes from
    // the unbound reference and not from the stream.
    std::stringstream stream(std::string("\x08\0\0\0data.one", 12));
    EXPECT_THROW(reference->deserialize(*context, stream), exQuenDeserializeParse);
    EXPECT_TRUE(reference->is_null());
    // An external reference cannot be copied by value: the copy would have no text.
    std::string text = "data.one";
    // Keeps the address of text, which is declared first and so outlives it.
    const auto external = dov("", -1, VF_REFERENCE | VF_EXTERNAL);
    external->init_from_external_pointer(*context, &text);
    try {
        call_method_by_name<cQuenVarDov>(*context, nullptr, "_Ctor", std::array{tQuenVarPtr(external)});
        FAIL() << "copied an external reference";
    } catch (const exQuenInvalidType& error) {
        EXPECT_STREQ(error.what(), "Attempt to assign by value in set_from_variable for a nullref lValue of type Dov from Dov");
    }
    // Neither refused operation left a request behind.
    EXPECT_EQ(counts(), std::make_pair(0, 0));
}

TEST_F(cAssetValueTest, AValueOutlivingTheManagerReleasesNothing) {
    auto value = dov("data.one");
    auto scoped = dov("data.two", 1);
    // The fixture's own pointers are dropped as well, or they would keep the assets alive past the
    // manager.
    one.reset();
    two.reset();
    context.reset();
    application.reset();  // the manager and its assets go first
    // Re-pointing has to cope with both halves after the manager is gone: letting go of data.two
    // and asking for data.one.
    scoped->set_value("data.one");
    value.reset();  // the sanitizer sees any touch of the destroyed manager
    scoped.reset();
}

}  // namespace
}  // namespace Ivra::test
