// Tests of the Dov formatter: exact layouts, scalar texts and reading the output back.
#include "dov_aggregate.h"
#include "dov_formatter.h"
#include "dov_log_capture.h"
#include "dov_reader.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Ivra;

namespace {

std::string format(const cDovValue& value) {
    std::ostringstream out;
    cDovFormatter().write(out, value);
    return out.str();
}

std::string format_text(const std::string& dov) { return format(dov_parse_string(dov, "anonymous-string")); }

} // namespace

TEST(DovFormatter, ExactLayouts) {
    struct tCase {
        const char* dov;
        const char* text;
    };
    const tCase cases[] = {
        {"", "  "},
        {"name \"hello world\" size 3", "  name \"hello world\"\nsize 3\n"},
        // A small object inside a large root: on the key's line, members ending in line breaks.
        {"a 1 b 2 o { x 1 } c 3", "  a 1\nb 2\no {       x 1\n}\nc 3\n"},
        // A multi-line object.
        {"o { a 1 b 2 c 3 d 4 }", "  o\n   {\n      a 1\n      b 2\n      c 3\n      d 4\n\n   }\n\n"},
        // A small list stays on one line.
        {"l < 1 2 >", "  l <   1  2> \n"},
        // A multi-line list: groups of eight, then the closing bracket on its own line.
        {"l < 1 2 3 4 5 6 7 8 9 10 >", "  l <\n    1    2    3    4    5    6    7    8\n    9    10\n>\n\n"},
        {"l < 1 2 3 4 5 6 7 8 >", "  l <\n    1    2    3    4    5    6    7    8\n>\n\n"},
        // Token lists follow the list rules with parentheses.
        {"f ( a += 1 )", "  f (   a  +=  1) \n"},
        {"f ( a b c d e )", "  f (\n    a    b    c    d    e\n)\n\n"},
        // A string literal of a token list stays quoted, whatever it spells.
        {"f ( \"(\" + \"a\\\"b\" )", "  f (   \"(\"  +  \"a\\\"b\") \n"},
        // Scalars: quotes only around empty texts and texts with a space.
        {"s \"\" t \"a b\" u \"a\\\"b\" n nil y TRUE f 0.5 g 2. e 1000000. m -4",
         "  s \"\"\nt \"a b\"\nu a\"b\nn nil\ny true\nf 0.5\ng 2\ne 1e+06\nm -4\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_text(c.dov), c.text) << c.dov;
}

TEST(DovFormatter, TextsThatABareWordCannotHoldAreQuoted) {
    const char* const texts[] = {"<", ">", "\"", "\"quoted\" word", "a}b", "{", "(x)", "tab\there", "line\nbreak"};
    for (const char* text : texts) {
        cDovAggregate root;
        root.insert(cDovValue(text), cDovValue{cDovValue(text), cDovValue("after")});
        const cDovValue again = dov_parse_string(format(root.to_value()), "anonymous-string");
        ASSERT_EQ(again.size(), 1u) << text;
        EXPECT_EQ(again.entry(0).first.to_string(), text);
        const cDovValue& list = again.entry(0).second;
        ASSERT_EQ(list.size(), 2u) << text;
        EXPECT_EQ(list.entry(0).second.to_string(), text);
        EXPECT_EQ(list.entry(1).second.to_string(), "after");
    }
}

TEST(DovFormatter, NonObjectIsRefusedWithAWarning) {
    cDovLogCapture log;
    std::ostringstream out;
    cDovFormatter().write(out, cDovValue{1, 2});
    cDovFormatter().write(out, cDovValue("text"));
    EXPECT_EQ(out.str(), "");
    int warnings = 0;
    for (const auto& line : log.lines())
        warnings += line == "Passed non-object type dov to cDovFormatter::write(). Ignore it.";
    EXPECT_EQ(warnings, 2);
}

TEST(DovFormatter, OutputReadsBack) {
    const std::string dov =
        "name \"hello world\" count 12 neg -3 on true off false none nil\n"
        "pos < 1 2 3 > big < 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 >\n"
        "inner { a 1 deeper { b < x y > c \"q r\" } } { anonymous 1 } < 7 8 >\n"
        "code ( if a == 1 { b += \"two\" } 'tok ) ratio 0.25 empty \"\" list_of { l < { k 1 } { k 2 } > }\n";
    cDovValue original = dov_parse_string(dov, "anonymous-string");
    std::string text = format(original);
    cDovValue again = dov_parse_string(text, "anonymous-string");
    EXPECT_EQ(format(again), text);

    std::ostringstream a, b;
    a << original;
    b << again;
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(again.at("code").values().back().get_type(), cDovValue::TOKEN);
    EXPECT_TRUE(again.at("code").values()[7].is_quoted());
    EXPECT_EQ(again.at(0).at("anonymous").as_integer(), 1);
    EXPECT_EQ(again.at("big").size(), 17u);
}

TEST(DovFormatter, KeysOfOtherKindsStayReadable) {
    cDovAggregate root;
    root.insert(cDovValue{1}, cDovValue(2));
    root.insert(make_token(cDovValue("t")), cDovValue(3));
    cDovLogCapture log;
    EXPECT_EQ(format(root.to_value()), "  nil 2\n't 3\n");
    EXPECT_TRUE(log.contains("aggregate used as a key"));
}
