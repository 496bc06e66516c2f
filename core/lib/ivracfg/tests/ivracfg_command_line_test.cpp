// The command-line parameter grammar.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dov_reader.h"
#include "ivracfg_module_config.h"

using namespace Ivra;

namespace {

// Parses arguments (the ones after "--name") against the definition written in Dov text.
struct cParsed {
    cDovValue value;
    // How far the parser moved its position: 0 for a scalar, the number of parameters taken for a
    // list.
    size_t consumed;
};

// The prefix "d " makes the definition the value of a key d, so a test can write any kind of Dov
// value as text.
cParsed parse(const std::string& definition, const std::vector<std::string>& arguments) {
    const cDovValue definitions = dov_parse_string("d " + definition, "anonymous-string");
    auto position = arguments.cbegin();
    cDovValue value = cModuleConfig::_parse_command_line(position, definitions.at(cDovValue("d")), arguments.cend());
    return {value, static_cast<size_t>(position - arguments.cbegin())};
}

// Compares values in their printed form, where texts are quoted and Booleans appear as 1 or 0.
std::string text_of(const cDovValue& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(CommandLineTest, ListsTakeTheirShapeFromTheDefinition) {
    struct Case {
        const char* definition;
        std::vector<std::string> arguments;
        const char* expected;
        size_t consumed;
    };
    // A third number is typed by the last element, 768. A short list is not filled up from the
    // default, so "800" alone gives one element. An empty definition takes texts, and in "< 1 name
    // >" both x and y are texts.
    const Case cases[] = {
        {"< 1024 768 >", {"800", "600"}, "< 800 600 >", 2},
        {"< 1024 768 >", {"800", "600", "400"}, "< 800 600 400 >", 3},
        {"< 1024 768 >", {"800"}, "< 800 >", 1},
        {"< 1024 768 >", {"800", "--fullscreen", "true"}, "< 800 >", 1},
        {"< >", {"a", "b"}, "< \"a\" \"b\" >", 2},
        {"< 1 name >", {"7", "x", "y"}, "< 7 \"x\" \"y\" >", 3},
        {"< true >", {"TRUE", "no"}, "< 1 0 >", 2},
    };
    for (const Case& c : cases) {
        cParsed parsed = parse(c.definition, c.arguments);
        EXPECT_EQ(parsed.value.get_type(), cDovValue::LIST) << c.definition;
        EXPECT_EQ(text_of(parsed.value), c.expected) << c.definition;
        EXPECT_EQ(parsed.consumed, c.consumed) << c.definition;
    }
}

// Each case passes a second argument, which must be left alone.
TEST(CommandLineTest, ScalarsConvertTheFirstParameterOnly) {
    struct Case {
        const char* definition;
        const char* argument;
        cDovValue::VType type;
        const char* expected;
    };
    // Only "true", in any letter case, is true; "1" and "yes" are false without an error. "2" for
    // 60.0 prints like an integer, which is why the type is checked as well as the text.
    const Case cases[] = {
        {"false", "TRUE", cDovValue::BOOLEAN, "1"},      {"false", "True", cDovValue::BOOLEAN, "1"},
        {"false", "1", cDovValue::BOOLEAN, "0"},         {"false", "yes", cDovValue::BOOLEAN, "0"},
        {"60", "59", cDovValue::INTEGER, "59"},          {"60", "-5", cDovValue::INTEGER, "-5"},
        {"60", "+7", cDovValue::INTEGER, "7"},           {"60.0", "59.9", cDovValue::FLOAT, "59.9"},
        {"60.0", "-1e3", cDovValue::FLOAT, "-1000"},     {"60.0", "2", cDovValue::FLOAT, "2"},
        {"name", "Some", cDovValue::STRING, "\"Some\""}, {"\"\"", "x y", cDovValue::STRING, "\"x y\""},
    };
    for (const Case& c : cases) {
        cParsed parsed = parse(c.definition, {c.argument, "ignored"});
        EXPECT_EQ(parsed.value.get_type(), c.type) << c.definition << " " << c.argument;
        EXPECT_EQ(text_of(parsed.value), c.expected) << c.definition << " " << c.argument;
        // Scalars leave the position on their own parameter; when the scalar is a list element,
        // the list loop takes the step.
        EXPECT_EQ(parsed.consumed, 0u);
    }
}

// The "-" definition returns before the check for missing parameters, so an empty argument list
// does not throw and a following "x" is not taken.
TEST(CommandLineTest, ADashDefinitionTakesNoParameters) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"x"}}) {
        cParsed parsed = parse("-", arguments);
        EXPECT_EQ(parsed.value.get_type(), cDovValue::STRING);
        EXPECT_EQ(parsed.value.as_string(), "-");
        EXPECT_EQ(parsed.consumed, 0u);
    }
}

TEST(CommandLineTest, MissingParametersAndUnknownTypesThrow) {
    struct Case {
        const char* definition;
        std::vector<std::string> arguments;
        const char* message;
    };
    const char* missing = "Expected parameters to be supplied to this argument";
    const char* unknown =
        "attempt to parse a command line argument parameter which has a type not recognized by parser";
    // Where a text is expected, "-5" counts as the next flag, so the parameter is missing. The
    // missing check runs before the type switch, so "{ a 1 }" gives one error without arguments
    // and the other with "x". In "< { a 1 } >" the error comes from the recursive call for the
    // element.
    const Case cases[] = {
        {"60", {}, missing},     {"60", {"--fullscreen"}, missing}, {"name", {"-5"}, missing},
        {"< 1 >", {}, missing},  {"{ a 1 }", {}, missing},          {"{ a 1 }", {"x"}, unknown},
        {"nil", {"x"}, unknown}, {"< { a 1 } >", {"x"}, unknown},   {"(code)", {"x"}, unknown},
    };
    for (const Case& c : cases) {
        try {
            parse(c.definition, c.arguments);
            // Reached only when parse() returned normally; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for " << c.definition;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message) << c.definition;
        }
    }
}

// Numbers are read whole: what is left over, or what does not fit the type, is an error.
TEST(CommandLineTest, ANumberThatIsNotWholeIsAValueError) {
    struct Case {
        const char* definition;
        std::vector<std::string> arguments;
        const char* message;
    };
    // "1e999" fails as an integer because reading stops at the e, and as a real because it is out
    // of range. A lone "+" is not skipped as a sign, so no digits are found. "nan" does parse, but
    // the finite check refuses it. In the last case "6OO" has letters, and the error discards the
    // 800 already read.
    const Case cases[] = {
        {"60", {"1e999"}, "\"1e999\" is not a whole number"},
        {"60", {"59.9"}, "\"59.9\" is not a whole number"},
        {"60", {"12abc"}, "\"12abc\" is not a whole number"},
        {"60", {"99999999999999999999"}, "\"99999999999999999999\" is not a whole number"},
        {"60", {"+"}, "\"+\" is not a whole number"},
        {"60.0", {"1e999"}, "\"1e999\" is not a finite number"},
        {"60.0", {"nan"}, "\"nan\" is not a finite number"},
        {"60.0", {"2x"}, "\"2x\" is not a finite number"},
        {"< 1024 768 >", {"800", "6OO"}, "\"6OO\" is not a whole number"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.definition, c.arguments);
            ADD_FAILURE() << "no error for " << c.arguments.back();
        } catch (const exCommandLineValue& error) {
            EXPECT_STREQ(error.what(), c.message) << c.definition;
        }
    }
}

TEST(CommandLineTest, NegativeNumbersAreValuesWhereNumbersAreExpected) {
    // "-5" reads as a whole number and so is a value, while "--fullscreen" does not and ends the
    // list. The parser accepts negatives even with positive defaults; setting_shape_refusal() is
    // what turns them down.
    const cParsed parsed = parse("< 1024 768 >", {"-5", "-5", "--fullscreen", "true"});
    EXPECT_EQ(text_of(parsed.value), "< -5 -5 >");
    EXPECT_EQ(parsed.consumed, 2u);
    // A list of names ends at the first argument that starts with '-'.
    EXPECT_EQ(parse("< a >", {"x", "-5"}).consumed, 1u);
}

TEST(CommandLineTest, NestedListsNeverStepPastTheEnd) {
    // The inner list takes all three arguments, with 3 typed by its last element, and leaves the
    // position at the end. Another step by the outer loop would go past it.
    cParsed to_end = parse("< < 1 2 > >", {"1", "2", "3"});
    EXPECT_EQ(text_of(to_end.value), "< < 1 2 3 > >");
    EXPECT_EQ(to_end.consumed, 3u);

    // The inner list is open-ended, so it takes 2 as well and the 5 in the definition never gets a
    // parameter. The outer loop then stops at "--next" with two arguments consumed.
    cParsed to_flag = parse("< < 1 > 5 >", {"1", "2", "--next", "4"});
    EXPECT_EQ(text_of(to_flag.value), "< < 1 2 > >");
    EXPECT_EQ(to_flag.consumed, 2u);
}

}  // namespace
