// A product read from its text: assembly placements, function entries, export properties,
// and its evaluation into export properties.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "product_assembly.h"
#include "product_function.h"
#include "substance.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;
using test::definition;

// The name is put in front of the given text, so messages name the product "Widget", and a test
// text must not give a name again.
cProduct record_product(const std::string& text, const cProduct::FunctionList& functions = {}) {
    return cProduct("WIDGET", definition("name Widget " + text), "tools", functions);
}

// Sizes for each component, no thickness, one performance "weld" of 1 1 1.
struct RecordChoice {
    std::vector<std::shared_ptr<const cSubstance>> substances;
    std::vector<std::shared_ptr<const cProduct::ComponentSize>> sizes;
    std::vector<float> thicknesses;
    std::map<std::string, const cProduct::ActionPerformance> performances{{"weld", {1, 1, 1}}};
    // Takes one list of dimensions for each component, in the product's order. The thicknesses get
    // the same length, because evaluation refuses a list shorter than the components. Substances
    // stay empty until a test sets them.
    explicit RecordChoice(std::vector<std::vector<float>> dimensions) {
        for (auto& d : dimensions) sizes.push_back(std::make_shared<cProduct::ComponentSize>(cProduct::ComponentSize{d}));
        thicknesses.assign(sizes.size(), 0.0f);
    }
    cProduct::EvaluationParams params() const { return {substances, sizes, thicknesses, performances}; }
};

// Box is component 0 and ball is component 1. The lower and upper dimensions are equal, and ball
// has no ingredient weights.
const char* const RECORD_PARTS =
    "ingredients { frame { tagCondition metal } }"
    " components { box { shape Cube dimensions < 2 2 1 2 2 1 > ingredientWeights { frame 1 } }"
    "              ball { shape Sphere dimensions < 1 1 > } }";

// An anchor runs from 0 to 1 across an element, with 0.5 as its centre. For the third entry the
// host anchor 1 lies (1 - 0.5) * 4 = 2 from the box's centre, and the ball's own anchor 0 adds
// (0.5 - 0) * 2 = 1, which gives x = 3.
TEST(ProductAssembly, PlacementsFreeAndOnHosts) {
    const cProduct product = record_product(std::string(RECORD_PARTS) +
                                            " assembly { box { rotate < > anchor < > offset < > }"
                                            "  ball { rotate < 0 0 1.5707963 > anchor < > offset < 1 0 0 > }"
                                            "  ball { host < 0 1 2 1 0.5 0.5 > rotate < > anchor < 0 0.5 0.5 > offset < > }"
                                            "  ball { host < 0 9 9 9 > rotate < > anchor < > offset < > } }");
    const RecordChoice choice({{2, 2, 1}, {1}});
    const auto& assembly = product.get_assembly();
    ASSERT_EQ(assembly.size(), 4u);
    EXPECT_EQ(assembly[0]->get_world_position(choice.params()), cVector3D<double>(0, 0, 0));
    EXPECT_EQ(assembly[0]->_anchor, cVector3D<double>(0.5, 0.5, 0.5));
    // The offset turns with the rotation, which is in radians: a quarter turn about z takes (1, 0,
    // 0) to (0, 1, 0). The angle is rounded, hence the tolerance.
    const cVector3D<double> turned = assembly[1]->get_world_position(choice.params());
    EXPECT_NEAR(turned.x, 0, 1e-3);
    EXPECT_NEAR(turned.y, 1, 1e-3);
    // Half the host's x extent (2) and half its own (1) away.
    EXPECT_EQ(assembly[2]->get_world_position(choice.params()), cVector3D<double>(3, 0, 0));
    // A host list of four elements keeps the centre as host anchor.
    EXPECT_EQ(assembly[3]->_hostAnchor, cVector3D<double>(0.5, 0.5, 0.5));
    EXPECT_EQ(assembly[3]->get_world_position(choice.params()), cVector3D<double>(0, 0, 0));
    // Placements of one name point to the same component object and differ only in where they put
    // it.
    EXPECT_EQ(assembly[1]->_component, assembly[2]->_component);
}

TEST(ProductAssembly, BadEntries) {
    // The product is built and dropped at once, so an exception can come only from reading the
    // entry.
    const auto attempt = [](const std::string& entry) { record_product(std::string(RECORD_PARTS) + " assembly { " + entry + " }"); };
    try {
        attempt("box { anchor < > offset < > }");
        ADD_FAILURE() << "no rotate";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "key does not exist");
    }
    // A missing anchor fails differently from a missing rotate: the value is found not to be a
    // list, which gives std::invalid_argument and not std::out_of_range. Code that catches these
    // has to expect both types.
    try {
        attempt("box { rotate < > offset < > }");
        ADD_FAILURE() << "no anchor";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("aggregate expected: value is not list or object at"), std::string::npos);
    }
    cDovLogCapture log;
    // The host number is the index of an assembly entry, not of a component. The box is entry 1
    // and names 1, itself, so the host is reported and set to -1.
    const cProduct product = record_product(std::string(RECORD_PARTS) +
                                            " assembly { lid { rotate < > anchor < > offset < > }"
                                            "  box { host < 1 > rotate < > anchor < > offset < > }"
                                            "  ball { host < 0 > rotate < > anchor < 1 0.5 0.5 > offset < > } }");
    EXPECT_EQ(count_lines(log, "ASSERT: Could not deduce component ID for name string lid on assembly entry"), 1);
    EXPECT_EQ(count_lines(log, "ASSERT: Assembly entry 1 of component box names host 1"), 1);
    const auto& assembly = product.get_assembly();
    // An entry with an unknown name keeps its place with a null component, so the numbers of later
    // entries, and the hosts that use them, do not shift.
    EXPECT_FALSE(assembly[0]->_component);
    EXPECT_EQ(assembly[1]->_hostId, -1);
    // A host without a component has zero bounds: only the element's own anchor moves it.
    const RecordChoice choice({{2, 2, 1}, {1}});
    // The own anchor 1 lies half an extent past the centre: -(1 - 0.5) * 2 = -1.
    EXPECT_EQ(assembly[2]->get_world_position(choice.params()), cVector3D<double>(-1, 0, 0));
}

TEST(ProductFunction, FulfilmentAndReports) {
    const auto function = [](const std::string& key, const std::string& text) {
        return std::make_shared<const cProduct::FunctionEntry>(key, definition("name " + key + " " + text));
    };
    // The product below has the tag Tool and exports edge. Heavy fails for its second tag and
    // Weighing for mass, which is not exported. A function needs all its tags and all its fitness
    // properties.
    const cProduct::FunctionList functions = {
        function("Cutting", "neededTags Tool requiredPropertyFitness { edge < 100 > }"),
        function("Any", "requiredPropertyFitness { }"),
        function("Heavy", "neededTags < Tool Heavy > requiredPropertyFitness { }"),
        function("Weighing", "requiredPropertyFitness { edge < 1 > mass < 2 > }")};
    // A bare word is read as a list of one.
    EXPECT_EQ(functions[0]->_neededTags, std::vector<std::string>{"Tool"});
    const cProduct product = record_product("tags < Tool > exportProperties { edge \"2 * 3\" }", functions);
    ASSERT_EQ(product.get_function_count(), 2u);
    // Fulfilled functions keep the order of the list they were picked from, not that of their
    // names.
    EXPECT_EQ(product.get_function_name(0), "Cutting");
    EXPECT_EQ(product.get_function_name(1), "Any");
    // The score is computed from the values passed in, not from the export text: edge 2 * 100 =
    // 200. A function without fitness entries scores 0 but still appears.
    EXPECT_EQ(product.get_function_scores({{"edge", 2}}), (std::map<std::string, float>{{"Any", 0}, {"Cutting", 200}}));
    cDovLogCapture log;
    // The missing entry is reported first and then throws, so the function can't be built without
    // it. An empty list is accepted, as "Any" shows.
    EXPECT_THROW(function("Cutting", "neededTags Tool"), std::out_of_range);
    EXPECT_TRUE(log.contains("ASSERT: Function Cutting does not define RequiredPropertyFitness"));
    const cProduct twice = record_product("exportProperties { edge 1 edge 2 }");
    EXPECT_TRUE(log.contains("ASSERT: Attempt to define duplicate export property edge on product Widget"));
    // The duplicate is reported but not refused. Both entries count, while the lookup by name
    // holds the later text.
    EXPECT_EQ(twice.get_export_property_count(), 2u);
    EXPECT_EQ(twice.get_export_property_texts().at("edge"), "2");
}

TEST(ProductEvaluation, WithoutAssembly) {
    const cProduct product = record_product(
        std::string(RECORD_PARTS) +
        " exportProperties { m mass d density c com_x i imbalance o moi_11 p moi_12 e elegance u durability"
        " f function x complexity s shape z size_x b box_volume bad \"1 +\" }");
    // There are no placements here, so the totals start and stay at their empty values, while each
    // component is still given a size.
    RecordChoice choice({{2, 2, 1}, {1}});
    choice.substances = {std::make_shared<cSubstance>("IRON", definition("name Iron generalProperties { density 2 }"), "g")};
    cDovLogCapture log;
    const auto result = product.evaluate(choice.params());
    EXPECT_EQ(result.at("m"), 0);
    // Without mass these have no defined value. An expression that can't be read, "1 +", also
    // gives NaN and doesn't throw. NaN is unequal even to itself, so isnan is needed.
    for (const char* name : {"d", "c", "i", "bad"}) EXPECT_TRUE(std::isnan(result.at(name))) << name;
    for (const char* name : {"o", "e", "u", "f", "x"}) EXPECT_EQ(result.at(name), 1) << name;
    // With nothing placed the moments are 1 on the diagonal and 0 beside it.
    EXPECT_EQ(result.at("p"), 0);
    EXPECT_EQ(result.at("s"), 0);
    EXPECT_EQ(result.at("z"), 0);
    // Values under a component's own name are there even when no placement uses it.
    EXPECT_EQ(result.at("b"), 3);
}

TEST(ProductEvaluation, PlacementsCountWeighAndShape) {
    // Glass is a component but isn't placed, and ghost is placed but gets no usable material:
    // "missing" is no ingredient, and no substance is chosen for fuel.
    const cProduct product = record_product(
        "ingredients { frame { } fuel { usage Fuel } }"
        " components { pipe { shape Cylinder dimensions < 1 1 1 1 > types < Exposed > ingredientWeights { frame 1 } }"
        "              glass { shape Sphere dimensions < 1 1 > types < Delicate Exposed > ingredientWeights { frame 1 } }"
        "              ghost { shape Cube dimensions < 1 1 1 1 1 1 > ingredientWeights { missing 1 fuel 1 } } }"
        " assembly { pipe { rotate < > anchor < > offset < 2 0 0 > } ghost { rotate < > anchor < > offset < > } }"
        " exportProperties { n pipe_count g ghost_count s shape m mass cx com_x u durability }");
    RecordChoice choice({{1, 1}, {1}, {1, 1, 1}});
    choice.substances = {std::make_shared<cSubstance>("IRON", definition("name Iron generalProperties { density 2 }"), "g")};
    const auto once = product.evaluate(choice.params());
    EXPECT_EQ(once.at("n"), 1);
    // A placement whose component can't be built does not count.
    EXPECT_EQ(once.at("g"), 0);
    EXPECT_EQ(once.at("s"), 3);
    // Only the pipe weighs, so the centre of mass is at its offset of 2. The ghost at the origin
    // does not pull it back.
    EXPECT_EQ(once.at("cx"), 2);
    const cProduct twice = record_product(
        "ingredients { frame { } }"
        " components { pipe { shape Cylinder dimensions < 1 1 1 1 > types < Exposed > ingredientWeights { frame 1 } }"
        "              glass { shape Sphere dimensions < 1 1 > types < Delicate Exposed > ingredientWeights { frame 1 }"
        "                      actions { weld < 0 > } } }"
        " assembly { pipe { rotate < > anchor < > offset < > } pipe { rotate < > anchor < > offset < > }"
        "            glass { rotate < > anchor < > offset < > } }"
        " exportProperties { n pipe_count s shape m mass pm pipe_mass gm glass_mass u durability }");
    // The choice still holds three sizes for two components: lists may be longer than the product
    // needs.
    const auto result = twice.evaluate(choice.params());
    EXPECT_EQ(result.at("n"), 2);
    // Twice the 3 of the single pipe above, so the glass does not change it.
    EXPECT_EQ(result.at("s"), 6);
    // Each placement adds the mass of its component, so the pipe weighs in twice. The sum is
    // rounded, hence the comparison with a tolerance.
    EXPECT_FLOAT_EQ(result.at("m"), result.at("pm") * 2 + result.at("gm"));
    // The glass's one action has weight 0: quality and work 0 under a positive detail make the
    // Delicate denominator infinite.
    EXPECT_EQ(result.at("u"), 0);
}

// Two components of one name share their table keys: the first one's values stand, the
// placements (both of the later one, which the name finds) count under the one count and
// weigh with those values.
TEST(ProductEvaluation, ComponentsOfOneNameShareTheirKeys) {
    // Both products use the same text for the pipe, so any difference between their results comes
    // from the second component.
    const char* const pipe = "pipe { shape Cylinder dimensions < 1 1 1 1 > ingredientWeights { frame 1 } }";
    const std::string exports = " exportProperties { n pipe_count pm pipe_mass pd pipe_diameter m mass }";
    const cProduct single = record_product(std::string("ingredients { frame { } } components { ") + pipe +
                                           " } assembly { pipe { rotate < > anchor < > offset < > } }" + exports);
    const cProduct shared = record_product(
        std::string("ingredients { frame { } } components { ") + pipe +
        " pipe { shape Sphere dimensions < 3 3 > ingredientWeights { frame 1 } } }"
        " assembly { pipe { rotate < > anchor < > offset < > } pipe { rotate < > anchor < > offset < > } }" + exports);
    // The first size is for the cylinder and the second for the sphere. The product with one
    // component uses only the first.
    RecordChoice choice({{1, 1}, {3}});
    choice.substances = {std::make_shared<cSubstance>("IRON", definition("name Iron generalProperties { density 2 }"), "g")};
    const auto alone = single.evaluate(choice.params());
    const auto result = shared.evaluate(choice.params());
    EXPECT_EQ(result.at("n"), 2);
    // 1 comes from the cylinder; the sphere's size would have given 3.
    EXPECT_EQ(result.at("pd"), 1);
    EXPECT_EQ(result.at("pm"), alone.at("pm"));
    // Both placements weigh as the cylinder. Adding a float to itself is exact, so no tolerance is
    // needed.
    EXPECT_EQ(result.at("m"), alone.at("m") * 2);
}

TEST(ProductEvaluation, ParamsCheckedBeforeAnyWork) {
    const cProduct product = record_product(RECORD_PARTS);
    // In turn: one size for two components, an empty size for the ball, and two numbers for the
    // box, which needs three.
    const std::vector<std::vector<std::vector<float>>> bad = {{{2, 2, 1}}, {{2, 2, 1}, {}}, {{2, 2}, {1}}};
    for (const auto& sizes : bad) EXPECT_THROW(product.evaluate(RecordChoice(sizes).params()), std::invalid_argument);
    RecordChoice missing({{2, 2, 1}, {1}});
    // The count is right here, but a null size is refused as well and never read through.
    missing.sizes[1] = nullptr;
    EXPECT_THROW(product.evaluate(missing.params()), std::invalid_argument);
    // The null is filled first, with the box's three numbers, which are more than a sphere needs
    // and do no harm. The short thickness list is then the only reason left to throw.
    missing.sizes[1] = missing.sizes[0];
    missing.thicknesses.pop_back();
    EXPECT_THROW(product.evaluate(missing.params()), std::invalid_argument);
}

}  // namespace
}  // namespace Ivra::Vessik
