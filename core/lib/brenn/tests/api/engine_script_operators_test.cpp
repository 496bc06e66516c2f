// The operator defaults of the engine script types: what the registrations leave in a context,
// the asset kinds' comparison and assignment, and how a second registration fails.
#include <gtest/gtest.h>

#include "api/api_asset_manager.h"
#include "api/engine_script_operators.h"
#include "api/quen_var_widget.h"
#include "app/application.h"
#include "dov_value.h"
#include "mathematics/quen_math_library.h"
#include "module/module_hobbin.h"
#include "script/engine_script_api.h"
#include "script/engine_script_fixture.h"
#include "script/quen_var_asset.h"
#include "ui/module/module_ui.h"
#include "values/quen_exception.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_function.h"

namespace Ivra::test {
namespace {

// The functions of the group "operator.NAME" whose first parameter has the type.
std::vector<std::shared_ptr<cQuenFunction>> group_members(cQuenContextStated& context, const std::string& name,
                                                          uint32_t type) {
    // Goes from the script variable "operator", a dictionary of function groups, to the group of
    // that name and filters its functions. The group must exist, because the result of find is
    // used without a check.
    std::vector<std::shared_ptr<cQuenFunction>> found;
    const tQuenVarPtr operators = context.find_variable("operator");
    const auto& groups = *static_cast<cQuenVarDictionary&>(*operators).get_value(context);
    const tQuenVarPtr& group = groups.find(cDovValue(name))->second;
    // The test for an empty parameter list comes first, so parameter 0 is read only where there is
    // one.
    for (const auto& [id, function] : *static_cast<cQuenVarFunctionGroup&>(*group).get_value(context))
        if (!function->get_parameters().empty() && function->get_parameters()[0].type_id == type)
            found.push_back(function);
    return found;
}

TEST(EngineScriptOperators, WidgetTypesComeOnlyWithTheInterfaceModule) {
    // Each pass builds its own application and context, so nothing registered without the
    // interface module carries over into the second pass.
    for (const bool with_ui : {false, true}) {
        cApplication application;
        cQuenContextStated context;
        register_math_library(context, application);
        application.add_module<cModuleHobbin>().add_api<cApiAssetManager>();
        // The context must know the module before register_engine_script_api runs, since the
        // widget types are added, or left out, during that call.
        if (with_ui)
            context.add_module_ref(cModuleUI::get_display_name(), &application.add_module<cModuleUI>());
        register_engine_script_api(context, application);
        // The asset kinds don't depend on the interface module, so their operators are expected in
        // both passes.
        EXPECT_TRUE(context.find_binary_operator(DBO_EQUAL, quen_type_sound, quen_type_sound));
        EXPECT_TRUE(context.find_binary_operator(DBO_ASSIGN, quen_type_texture, quen_type_texture));
        EXPECT_EQ(context.find_type_id("UIButton") != quen_type_nil, with_ui);
        EXPECT_EQ(context.find_type_entry(quen_type_ui_text_field) != nullptr, with_ui);
        if (!with_ui)
            continue;
        const auto* entry = context.find_type_entry(quen_type_ui_text_field);
        EXPECT_EQ(entry->name, "UITextField");
        EXPECT_EQ(entry->constraint_count, 0u);
        // Scope depth and flags given to create must reach the value unchanged: 3 and VF_MUTABLE
        // are read back below.
        const tQuenVarPtr made = entry->create(context, 3, VF_MUTABLE, {});
        EXPECT_EQ(made->get_type_name(), "UITextField");
        EXPECT_EQ(made->get_scope_depth(), 3);
        EXPECT_EQ(made->get_flags(), VF_MUTABLE);
        EXPECT_TRUE(entry->initializers.empty());

        // One named member per operator and type, and a separate function under the whole name.
        const auto named = group_members(context, "equal_to", quen_type_ui_label);
        ASSERT_EQ(named.size(), 1u);
        EXPECT_EQ(named[0]->get_name(), "equal_to");
        const auto table = context.find_binary_operator(DBO_EQUAL, quen_type_ui_label, quen_type_ui_label);
        EXPECT_EQ(table->get_name(), "operator.equal_to");
        EXPECT_NE(table, named[0]);
        for (const auto& function : {named[0], table}) {
            EXPECT_EQ(function->get_parameters()[0].descriptor.name, "A");
            EXPECT_EQ(function->get_parameters()[1].descriptor.name, "B");
        }
        const auto read = context.find_binary_operator(DBO_READ_PROPERTY, quen_type_ui_frame, quen_type_string);
        ASSERT_TRUE(read);
        // A child can be of any widget kind, so the read can't promise a narrower type.
        EXPECT_EQ(read->get_return_type(), quen_type_wildcard);
        // Reading accepts a constant frame as well as a mutable one; the assignment checked below
        // insists on a mutable left side.
        EXPECT_EQ(read->get_parameters()[0].descriptor.mode, QUEN_MODE_MAYBE_MUTABLE);
        const auto assign = group_members(context, "assign", quen_type_ui_frame);
        ASSERT_EQ(assign.size(), 1u);
        EXPECT_EQ(assign[0]->get_parameters()[0].descriptor.mode, QUEN_MODE_MUTABLE);
        EXPECT_EQ(assign[0]->get_return_type(), quen_type_ui_frame);
    }
}

class cAssetOperatorTest : public cEngineScriptTest {
protected:
    void SetUp() override {
        cEngineScriptTest::SetUp();
        // The path becomes the asset id: data/one.dov is found as data.one, and data/two.dov as
        // data.two.
        one = project->add_file(hobbin, folder.write("data/one.dov", "a 1\n"));
        two = project->add_file(hobbin, folder.write("data/two.dov", "x 1\n"));
    }
    // Makes a Dov value and, through set_value, a request on the asset its id names. With a name
    // the value also becomes a script variable; an empty id or name skips that step. Without
    // VF_MUTABLE in the flags, scripts can't assign to it.
    std::shared_ptr<cQuenVarDov> dov(const std::string& name, const std::string& id, uint32_t flags = VF_MUTABLE) {
        auto value = std::make_shared<cQuenVarDov>(*context, -1, flags, tQuenConstraints());
        if (!id.empty())
            value->set_value(id);
        if (!name.empty())
            add(name, value);
        return value;
    }
    // The request counts of one and two, in this order, show which asset the values are holding.
    std::pair<int, int> counts() const { return {one->get_request_count(), two->get_request_count()}; }

    std::shared_ptr<cAsset> one, two;
};

TEST_F(cAssetOperatorTest, ComparisonIsByTheIdText) {
    dov("a", "data.one");
    dov("b", "data.one");
    // Differs from data.one in its capitals alone, which is enough to make the two unequal.
    dov("capital", "Data.One");
    dov("empty", "");
    // No file has this id. Two such values still compare equal, so the comparison doesn't need an
    // asset behind the text.
    dov("unknown", "no.such");
    dov("unknown_too", "no.such");
    struct tCase {
        const char* code;
        const char* result;
    };
    for (const tCase& c : {
             tCase{"return a == b;", "Boolean 1"},
             tCase{"return a != b;", "Boolean 0"},
             tCase{"return a == capital;", "Boolean 0"},
             tCase{"return unknown == unknown_too;", "Boolean 1"},
             tCase{"Dov x; Dov y; return x == y;", "Boolean 1"},
             tCase{"return a == empty;", "Boolean 0"},
         })
        EXPECT_EQ(run(c.code), c.result) << c.code;
    // Each asset kind has operators for its own type, so a sound and a music value find none in
    // common, even when both are unset.
    EXPECT_NE(run("Sound s; Music m; return s == m;").find("Could not resolve == Operator with parameter(s): (Sound, Music)"),
              std::string::npos);
}

TEST_F(cAssetOperatorTest, AssignmentMovesTheRequest) {
    struct tCase {
        const char* name;
        const char* left;
        const char* right;
        std::pair<int, int> before, after;
    };
    // In the first case left holds one and right holds two, so the counts are {1, 1}. The
    // assignment gives up the request on one and adds a second on two: {0, 2}. With equal ids both
    // requests stay on one, and an empty id just gives up the request of left.
    for (const tCase& c : {
             tCase{"to another id", "data.one", "data.two", {1, 1}, {0, 2}},
             tCase{"to the same id", "data.one", "data.one", {2, 0}, {2, 0}},
             tCase{"to an empty id", "data.one", "", {1, 0}, {0, 0}},
         }) {
        // Both values live for one pass and drop their requests at its end; otherwise the third
        // case could not begin at {1, 0}.
        auto left = dov("", c.left);
        auto right = dov("", c.right);
        EXPECT_EQ(counts(), c.before) << c.name;
        const auto assign = context->find_binary_operator(DBO_ASSIGN, quen_type_dov, quen_type_dov);
        const std::vector<tQuenVarPtr> arguments{left, right};
        // left is passed twice, as the first argument and as the lvalue to write; the result must
        // be that same object, not a copy.
        EXPECT_EQ(assign->call_as_operator(*context, arguments, left), left) << c.name;
        EXPECT_EQ(left->get_id(), c.right) << c.name;
        EXPECT_EQ(counts(), c.after) << c.name;
    }
}

TEST_F(cAssetOperatorTest, RefusedAssignmentsChangeNoRequest) {
    // VF_NONE makes the value constant, but it still holds its request on data.one.
    auto fixed = dov("fixed", "data.one", VF_NONE);
    auto source = dov("source", "data.two");
    struct tCase {
        const char* code;
        const char* error;
    };
    // The operator and the function called by name must be refused alike, with an error text that
    // starts as given; rfind with position 0 tests just the start.
    for (const tCase& c : {
             tCase{"fixed = source;", "ERROR ExceptionInvalidFunctionParamType"},
             tCase{"operator.assign(fixed, source);", "ERROR ExceptionInvalidFunctionParamType"},
         })
        EXPECT_EQ(run(c.code).rfind(c.error, 0), 0u) << c.code << " " << run(c.code);
    EXPECT_EQ(fixed->get_id(), "data.one");
    EXPECT_EQ(counts(), std::make_pair(1, 1));

    // Called by name with no lvalue or one of another class, nothing is written.
    const auto assign = context->find_binary_operator(DBO_ASSIGN, quen_type_dov, quen_type_dov);
    auto sound = std::make_shared<cQuenVarSound>(*context, -1, VF_MUTABLE, tQuenConstraints());
    // source is mutable and would be a valid left side, so the errors below come from the lvalue,
    // which is first absent and then a sound.
    const std::vector<tQuenVarPtr> arguments{source, fixed};
    EXPECT_THROW(assign->call(*context, arguments), exQuenImmutableWrite);
    EXPECT_THROW(assign->call_as_operator(*context, arguments, sound), exQuenInvalidType);
    // An unbound reference lvalue has no text to replace: set_from_variable binds or refuses it.
    auto unbound = std::make_shared<cQuenVarDov>(*context, -1, VF_MUTABLE | VF_REFERENCE, tQuenConstraints());
    EXPECT_THROW(assign->call_as_operator(*context, arguments, unbound), exQuenInvalidType);
    // The refused call must not have bound the reference halfway.
    EXPECT_TRUE(unbound->is_null());
    EXPECT_EQ(source->get_id(), "data.two");
    // Each asset still has the one request of its own value, so no refused call took or gave up
    // any.
    EXPECT_EQ(counts(), std::make_pair(1, 1));
}

TEST_F(cAssetOperatorTest, ASecondRegistrationFailsAtTheFirstEqualTo) {
    // Kept from before the second attempt, to show afterwards that the table and the named group
    // still hold the same function objects and not replacements.
    const auto before = context->find_binary_operator(DBO_EQUAL, quen_type_dov, quen_type_dov);
    const auto named = group_members(*context, "equal_to", quen_type_dov);
    try {
        // The fixture has registered these operators already, so this call is the second one.
        register_asset_type_operators(*context);
        FAIL() << "registered twice";
    } catch (const exQuenBadFunctionDeclaration& error) {
        EXPECT_STREQ(error.what(), "Attempt to add function to variable operator.equal_to which could not recieve it");
    }
    // The failure comes before anything is replaced: the operator found is still the first one.
    EXPECT_EQ(context->find_binary_operator(DBO_EQUAL, quen_type_dov, quen_type_dov), before);
    EXPECT_EQ(group_members(*context, "equal_to", quen_type_dov), named);
}

}  // namespace
}  // namespace Ivra::test
