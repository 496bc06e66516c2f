// The formula and condition trees: operators, comparisons, names and what evaluation skips.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formula_nodes.h"
#include "formula_test_support.h"

namespace Ivra::Vessik::Formulae {
namespace {

using test::count_lines;

// Counts its evaluations.
class CountingSolver : public Solver {
public:
    explicit CountingSolver(float value) : _value(value) {}
    float evaluate(const Context&) const override {
        ++count;
        return _value;
    }
    // Mutable because evaluate is const; tests read it to see whether a branch was run.
    mutable int count = 0;

private:
    float _value;
};

// Answers true and counts the calls, so a junction's result and its skipping of an operand can be
// checked together.
class CountingConditional : public Conditional {
public:
    bool evaluate(const Context&) const override {
        ++count;
        return true;
    }
    mutable int count = 0;
};

SolverPtr number(float value) { return std::make_shared<SolverStatic>(value); }
SolverPtr variable(std::vector<std::string> parts) { return std::make_shared<SolverVariable>(std::move(parts)); }
// Applies one operator to two constants. The node takes an index and not a character, so the
// operator is looked up by its position in FORMULA_OPERATORS.
float apply(char op, float left, float right) {
    const int index = static_cast<int>(std::string(FORMULA_OPERATORS.data(), FORMULA_OPERATORS.size()).find(op));
    test::Fixture fixture;
    return SolverOperator(index, number(left), number(right)).evaluate(fixture.context());
}
// Here op is the position in the condition operators: 3 to 8 are [, ], [=, ]=, == and !=.
bool compare(int op, float left, float right) {
    test::Fixture fixture;
    return ConditionalCompare(op, number(left), number(right)).evaluate(fixture.context());
}

TEST(FormulaTrees, Operators) {
    EXPECT_FLOAT_EQ(apply('~', 3, 4), 3.5f);
    EXPECT_FLOAT_EQ(apply('#', 2, 2), 2);
    EXPECT_FLOAT_EQ(apply('@', 2, 2), 2);
    EXPECT_FLOAT_EQ(apply('/', 0, 0), 0);
    EXPECT_FLOAT_EQ(apply('^', 2, 0.5f), std::sqrt(2.0f));
    // The logarithm of 1 is 0, so base 1 has no finite result; infinity and NaN are both accepted.
    const float baseOne = apply('%', 8, 1);
    EXPECT_TRUE(std::isinf(baseOne) || std::isnan(baseOne));
    test::Fixture fixture;
    // Index 0 stands for no calculation, and evaluating it gives 0 whatever the operands are.
    EXPECT_EQ(SolverOperator(0, number(1), number(2)).evaluate(fixture.context()), 0);

    // A zero divisor leaves the dividend unevaluated; otherwise the right side goes first.
    auto dividend = std::make_shared<CountingSolver>(6);
    // Index 9 is the division: 6 / 3 gives 2 below, and a zero divisor gives 0.
    EXPECT_EQ(SolverOperator(9, dividend, number(0)).evaluate(fixture.context()), 0);
    EXPECT_EQ(dividend->count, 0);
    EXPECT_EQ(SolverOperator(9, dividend, number(3)).evaluate(fixture.context()), 2);
    EXPECT_EQ(dividend->count, 1);
}

TEST(FormulaTrees, Comparisons) {
    // Equality has a tolerance, so a rounded sum still equals 0.3, while 1 and 1.0001 are already
    // different.
    const float sum = 0.1f + 0.2f;
    EXPECT_TRUE(compare(7, sum, 0.3f));
    EXPECT_FALSE(compare(8, sum, 0.3f));
    EXPECT_FALSE(compare(7, 1, 1.0001f));
    EXPECT_TRUE(compare(8, 1, 1.0001f));
    EXPECT_TRUE(compare(5, 2, 2));
    EXPECT_TRUE(compare(6, 2, 2));
    EXPECT_FALSE(compare(3, 2, 2));
    EXPECT_FALSE(compare(4, 2, 2));
    // Index 2 is "&", which compares nothing; the result is false even though 1 < 2.
    EXPECT_FALSE(compare(2, 1, 2));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a NaN on either side every comparison is false, != included, unlike the C++ operator,
    // which would give true.
    for (int op = 3; op <= 8; ++op) {
        EXPECT_FALSE(compare(op, nan, 1)) << op;
        EXPECT_FALSE(compare(op, 1, nan)) << op;
    }
}

TEST(FormulaTrees, NamesLookUpValuesIngredientsAndProperties) {
    test::Fixture fixture;
    fixture.substance = &fixture.iron;
    fixture.values = {{"heat", 9}};
    const Context context = fixture.context();
    cDovLogCapture log;
    EXPECT_FLOAT_EQ(variable({"heat"}).get()->evaluate(context), 9);  // shadows the property
    EXPECT_FLOAT_EQ(variable({"density"})->evaluate(context), 7.5f);
    EXPECT_FLOAT_EQ(variable({"missing"})->evaluate(context), 0);
    // Two parts name a property list and a property in it: "metal" is the block metalProperties,
    // where hardness is 4.
    EXPECT_FLOAT_EQ(variable({"metal", "hardness"})->evaluate(context), 4);
    EXPECT_FLOAT_EQ(variable({"metal", "missing"})->evaluate(context), 0);
    // More than three parts name nothing; the value is 0 and no report is made.
    EXPECT_FLOAT_EQ(variable({"a", "b", "c", "d"})->evaluate(context), 0);
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    // A missing list is reported, while a missing property in an existing list, as above, silently
    // gives 0.
    EXPECT_FLOAT_EQ(variable({"gem", "hardness"})->evaluate(context), 0);
    EXPECT_EQ(count_lines(log, "ASSERT: Bad property list gem requested on substance inside formula eval"), 1);

    // With the product: an ingredient that has a substance first, then the substance's lists.
    fixture.substance = &fixture.dense;
    fixture.onProduct = &fixture.product;
    const Context onProduct = fixture.context();
    // 7.5 comes from Iron, the substance chosen for "frame", and not from Dense, the substance of
    // the context, whose density is 5.
    EXPECT_FLOAT_EQ(variable({"frame", "density"})->evaluate(onProduct), 7.5f);
    EXPECT_FLOAT_EQ(variable({"frame", "metal", "hardness"})->evaluate(onProduct), 4);
    EXPECT_FLOAT_EQ(variable({"frame", "metal", "missing"})->evaluate(onProduct), 0);
    // A name without an ingredient part still reads the context's own substance, even with a
    // product set.
    EXPECT_FLOAT_EQ(variable({"density"})->evaluate(onProduct), 5);
    EXPECT_FLOAT_EQ(variable({"frame", "gem", "x"})->evaluate(onProduct), 0);
    EXPECT_EQ(count_lines(log, "ASSERT: Bad property list gem requested on substance for ingredient frame inside "
                               "formula eval"),
              1);
    // "fuel" has no substance chosen: the substance's list "fuel", which it lacks.
    EXPECT_FLOAT_EQ(variable({"fuel", "density"})->evaluate(onProduct), 0);
    EXPECT_EQ(count_lines(log, "ASSERT: Bad property list fuel requested on substance inside formula eval"), 1);
    // Choices belong to ingredients by position, so a list cut to one entry still serves "frame",
    // the first.
    fixture.chosen.resize(1);
    EXPECT_FLOAT_EQ(variable({"frame", "density"})->evaluate(fixture.context()), 7.5f);
    fixture.chosen.clear();
    fixture.substance = nullptr;
    // Neither a choice nor a substance is left to ask, and the result is 0.
    EXPECT_FLOAT_EQ(variable({"frame", "density"})->evaluate(fixture.context()), 0);
}

TEST(FormulaTrees, TextsNameTheSubstanceOrProduct) {
    test::Fixture fixture;
    // Captures the fixture by reference and builds the context on each call, so later changes to
    // the substance, product and choices take effect.
    const auto names = [&](const std::string& text) { return ConditionalString(text).evaluate(fixture.context()); };
    fixture.substance = &fixture.iron;
    // Tag, scientific name, key code, key text, universe, group, each name; case counts.
    for (const char* text : {"ore", "Ferrum", "IRONxyz", "IRON", "Reality", "minerals", "Iron", "Ferrite"})
        EXPECT_TRUE(names(text)) << text;
    // Case must match, and "IRO" is too short for the code IRON. "Widget" and "frame" need a
    // product, which is not set yet.
    for (const char* text : {"Ore", "iron", "IRO", "Mirror", "Widget", "frame", ""}) EXPECT_FALSE(names(text)) << text;
    fixture.substance = &fixture.dense;
    EXPECT_FALSE(names("Reality"));
    EXPECT_TRUE(names("Mirror"));
    EXPECT_TRUE(names("DENSE"));  // a longer text matches the code of its first four characters

    fixture.onProduct = &fixture.product;
    // The product is matched by name, tag, key and group, and by its ingredients; "Dense" still
    // matches because the substance is asked as well.
    for (const char* text : {"Widget", "tool", "WIDG", "tools", "frame", "Dense"}) EXPECT_TRUE(names(text)) << text;
    EXPECT_FALSE(names("fuel"));  // no substance chosen for it
    // The choices are swapped: an ingredient's name holds only while its own position has a
    // substance, so "frame" turns false and "fuel" true.
    fixture.chosen = {nullptr, std::make_shared<cSubstance>(fixture.dense)};
    EXPECT_FALSE(names("frame"));
    EXPECT_TRUE(names("fuel"));
    fixture.chosen.clear();  // shorter than the ingredients: the missing entries are empty
    EXPECT_FALSE(names("fuel"));
    fixture.onProduct = nullptr;
    fixture.substance = nullptr;
    EXPECT_FALSE(names("Reality"));
}

TEST(FormulaTrees, JunctionsAndTernariesEvaluateOnlyWhatDecides) {
    test::Fixture fixture;
    const Context context = fixture.context();
    // Returns true when asked, so the first two results below cannot come from it.
    auto counted = std::make_shared<CountingConditional>();
    const auto no = std::make_shared<ConditionalStatic>(false);
    const auto yes = std::make_shared<ConditionalStatic>(true);
    EXPECT_FALSE(ConditionalAnd(no, counted).evaluate(context));
    EXPECT_TRUE(ConditionalOr(yes, counted).evaluate(context));
    EXPECT_EQ(counted->count, 0);
    EXPECT_TRUE(ConditionalAnd(yes, counted).evaluate(context));
    EXPECT_TRUE(ConditionalOr(no, counted).evaluate(context));
    // One call from the And and one from the Or, whose left sides did not decide the result.
    EXPECT_EQ(counted->count, 2);
    EXPECT_TRUE(ConditionalNot(no).evaluate(context));

    auto whenTrue = std::make_shared<CountingSolver>(1);
    auto whenFalse = std::make_shared<CountingSolver>(2);
    // A false condition picks the third argument; the counts below show that the other branch was
    // never run.
    EXPECT_EQ(SolverConditional(no, whenTrue, whenFalse).evaluate(context), 2);
    EXPECT_EQ(whenTrue->count, 0);
    EXPECT_EQ(whenFalse->count, 1);
}

TEST(Product, IngredientsKeepTheirOrderAndFields) {
    test::Fixture fixture;
    // The order matters because the chosen substances are matched to the ingredients by index.
    const auto& ingredients = fixture.product.get_ingredients();
    ASSERT_EQ(ingredients.size(), 2u);
    EXPECT_EQ(ingredients[0]->get_name(), "frame");
    EXPECT_EQ(ingredients[1]->get_name(), "fuel");
    EXPECT_EQ(ingredients[0]->get_usage(), 0);
    EXPECT_EQ(ingredients[0]->get_tag_condition(), "TRUE");
    EXPECT_TRUE(ingredients[0]->get_condition());
    EXPECT_EQ(USAGE_NAMES()[2], "Fuel");
    EXPECT_EQ(fixture.product.get_first_name(), "Widget");

    // A product may have no ingredients; names that would refer to one must then simply fail to
    // match.
    const cProduct bare("BARE", test::definition("name Bare"), "tools", cProduct::IngredientList{});
    fixture.onProduct = &bare;
    fixture.values.clear();
    EXPECT_TRUE(bare.get_ingredients().empty());
    EXPECT_FALSE(ConditionalString("frame").evaluate(fixture.context()));
    // No ingredient, no substance and no value is there to answer, so the name gives 0.
    EXPECT_EQ(variable({"frame", "density"})->evaluate(fixture.context()), 0);
}

}  // namespace
}  // namespace Ivra::Vessik::Formulae
