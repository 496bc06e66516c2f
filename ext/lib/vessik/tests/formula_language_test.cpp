// The formula and condition languages: what texts evaluate to, and the reports of bad texts.
#include <gtest/gtest.h>

#include <cmath>

#include "formula_elements.h"
#include "formula_nodes.h"
#include "formula_test_support.h"

namespace Ivra::Vessik::Formulae {
namespace {

using test::count_lines;

// Parses formula and condition texts and evaluates the resulting trees against the substances and
// values of test::Fixture. Good texts run through tables of expected results, with a log capture
// proving that some of them parse without a report. Bad texts go through parse_reporting, which
// keeps the "ASSERT: " lines in order and whether a tree came back, so that both the wording and
// the number of reports are pinned. A text can be reported and still parse.
TEST(FormulaLanguage, Evaluates) {
    // The precedence is not that of C++: + binds tighter than -, so 10-4+3 is 10-(4+3) = 3, and *
    // tighter than /, so 8/2*2 is 8/(2*2) = 2. Equal operators group from the left: 2^3^2 is 8^2 =
    // 64. A sign belongs to its operand first, so -2^2 is (-2)^2 = 4. Division by zero gives 0.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"1+2*3", 7},    {"(1+2)*3", 9},  {"2^3^2", 64},     {"8%2", 3},      {"7/0", 0},
        {"10-4+3", 3},   {"10-4-3", 3},   {"8/2*2", 2},      {"3~5", 4},      {"2#7@5", 5},
        {"-3", -3},      {"1 . 5", 1.5f},   {"1.2.3", 1.2f}, {"((2))", 2},
        // A minus at the head, after an operator or after '(' is its operand's sign.
        {"2*-3", -6},    {"2^-1", 0.5f},  {"x/-2", -1},      {"-3+5", 2},     {"2--3", 5},
        {"-(1+2)*2", -6}, {"2*(-x)", -4}, {"-2^2", 4},       {"--3", 3},      {"x-1", 1},
        // Folding and reading as the language has them.
        {"a-b+d", -4},   {"8/x*2", 2},    {"1e3", 7},        {"1 2", 12},     {"x [ 5-3 ? 1 : 0", 1},
        {"x ] 1 ? 10 : 20", 10},          {"x [ 1 ? 10 : 20", 20},
        {"TRUE ? a : n ? b : d", 1},      {"n ? a : y ? b : d", 2},           {"n ? a : n ? b : d", 3},
        {"a ? b ? c : d", 3},  // the condition 'a?b' is one text, naming nothing
    };
    test::Fixture fixture;
    // The value named "1e3" shows that the text is read as a name, giving 7 and not 1000.
    fixture.values = {{"x", 2}, {"a", 1}, {"b", 2}, {"d", 3}, {"1e3", 7}};
    for (const auto& c : cases) {
        // A fresh capture for each text, so that the count below covers this text alone.
        cDovLogCapture log;
        const SolverPtr solver = parse_formula(c.text);
        ASSERT_TRUE(solver) << c.text;
        EXPECT_FLOAT_EQ(solver->evaluate(fixture.context()), c.value) << c.text;
        EXPECT_EQ(count_lines(log, "ASSERT: "), 0) << c.text;
    }
}

TEST(FormulaLanguage, NamesAreVariablesSplitAtDots) {
    for (const auto& [text, parts] : {std::pair<const char*, std::vector<std::string>>{"density", {"density"}},
                                      {"iron.density", {"iron", "density"}}}) {
        // The cast gives null for any other node type, so this checks the kind of node as well as
        // its parts.
        const auto variable = std::dynamic_pointer_cast<const SolverVariable>(parse_formula(text));
        ASSERT_TRUE(variable) << text;
        EXPECT_EQ(variable->get_parts(), parts);
    }
}

// Exports single elements directly, without the operator passes of parse_formula. That is why
// "5-3" is not a subtraction here: the number at its head is read and the rest ignored, giving 5.
TEST(FormulaLanguage, ExportedTexts) {
    test::Fixture fixture;
    for (const auto& [text, value] : {std::pair<const char*, float>{"-5", -5}, {"5-3", 5}, {"1.2.3", 1.2f}, {"-", 0},
                                      {".", 0}}) {
        const SolverPtr solver = FormulaElementUnsorted(text).export_solver();
        ASSERT_TRUE(std::dynamic_pointer_cast<const SolverStatic>(solver)) << text;
        EXPECT_FLOAT_EQ(solver->evaluate(fixture.context()), value) << text;
    }
    // One character other than a digit, '.' or '-' makes the whole text a name, even after a
    // leading digit as in "1e5".
    for (const char* text : {")", "a/b", "2)", "1e5"})
        EXPECT_TRUE(std::dynamic_pointer_cast<const SolverVariable>(FormulaElementUnsorted(text).export_solver())) << text;

    // Opened only now, so that the 2 counted below are one report from each of the two exports.
    cDovLogCapture log;
    EXPECT_TRUE(std::dynamic_pointer_cast<const SolverStatic>(FormulaElementUnsorted("").export_solver()));
    EXPECT_TRUE(std::dynamic_pointer_cast<const ConditionalString>(FormulaElementUnsorted("").export_condition()));
    EXPECT_EQ(count_lines(log, "ASSERT: Cannot export solver for null unsorted formula element"), 2);
}

// The reports of a text, in order, and whether it still parsed.
struct Reported {
    // The reports without their "ASSERT: " prefix; other log lines are left out.
    std::vector<std::string> lines;
    bool parsed;
};

// A template because parse_formula and parse_condition return different pointer types; only
// whether the result is null is used.
template <typename Parse>
Reported parse_reporting(Parse parse, const std::string& text) {
    // Must exist before the parse call, or the reports would not be captured.
    cDovLogCapture log;
    const bool parsed = parse(text) != nullptr;
    Reported reported{{}, parsed};
    // rfind with position 0 matches only at the start of the line; the prefix is 8 characters
    // long, which substr cuts off.
    for (const std::string& line : log.lines())
        if (line.rfind("ASSERT: ", 0) == 0) reported.lines.push_back(line.substr(8));
    return reported;
}

TEST(FormulaLanguage, FaultsAreReportedInOrder) {
    const auto reports = [](const std::string& text) { return parse_reporting(parse_formula, text); };
    Reported unclosed = reports("(1+2");
    EXPECT_FALSE(unclosed.parsed);
    EXPECT_EQ(unclosed.lines, (std::vector<std::string>{"Unmatched parenthesis found in formula (1+2",
                                                        "Singular result not obtained while parsing formula (1+2"}));

    // The report quotes the text with its blanks, although they count for nothing in parsing.
    Reported blank = reports(" \t ");
    EXPECT_FALSE(blank.parsed);
    EXPECT_EQ(blank.lines, std::vector<std::string>{"Singular result not obtained while parsing formula  \t "});

    // The ')' joins the text '2)', a variable: 1 plus nothing.
    cDovLogCapture log;
    // Two reports, yet a tree comes back: reporting a fault does not by itself make the parse
    // fail.
    const SolverPtr extra = parse_formula("1+2)");
    EXPECT_EQ(count_lines(log, "ASSERT: "), 2);
    EXPECT_EQ(log.lines()[0], "ASSERT: Too many closing parenthesis in formula 1+2)");
    EXPECT_EQ(log.lines()[1], "ASSERT: Unmatched parenthesis found in formula 1+2)");
    ASSERT_TRUE(extra);
    test::Fixture fixture;
    // With "2)" set to 5 the sum is 1 + 5 = 6, which proves that the bracket became part of the
    // name.
    fixture.values = {{"2)", 5}};
    EXPECT_FLOAT_EQ(extra->evaluate(fixture.context()), 6);
}

TEST(FormulaLanguage, MisplacedOperatorsFailAfterEveryPassReportsThem) {
    Reported doubled = parse_reporting(parse_formula, "1+*2");
    EXPECT_FALSE(doubled.parsed);
    // One report when the second operator is read, then two from each of the nine operator passes:
    // 19 lines, the last at index 18.
    ASSERT_EQ(doubled.lines.size(), 1u + 2 * 9);
    EXPECT_EQ(doubled.lines[0], "Attempting to add operator other than types: { '(', '-' } directly after another "
                                "operator 1+*2");
    // The operator named first is that of the running pass, not one from the text: ~ belongs to
    // the first pass and - to the last.
    EXPECT_EQ(doubled.lines[1], "Operator ~ found preceding another operator * while parsing formula 1+*2");
    EXPECT_EQ(doubled.lines[2], "Operator ~ found trailing another operator + while parsing formula 1+*2");
    EXPECT_EQ(doubled.lines[18], "Operator - found trailing another operator + while parsing formula 1+*2");

    // Inside: both step-2 reports, then head and tail in each of the nine passes.
    Reported alone = parse_reporting(parse_formula, "(+)");
    EXPECT_FALSE(alone.parsed);
    // A lone operator is both head and tail of its list, so each pass reports twice here too; the
    // first two lines come from reading the text.
    ASSERT_EQ(alone.lines.size(), 2u + 2 * 9);
    EXPECT_EQ(alone.lines[2], "Operator ~ found at the head of the element list while parsing formula +");
    EXPECT_EQ(alone.lines[3], "Operator ~ found at the tail of the element list while parsing formula +");
    EXPECT_EQ(alone.lines.back(), "Operator - found at the tail of the element list while parsing formula +");

    // A fault inside a bracket, a ternary's condition or either of its branches fails the whole
    // formula.
    for (const char* text : {"()", "1+()", "(1+*2)*3", "(x = 1) ? 1 : 2", "y ? () : 2", "y ? 1 : ()"})
        EXPECT_FALSE(parse_formula(text)) << text;
}

TEST(FormulaLanguage, NestingIsLimited) {
    const auto nested = [](int levels) { return std::string(levels, '(') + "1" + std::string(levels, ')'); };
    // The limit itself is still accepted; one level more is refused.
    EXPECT_TRUE(parse_formula(nested(MAX_NESTING)));
    for (const std::string& text : {nested(MAX_NESTING + 1), nested(5000)}) {
        const Reported deep = parse_reporting(parse_formula, text);
        EXPECT_FALSE(deep.parsed);
        // A single report, however deep the text: the enclosing levels add none of their own while
        // the parse is given up.
        ASSERT_EQ(deep.lines.size(), 1u);
        EXPECT_EQ(deep.lines[0].rfind("Nesting deeper than 64 levels while parsing ", 0), 0u);
    }
    std::string chain = "1";
    // Each round puts the former chain into the false branch, so 100 ternaries nest 100 deep and
    // pass the limit of 64 without any bracket.
    for (int i = 0; i < 100; ++i) chain = "y ? " + std::to_string(i) + " : " + chain;
    const Reported ternaries = parse_reporting(parse_formula, chain);
    EXPECT_FALSE(ternaries.parsed);
    EXPECT_EQ(ternaries.lines.size(), 1u);
    // Conditions keep a nesting limit too, again with one report.
    EXPECT_EQ(parse_reporting(parse_condition, std::string(200, '(') + "a" + std::string(200, ')')).lines.size(), 1u);
}

TEST(ConditionLanguage, Evaluates) {
    test::Fixture fixture;
    // b differs from a by about 0.000001, which == must still take as equal.
    fixture.values = {{"a", 1}, {"b", 1.000001f}, {"x", 3}};
    // An operand such as 5-3 is not calculated in a condition but read as 5: "x [ 5-3" is 3 < 5,
    // true, and "5-3 [ 5" is 5 < 5, false. & binds tighter than |, so "gem | metal & ore" holds
    // for Dense through gem alone, while the bracketed form also needs ore. ! negates the whole
    // comparison after it.
    const struct {
        const char* text;
        bool onIron;   // the substance Iron, density 7.5, tags metal and ore
        bool onDense;  // density 5, tag gem only
    } cases[] = {
        {"density ] 5", true, false},   {"density ]= 5", true, true},    {"density [= 5", false, true},
        {"a == b", true, true},         {"a != b", false, false},        {"metal & !ore", false, false},
        {"metal & !gem", true, false},  {"metal & ore & gem", false, false}, {"metal | gem", true, true},
        {"gem | metal & ore", true, true}, {"(gem | metal) & ore", true, false}, {"!density ] 5", false, true},
        {"TRUE", true, true},           {"Y", true, true},               {"n", false, false},
        {"False", false, false},        {"yes", false, false},           {"x [ -5", false, false},
        {"-6 [ -5", true, true},        {"x [ 5-3", true, true},         {"5-3 [ 5", false, false},
        {"density ] 5 & metal", true, false},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        const ConditionalPtr condition = parse_condition(c.text);
        ASSERT_TRUE(condition) << c.text;
        EXPECT_EQ(count_lines(log, "ASSERT: "), 0) << c.text;
        // The same tree is evaluated for both substances, so a result must depend on the context
        // and not on an earlier evaluation.
        fixture.substance = &fixture.iron;
        EXPECT_EQ(condition->evaluate(fixture.context()), c.onIron) << c.text;
        fixture.substance = &fixture.dense;
        EXPECT_EQ(condition->evaluate(fixture.context()), c.onDense) << c.text;
    }
}

TEST(ConditionLanguage, TextsKeepTheirCaseWithoutBlanks) {
    // "<" is no operator of this language, so "a < b" ends up as one text, and "yes" is a text and
    // not a constant.
    for (const auto& [text, kept] : {std::pair<const char*, const char*>{"yes", "yes"}, {"a < b", "a<b"},
                                     {"iron ore", "ironore"}, {"Iron", "Iron"}}) {
        const auto named = std::dynamic_pointer_cast<const ConditionalString>(parse_condition(text));
        ASSERT_TRUE(named) << text;
        EXPECT_EQ(named->get_text(), kept);
    }
    for (const char* constant : {"TRUE", "Y", "n", "False", "y", "true"})
        EXPECT_TRUE(std::dynamic_pointer_cast<const ConditionalStatic>(parse_condition(constant))) << constant;
}

TEST(ConditionLanguage, FaultsAreReportedInOrder) {
    // The single '=' is reported on reading and twice more as not understood, before the missing
    // single result ends the parse.
    const Reported single = parse_reporting(parse_condition, "x = 1");
    EXPECT_FALSE(single.parsed);
    EXPECT_EQ(single.lines,
              (std::vector<std::string>{
                  "Conditional encountered a single '=' sign in - which is unsupported - while parsing condition x = 1",
                  "Operator = not understood while parsing condition x = 1",
                  "Operator = not understood while parsing condition x = 1",
                  "Singular result not obtained while parsing condition x = 1"}));

    // Unlike a formula, a condition with an open bracket gets no report about the parenthesis,
    // only the one about the result.
    const Reported unclosed = parse_reporting(parse_condition, "(a | b");
    EXPECT_FALSE(unclosed.parsed);
    EXPECT_EQ(unclosed.lines, std::vector<std::string>{"Singular result not obtained while parsing condition (a | b"});

    const Reported head = parse_reporting(parse_condition, "] 5 & a");
    EXPECT_FALSE(head.parsed);
    EXPECT_EQ(head.lines, std::vector<std::string>{"Operator ] found at the head of the element list while parsing "
                                                   "condition ] 5 & a"});

    // A comparison's result cannot be an operand of the next comparison, so chains such as a ] 1 ]
    // 2 are refused and not grouped.
    const Reported chained = parse_reporting(parse_condition, "a ] 1 ] 2");
    EXPECT_FALSE(chained.parsed);
    EXPECT_EQ(chained.lines, std::vector<std::string>{"Operator ] found trailing a conditional expression while "
                                                      "parsing condition a ] 1 ] 2"});

    // "(a) b" has no operator at fault: it leaves two results where one is required.
    for (const char* text : {"a &", "& a", "a & & b", "!", "!!a", "a | 5 ] ", "()", "a & ()", "(x = 1) | a", "(a) b"})
        EXPECT_FALSE(parse_condition(text)) << text;
}

}  // namespace
}  // namespace Ivra::Vessik::Formulae
