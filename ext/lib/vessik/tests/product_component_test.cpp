// Ingredients, actions and components read from their text, and one component's evaluation.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "product_component.h"
#include "substance.h"
#include "vocabulary.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;
using test::definition;

// The position in this list is the ingredient's id: frame is 0 and skin is 1. The weight maps and
// the substance lists below use these numbers.
cProduct::IngredientList component_ingredients() {
    return {std::make_shared<cProduct::Ingredient>("frame", definition("")),
            std::make_shared<cProduct::Ingredient>("skin", definition("usage Optional tagCondition metal"))};
}

// Wraps the text as the value of a key and takes it out again, so that an action can be read from
// a bare list.
cDovValue component_value(const std::string& text) { return definition("value " + text).at("value"); }

cProduct::Component component_read(const std::string& text) {
    return cProduct::Component(0, "hull", definition(text), component_ingredients());
}

// The tags are the same for each substance, so a test varies only the properties. The metal tag is
// what the tag conditions below look for.
std::shared_ptr<const cSubstance> component_substance(const std::string& key, const std::string& properties) {
    return std::make_shared<cSubstance>(key, definition("name " + key + " tags < Synthetic Solid metal >"
                                                        " generalProperties { " + properties + " }"),
                                        "g");
}

TEST(ProductIngredient, UsageConditionAndMatches) {
    // Usage words are case-sensitive: "fuel" falls back to 0, the value for no usage at all, and
    // does not throw.
    const struct {
        const char* text;
        std::int32_t usage;
    } cases[] = {{"", 0}, {"usage Fuel", 2}, {"usage fuel", 0}, {"usage Optional", 1}};
    for (const auto& c : cases) EXPECT_EQ(cProduct::Ingredient("i", definition(c.text)).get_usage(), c.usage) << c.text;
    const auto iron = component_substance("IRON", "density 7");
    const cProduct::Ingredient any("any", definition(""));
    EXPECT_EQ(any.get_tag_condition(), "TRUE");
    EXPECT_TRUE(any.matches(iron));
    EXPECT_TRUE(cProduct::Ingredient("m", definition("tagCondition metal")).matches(iron));
    EXPECT_FALSE(cProduct::Ingredient("g", definition("tagCondition gem")).matches(iron));
    cDovLogCapture log;
    // The condition lacks its right operand. Construction still succeeds, but the condition stays
    // null and the ingredient matches nothing, unlike one with no condition, which matches as
    // "TRUE".
    const cProduct::Ingredient broken("b", definition("tagCondition \"metal &\""));
    EXPECT_FALSE(broken.get_condition());
    EXPECT_FALSE(broken.matches(iron));
}

// The list is read by position: weight, count, blend, aesthetic factor. Left-out places at the end
// take 1, 1 and 0.
TEST(ProductAction, PositionsWithDefaults) {
    const cProduct::Action one("weld", component_value("< 3 >"));
    EXPECT_EQ(one.get_weight(), 3);
    EXPECT_EQ(one.get_count(), 1);
    EXPECT_EQ(one.get_blend(), 1);
    EXPECT_EQ(one.get_aesthetic_factor(), 0);
    const cProduct::Action all("cut", component_value("< 0.5 4 0.25 2 >"));
    EXPECT_EQ(all.get_count(), 4);
    EXPECT_EQ(all.get_blend(), 0.25f);
    EXPECT_EQ(all.get_aesthetic_factor(), 2);
}

TEST(ProductComponent, RangesMasksTypesWeightsAndActions) {
    // Skin is given twice and "nothing" is no ingredient, so that both cases show in the weight
    // map.
    const cProduct::Component cube = component_read(
        "shape Cube dimensions < 1 2 3 4 5 6 > shellThickness < 0.5 > types < Exposed Functional Shiny >"
        " ingredientWeights { skin 1 frame 2 skin 3 nothing 9 } actions { weld < 1 > cut < 2 > }");
    EXPECT_EQ(cube.get_shape_id(), 5);
    // The first half of the list is the lower end and the second half the upper end, not pairs for
    // each axis.
    EXPECT_EQ(cube.get_dimension_range().first, cVector3D<double>(1, 2, 3));
    EXPECT_EQ(cube.get_dimension_range().second, cVector3D<double>(4, 5, 6));
    EXPECT_EQ(cube.get_variable_mask(), 7u);
    // A single thickness serves as both ends of the range.
    EXPECT_EQ(cube.get_shell_thickness_range().x, 0.5);
    EXPECT_EQ(cube.get_shell_thickness_range().y, 0.5);
    // 9 is 8 + 1: three words leave two bits set, so a word need not add a bit of its own.
    EXPECT_EQ(cube.get_types(), 9u);
    // The later weight for skin replaces the earlier one, and the name that matches no ingredient
    // is dropped.
    EXPECT_EQ(cube._ingredientWeights, (std::map<std::uint64_t, float>{{0, 2}, {1, 3}}));
    // The names come out sorted, not in the order of the text.
    EXPECT_EQ(cube.get_action_names(), (std::vector<std::string>{"cut", "weld"}));
    const cProduct::Component ball = component_read("shape Sphere dimensions < 1 1 > shellThickness < 0.1 0.2 >");
    EXPECT_EQ(ball.get_variable_mask(), 8u);
    // The number is read as a float and then widened, so it equals 0.1f and not the double 0.1.
    EXPECT_EQ(ball.get_shell_thickness_range().x, static_cast<double>(0.1f));
    EXPECT_TRUE(component_read("shape Complex dimensions < >").get_dimension_range().is_zero());
}

TEST(ProductComponent, ReportsAndThrows) {
    {
        cDovLogCapture log;
        // An unknown shape is reported but does not throw. Its dimensions are not taken over,
        // though the text gives two, and the range stays zero.
        const cProduct::Component bad = component_read("shape Blob dimensions < 1 2 >");
        EXPECT_TRUE(log.contains("ASSERT: Bad shape specified Blob on component hull"));
        EXPECT_EQ(bad.get_shape_id(), UNUSED);
        EXPECT_TRUE(bad.get_dimension_range().is_zero());
        const std::vector<std::shared_ptr<const cSubstance>> none;
        const std::vector<std::shared_ptr<const cProduct::ComponentSize>> sizes;
        const std::vector<float> thicknesses;
        const std::map<std::string, const cProduct::ActionPerformance> performances;
        EXPECT_FALSE(bad.can_build({none, sizes, thicknesses, performances}));
    }
    {
        cDovLogCapture log;
        try {
            // The report has to come before the throw, since no object is left to ask afterwards.
            // That is why the log is checked after the catch.
            component_read("shape Sphere");
            ADD_FAILURE() << "no dimensions read";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "key does not exist");
        }
        EXPECT_TRUE(log.contains("ASSERT: Could not find dimensions data on Component hull"));
    }
    {
        cDovLogCapture log;
        const cProduct::Component extra = component_read("shape Sphere dimensions < 1 2 3 >");
        EXPECT_TRUE(log.contains("ASSERT: Bad dimension count 3 specified for shape Sphere, expecting: 2"));
        // A sphere takes two numbers, low and high: 1 and 2 are used and the 3 is left out. Too
        // many numbers are reported, while too few, as for the cylinder below, throw.
        EXPECT_EQ(extra.get_dimension_range().second.x, 2);
        EXPECT_THROW(component_read("shape Cylinder dimensions < 1 2 3 >"), std::out_of_range);
    }
    EXPECT_THROW(component_read("dimensions < 1 2 >"), std::out_of_range);
    EXPECT_THROW(component_read("shape Sphere dimensions < 1 2 > actions { weld 3 }"), std::exception);
}

// Substances are listed by ingredient id, sizes and thicknesses by component id. The one thickness
// of 0 fits the single component, id 0, that these tests evaluate.
struct ComponentChoice {
    std::vector<std::shared_ptr<const cSubstance>> substances;
    std::vector<std::shared_ptr<const cProduct::ComponentSize>> sizes;
    std::vector<float> thicknesses{0};
    std::map<std::string, const cProduct::ActionPerformance> performances;
    cProduct::EvaluationParams params() const { return {substances, sizes, thicknesses, performances}; }
};

TEST(ProductComponentEvaluation, MaterialsAverageByWeight) {
    ComponentChoice choice;
    choice.substances = {component_substance("LITE", "density 2 bling 1"), component_substance("HEVY", "density 6")};
    choice.sizes = {std::make_shared<cProduct::ComponentSize>(cProduct::ComponentSize{{1}})};
    const cProduct::Component ball =
        component_read("shape Sphere dimensions < 1 1 > ingredientWeights { frame 1 skin 3 }");
    ASSERT_TRUE(ball.can_build(choice.params()));
    const PropertyTable table = ball.evaluate(choice.params());
    // The weighted average is (2 * 1 + 6 * 3) / 4 = 5. The second substance has no bling and
    // counts as 0 with its full weight, so bling is 1 * 1 / 4 = 0.25 for each unit of surface.
    EXPECT_EQ(table.at("density"), 5);
    EXPECT_EQ(table.at("mass"), table.at("volume") * 5);
    EXPECT_EQ(table.at("bling"), 0.25f * table.at("surface"));
    EXPECT_EQ(table.at("diameter"), 1);
    // The extent is twice the chosen number, so a sphere's size works as a radius, although the
    // table gives it under "diameter".
    EXPECT_EQ(table.at("size_x"), 2);
    // A thickness of 0 leaves the key out, so a reader must not expect it to be there.
    EXPECT_EQ(table.count("thickness"), 0u);
    // Unfilled or missing substances make it unbuildable, and count for nothing.
    choice.substances.resize(1);
    EXPECT_FALSE(ball.can_build(choice.params()));
    // The weights are divided by the sum of those present: 2 * 1 / 1 = 2, where dividing by the
    // full 4 would give 0.5.
    EXPECT_EQ(ball.evaluate(choice.params()).at("density"), 2);
}

TEST(ProductComponentEvaluation, ActionsAndTheirReport) {
    ComponentChoice choice;
    choice.sizes = {std::make_shared<cProduct::ComponentSize>(cProduct::ComponentSize{{2, 1, 1}})};
    choice.thicknesses = {0.5f};
    choice.performances.emplace("polish", cProduct::ActionPerformance{2, 1, 4});
    cDovLogCapture log;
    // Polish has weight 0 and a performance; weld has weight 1 and none. Each shows a different
    // way for an action to add no work.
    const cProduct::Component dome = component_read(
        "shape Cube dimensions < 2 1 1 2 1 1 > actions { polish < 0 4 0.5 3 > weld < 1 > }");
    const PropertyTable table = dome.evaluate(choice.params());
    EXPECT_EQ(count_lines(log, "ASSERT: Could not find actionPerformance for key weld"), 1);
    EXPECT_EQ(table.at("thickness"), 0.5f);
    // Weld is reported and then skipped, so its weight adds nothing here. Weight 0 takes polish
    // out of work and quality, but its aesthetic and detail values still count.
    EXPECT_EQ(table.at("work"), 0);
    EXPECT_EQ(table.at("quality"), 0);
    EXPECT_EQ(table.at("aesthetic"), 12);
    EXPECT_EQ(table.at("detail"), 4 * 2 * 0.5f * 2);
    EXPECT_EQ(table.at("width"), 2);
    EXPECT_EQ(table.at("depth"), 1);
}

}  // namespace
}  // namespace Ivra::Vessik
