// Tests of the Dov reader: documents, words, quoted strings, token lists, errors and files.
#include "dov_aggregate.h"
#include "dov_formatter.h"
#include "dov_log_capture.h"
#include "dov_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

using namespace Ivra;

namespace {

// The source name given here is what the expected positions below begin with, as in
// anonymous-string:1:3.
cDovValue parse(const std::string& text) { return dov_parse_string(text, "anonymous-string"); }

// Runs the read and gives the exception's kind check, line and column.
template <class E>
::testing::AssertionResult fails_at(const std::string& text, int64_t line, int64_t column) {
    // Success needs an exception of type E at exactly the given place. A wrong place, another
    // exception or a normal return each become a failure with its own text, so the test log says
    // what happened instead.
    try {
        parse(text);
    } catch (const E& e) {
        if (e.line() == line && e.column() == column)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "at " << e.line() << ":" << e.column() << " (" << e.what() << ")";
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "other exception: " << e.what();
    }
    return ::testing::AssertionFailure() << "no exception";
}

// Wraps the code as the token list of key x. The prefix takes three columns, so the first
// character of the code stands at column 4, which the positions expected below count from.
std::vector<cDovValue> tokens_of(const std::string& code) { return parse("x (" + code + ")").at("x").values(); }

// Joins the numeric type of each value into one string, so a whole token list is checked by one
// comparison. The tests below show the digits: 0 nil, 1 string, 2 boolean, 3 integer, 4 float, 8
// token.
std::string types_of(const std::vector<cDovValue>& values) {
    std::string out;
    for (const auto& v : values)
        out += std::to_string(v.get_type());
    return out;
}

} // namespace

TEST(DovReader, DocumentsAndMembers) {
    // Empty or comment-only text is still a document: an object without entries, not nil and not
    // an error.
    EXPECT_EQ(parse("").size(), 0u);
    EXPECT_EQ(parse("  # only a comment\n\t\n# another").size(), 0u);
    EXPECT_EQ(parse("").get_type(), cDovValue::OBJECT);

    // A key that ends the text has no value to take and gets nil.
    cDovValue last = parse("a");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_TRUE(last.at("a").is_nil());

    // Braces at the top are not the document itself. They form an entry without a key, which is
    // numbered, so the inner a is reached through at(0).
    cDovValue braced = parse("{ a 1 }");
    ASSERT_EQ(braced.size(), 1u);
    EXPECT_EQ(braced.entry(0).first.as_integer(), 0);
    EXPECT_EQ(braced.at(0).at("a").as_integer(), 1);

    // Entries without a key are numbered by a count of their own, not by their position: the
    // object is entry 1 with key 0, and the list is entry 3 with key 1.
    cDovValue mixed = parse("a 1 { c 3 } b 2 < 4 >");
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed.entry(0).first.as_string(), "a");
    EXPECT_EQ(mixed.entry(1).first.as_integer(), 0);
    EXPECT_EQ(mixed.entry(1).second.get_type(), cDovValue::OBJECT);
    EXPECT_EQ(mixed.entry(2).first.as_string(), "b");
    EXPECT_EQ(mixed.entry(3).first.as_integer(), 1);
    EXPECT_EQ(mixed.at(1).at(0).as_integer(), 4);

    // Words end at brackets; a closing bracket where a value belongs is a word.
    cDovValue tight = parse("o{a 1}l<1 2>");
    EXPECT_EQ(tight.at("o").at("a").as_integer(), 1);
    EXPECT_EQ(tight.at("l").size(), 2u);
    EXPECT_EQ(parse("l < ) >").at("l").at(0).as_string(), ")");
    cDovValue stray = parse("}");
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_TRUE(stray.at("}").is_nil());

    // Keys of any scalar kind.
    cDovValue keys = parse("5 five true yes nil none \"q k\" quoted");
    // Keys keep the kind their word spells, so the lookup uses the integer 5, the boolean true and
    // a nil value rather than the texts.
    EXPECT_EQ(keys.at(5).as_string(), "five");
    EXPECT_EQ(keys.at(true).as_string(), "yes");
    EXPECT_EQ(keys.at(cDovValue()).as_string(), "none");
    EXPECT_EQ(keys.at("q k").as_string(), "quoted");
}

// Reads one after another share the stack of open entries: a read of another size,
// one that failed part way, and one that outgrew the stack each leave the next whole.
std::string written(const cDovValue& document) {
    std::ostringstream out;
    cDovFormatter().write(out, document);
    return out.str();
}

TEST(DovReader, ReadsInTurnEachGiveTheirWholeDocument) {
    // Each round adds five tokens, a pair of brackets around a number, a comma and a name, so the
    // list holds 15000 tokens and the small reads that follow are of a very different size.
    std::string big = "x (";
    for (int i = 0; i < 3000; ++i)
        big += " ( " + std::to_string(i) + " , a" + std::to_string(i) + " )";
    big += " )";
    const std::string first = written(parse(big));
    const std::string small = written(parse("a 1 b ( 2 3 ) c { d 4 }"));
    // The text ends inside the list, so this read stops with entries still open. The error is
    // placed just after the first bracket.
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("a ( 1 ( 2", 1, 4));
    // More tokens than a token every two characters.
    std::string dense = "x (";
    // Inside a token list brackets are tokens like others, not nested lists: 4000 of each make
    // 8000 entries, and the limit of 1000 levels tested further down does not apply to them.
    for (int i = 0; i < 4000; ++i)
        dense += "(";
    dense += std::string(4000, ')') + ")";
    EXPECT_EQ(parse(dense).at("x").size(), 8000u);
    // Reading the same texts again must give the output recorded before the failed and the dense
    // read. An entry left over from either would show up as a difference here.
    EXPECT_EQ(written(parse(big)), first);
    EXPECT_EQ(written(parse("a 1 b ( 2 3 ) c { d 4 }")), small);
    // Counted directly as well, since the list holds just 2 and 3.
    EXPECT_EQ(parse("a 1 b ( 2 3 ) c { d 4 }").at("b").size(), 2u);
}

// Large reads reuse the blocks and intern tables of documents released before them: a
// reused table must start empty, and a document still held must keep its own blocks.
TEST(DovReader, LargeReadsReuseOnlyReleasedMemory) {
    // Makes 3000 entries such as b7 { name "b text 7" n 7 l < 7 7.5 > }. The tag is part of keys
    // and names, so texts of one read cannot pass for those of a read with another tag.
    auto text_of = [](const std::string& tag) {
        std::string text;
        for (int k = 0; k < 3000; ++k) {
            const std::string n = std::to_string(k);
            text += tag + n + " { name \"" + tag + " text " + n + "\" n " + n + " l < " + n + " " + n + ".5 > }\n";
        }
        return text;
    };
    // Checks the size first and then every entry, stopping at the first wrong one. The reals
    // compare exactly because k + 0.5 has an exact double for these small k.
    auto whole = [](const cDovValue& document, const std::string& tag) {
        if (document.size() != 3000u)
            return ::testing::AssertionFailure() << tag << ": " << document.size() << " entries";
        for (int k = 0; k < 3000; ++k) {
            const std::string n = std::to_string(k);
            const cDovValue& entry = document.at(tag + n);
            if (entry.at("name").as_string() != tag + " text " + n || entry.at("n").as_integer() != k ||
                entry.at("l").at(1).as_float() != k + 0.5)
                return ::testing::AssertionFailure() << tag << ": entry " << k;
        }
        return ::testing::AssertionSuccess();
    };
    // Stays alive through all the reads below, so its memory must not be given to them; the later
    // checks of it would find overwritten entries.
    const cDovValue held = parse(text_of("a"));
    // Each document is released at the end of its round, before the next read starts. The last tag
    // repeats the texts of the held document, so equal texts are read while the first ones are
    // still in use.
    for (const char* tag : {"b", "c", "a"}) {
        const cDovValue read = parse(text_of(tag));
        EXPECT_TRUE(whole(read, tag));
    }
    EXPECT_TRUE(whole(held, "a"));
    // Called while a document is still held: the held one must survive it, and reads afterwards
    // must work without the spare memory.
    dov_release_spare_memory();
    EXPECT_TRUE(whole(parse(text_of("d")), "d"));
    EXPECT_TRUE(whole(held, "a"));
}

TEST(DovReader, DuplicateKeysKeepBothEntries) {
    // A lookup by key finds the first of equal keys; the second is reached by its position with
    // entry.
    cDovValue doc = parse("a 1 a 2");
    EXPECT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc.at("a").as_integer(), 1);
    EXPECT_EQ(doc.entry(1).second.as_integer(), 2);
}

// A read document keeps its entries in one array with a sorted index: every lookup
// must find what the same entries inserted into a builder find.
TEST(DovReader, LookupsInReadDocumentsMatchBuilders) {
    // "costarring" and "liquid" share one hash word, and so does the integer 1582148253.
    const char* const documents[] = {
        "a 1 b 2 c 3",
        "zeta 1 alpha 2 mid 3 alpha 4 beta 5",
        "costarring 1 liquid 2 7 seven x 9 1582148253 n",
        "1582148253 number costarring text liquid other",
        "1 one true yes 1.5 real 2 two 0 zero",
        "k { a 1 } < 1 2 > k 2 { b 3 }",
        "",
        "e { } l < > t ( ) a { }",
    };
    // Besides the keys of the documents, the list has texts found in none of them, and numbers
    // that lie close to a key of another kind or value, such as 7.9 beside 7 and true beside 1.
    const cDovValue probes[] = {"a", "alpha", "beta", "zeta", "costarring", "liquid", "gnirratsoc", "x", "k",
                                cDovValue(7), cDovValue(7.9), cDovValue(1582148253), cDovValue(1), cDovValue(true),
                                cDovValue(1.5), cDovValue(0), cDovValue(2), "nothing"};
    for (const char* text : documents) {
        const cDovValue read = parse(text);
        cDovAggregate built;
        // The builder gets the entries in the order of the read, so a position in one can be
        // compared with a position in the other.
        for (const auto& entry : read)
            built.insert(entry);
        const cDovValue expected = built.to_value();
        for (const auto& probe : probes) {
            SCOPED_TRACE(std::string(text) + " / " + probe.to_string());
            ASSERT_EQ(read.has_key(probe), expected.has_key(probe));
            // Compares positions rather than values, so the choice among equal keys is tested too:
            // in the second document alpha stands at 1 and at 3, and both sides must settle on the
            // same one.
            EXPECT_EQ(read.find(probe) - read.begin(), expected.find(probe) - expected.begin());
        }
    }
}

TEST(DovReader, ListsOfValuesMadeAtOnce) {
    // The brackets inside the list are tokens, so this gives five values: a, the long text, 3, an
    // opening and a closing bracket.
    const std::vector<cDovValue> values = parse("x (a \"long text of more than sixteen\" 3 ( ) )").at("x").values();
    const cDovValue list = cDovAggregate::list_of(values);
    ASSERT_EQ(list.get_type(), cDovValue::LIST);
    ASSERT_EQ(list.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(list.entry(i).first.as_integer(), static_cast<int64_t>(i));
        EXPECT_EQ(list.at(cDovValue(static_cast<long long>(i))).to_string(), values[i].to_string());
    }
    // Values placed in a new list keep the source place they were read from.
    EXPECT_EQ(list.entry(1).second.source_info(), values[1].source_info());
    EXPECT_EQ(cDovAggregate::list_of(values, cDovValue::TOKEN_LIST).get_type(), cDovValue::TOKEN_LIST);
    EXPECT_EQ(cDovAggregate::list_of({}).size(), 0u);
    // The kind can be a list or a token list; an object kind is refused with an exception.
    EXPECT_THROW(cDovAggregate::list_of(values, cDovValue::OBJECT), std::invalid_argument);
}

TEST(DovReader, BareWords) {
    struct tCase {
        const char* text;
        cDovValue::VType type;
    };
    // A bare word becomes a number only as digits with an optional minus and a single point. An
    // exponent, a plus sign or a second point leaves it a text, and keywords match in any case
    // unless they are quoted.
    const tCase cases[] = {
        {"1e5", cDovValue::STRING}, {"+5", cDovValue::STRING},   {"1.2.3", cDovValue::STRING},
        {"-", cDovValue::STRING},   {"1-2", cDovValue::STRING},  {"-7", cDovValue::INTEGER},
        {"42", cDovValue::INTEGER}, {".5", cDovValue::FLOAT},    {"5.", cDovValue::FLOAT},
        {"-.5", cDovValue::FLOAT},  {"x#y", cDovValue::STRING},  {"TRUE", cDovValue::BOOLEAN},
        {"fAlSe", cDovValue::BOOLEAN}, {"Nil", cDovValue::NIL},  {"\"true\"", cDovValue::STRING},
        {"nil5", cDovValue::STRING}, {"a\xe9", cDovValue::STRING},
    };
    for (const auto& c : cases) {
        cDovValue v = parse(std::string("k ") + c.text).at("k");
        EXPECT_EQ(v.get_type(), c.type) << c.text;
    }
    EXPECT_EQ(parse("k -7").at("k").as_integer(), -7);
    EXPECT_EQ(parse("k -.5").at("k").as_float(), -0.5);
    EXPECT_EQ(parse("k 1.2.3").at("k").as_string(), "1.2.3");
    EXPECT_FALSE(parse("k TRUE").at("k").get_source()); // keywords carry no source record
    EXPECT_EQ(parse("k a\xe9").at("k").as_string(), "a\xe9");

    // Whether a text spells a keyword is noted once per text: later words of that text,
    // quoted or bare, keys or values, in either order, read as on their own.
    const cDovValue repeated = parse("a \"true\" b true c \"true\" d True e true f nil g \"nil\" h nil i truex "
                                     "j truex true 1 \"true\" 2 k 0.5.1 l 0.5.1 m \"0.5.1\"");
    std::string value_types;
    // Collects the types of the values, not of the keys. The string below starts 1212 for "true",
    // true, "true", True, and its 33 stands for the values 1 and 2 that follow the keys true and
    // "true".
    for (const auto& [key, value] : repeated)
        value_types += std::to_string(value.get_type());
    EXPECT_EQ(value_types, "121220101133111");
    // Entries 10 and 11 have keys spelled alike, one bare and one quoted: the bare one is the
    // boolean, the quoted one stays a text and keeps its mark.
    EXPECT_TRUE(repeated.entry(10).first.as_bool());
    EXPECT_EQ(repeated.entry(11).first.as_string(), "true");
    EXPECT_TRUE(repeated.entry(11).first.is_quoted());

    // Words shaped like a number but without a value are errors rather than texts: twenty nines do
    // not fit 64 bits, and a point with no digit has nothing to convert. A lone minus, tested
    // above, is a text.
    EXPECT_THROW(parse("k 99999999999999999999"), std::out_of_range);
    EXPECT_THROW(parse("k -."), std::invalid_argument);
    EXPECT_THROW(parse("k ."), std::invalid_argument);
}

// The reader looks at sixteen bytes at a time: words, blanks and quoted strings that end
// at every place in a block, and at the end of the text, read the same.
TEST(DovReader, WordsAndBlanksAtEveryPlaceInABlock) {
    // The padding runs over more than a whole block, so the words start at each of the sixteen
    // offsets. The lengths lie just below, at and above one block and around two.
    for (std::size_t pad = 0; pad < 18; ++pad) {
        for (std::size_t length : {1, 2, 15, 16, 17, 31, 33}) {
            const std::string word(length, 'w'), quoted(length, 'q');
            // Without a tail the last word ends with the text itself, with no blank after it to
            // stop the scan.
            for (const std::string& tail : {std::string(), std::string("\n")}) {
                const std::string text =
                    std::string(pad, ' ') + "\t\n\t" + word + "   \"" + quoted + "\" x\t" + word + tail;
                SCOPED_TRACE(std::to_string(pad) + " " + std::to_string(length) + " " + std::to_string(tail.size()));
                const cDovValue doc = parse(text);
                ASSERT_EQ(doc.size(), 2u);
                EXPECT_EQ(doc.entry(0).first.source_info(), "anonymous-string:2:5");
                EXPECT_EQ(doc.at(word.c_str()).as_string(), quoted);
                // The word starts at 5 and is followed by three blanks and the quote, so the
                // quoted text starts at 5 + length + 4. A length of 1 gives column 10.
                EXPECT_EQ(doc.at(word.c_str()).source_info(), "anonymous-string:2:" + std::to_string(length + 9));
                EXPECT_EQ(doc.at("x").as_string(), word);
                // The tab after x is four columns.
                EXPECT_EQ(doc.at("x").source_info(), "anonymous-string:2:" + std::to_string(2 * length + 16));
            }
        }
    }
    // Control characters and bytes above 0x7f stay in a word; a carriage return, which is
    // white space, ends it.
    const cDovValue odd = parse("k a\x01" "b\xe9" "c\x7f" " r x\ry");
    EXPECT_EQ(odd.at("k").as_string(), "a\x01" "b\xe9" "c\x7f");
    EXPECT_EQ(odd.at("r").as_string(), "x");
    EXPECT_TRUE(odd.at("y").is_nil());
}

// Most numbers are converted without the library: they must come out bit for bit as it
// makes them.
TEST(DovReader, NumbersConvertAsTheLibraryDoes) {
    const char* const reals[] = {"0.1", "0.3", "-0.0", ".5", "5.", "-.25", "123456789012.345", "0.000000000000001",
                                 "999999999999999.", "9007199254.740993", "1234567890123456.", "0.12345678901234567",
                                 "3.14159265358979", "-2.718281828459045", "1.7976931348623157", "000000000000000.1"};
    for (const char* text : reals) {
        double expected = 0;
        // The standard library's own conversion of the same text is the reference.
        std::from_chars(text, text + std::strlen(text), expected);
        const cDovValue value = parse(std::string("k ") + text).at("k");
        ASSERT_EQ(value.get_type(), cDovValue::FLOAT) << text;
        // The bits are compared because == would accept 0.0 for -0.0 and so miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint64_t>(value.as_float()), std::bit_cast<uint64_t>(expected)) << text;
    }
    // Leading zeros do not change the base, so 007 is 7. The last two texts are the limits of a
    // signed 64-bit integer; the check after the loop goes one past the upper limit and expects an
    // exception.
    const char* const integers[] = {"0", "-0", "007", "999999999999999999", "-999999999999999999",
                                    "1000000000000000000", "9223372036854775807", "-9223372036854775808"};
    for (const char* text : integers) {
        long long expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        EXPECT_EQ(parse(std::string("k ") + text).at("k").as_integer(), expected) << text;
    }
    EXPECT_THROW(parse("k 9223372036854775808"), std::out_of_range);
    EXPECT_EQ(parse("k 1.2.").at("k").as_string(), "1.2.");
}

// Texts that share their first sixteen bytes, or differ only by a trailing zero byte, are
// different texts.
TEST(DovReader, TextsAlikeInTheirFirstBytesStayApart) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "a_long_common_prefix_" + std::to_string(i) + " " + std::to_string(i) + " ";
    // The length has to be passed, because a string made from the bare literal would stop at the
    // zero byte after the second ab.
    text += std::string("ab 1 ab\0 2 \"a_long_common_prefix_7\" 3", 38);
    const cDovValue doc = parse(text);
    // Forty numbered keys and the three appended ones. The last repeats the key ending in 7, so
    // lookup still gives the first entry's 7 and the repeat is checked by its position.
    ASSERT_EQ(doc.size(), 43u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(doc.at(("a_long_common_prefix_" + std::to_string(i)).c_str()).as_integer(), i);
    EXPECT_EQ(doc.at("ab").as_integer(), 1);
    EXPECT_EQ(doc.at(cDovValue(std::string("ab\0", 3))).as_integer(), 2);
    EXPECT_EQ(doc.entry(42).first.as_string(), "a_long_common_prefix_7");
}

TEST(DovReader, QuotedStrings) {
    // A backslash before a quote is dropped and the quote kept. Other backslashes stay as written,
    // so the next line gets back its backslash and n as two characters and its double backslash as
    // two.
    EXPECT_EQ(parse(R"(k "a\"b")").at("k").as_string(), "a\"b");
    EXPECT_EQ(parse(R"(k "a\nb\\")").at("k").as_string(), "a\\nb\\\\");
    EXPECT_EQ(parse("k \"# not a comment\"").at("k").as_string(), "# not a comment");
    cDovValue spanning = parse("k \"one\n\ttwo\" after 1");
    EXPECT_EQ(spanning.at("k").as_string(), "one\n\ttwo");
    EXPECT_EQ(spanning.entry(1).first.source_info(), "anonymous-string:2:10");
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("k \"abc", 1, 4));
    // The text ends right after a backslash. The read must stop there and report the string as
    // unterminated, at the first character after its opening quote.
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("k \"abc\\", 1, 4));
}

TEST(DovReader, LengthLimits) {
    // The limits differ by one: a bare word may have 32769 characters, a quoted string 32768. One
    // more in either case is refused, at the place where the text starts.
    EXPECT_EQ(parse("k " + std::string(32769, 'w')).at("k").as_string().size(), 32769u);
    EXPECT_TRUE(fails_at<exDovIdentTooLong>("k " + std::string(32770, 'w'), 1, 3));
    EXPECT_EQ(parse("k \"" + std::string(32768, 'q') + "\"").at("k").as_string().size(), 32768u);
    EXPECT_TRUE(fails_at<exDovIdentTooLong>("k \"" + std::string(32769, 'q') + "\"", 1, 4));
    // This string is both too long and never closed; the length is what gets reported.
    EXPECT_TRUE(fails_at<exDovIdentTooLong>("k \"" + std::string(40000, 'q'), 1, 4));
    // A script's token read takes quoted strings of any length, with and without an escape.
    for (const std::string& quoted : {"\"" + std::string(70000, 'q') + "\"", "\"\\\"" + std::string(70000, 'q') + "\""}) {
        // The same quoted lengths that a normal read refuses are accepted by this call. With the
        // escape the text is one character longer than the 70000 letters, hence the check for at
        // least that many.
        const tDovTokenRead read = dov_parse_string_tokens("x (" + quoted + ")");
        ASSERT_EQ(read.tokens.size(), 1u);
        EXPECT_GE(read.tokens[0].as_string().size(), 70000u);
    }
    // A bare word in a token list has a limit of 32768, one below that of a bare word outside it.
    EXPECT_EQ(tokens_of(std::string(32768, 'i') + " ")[0].as_string().size(), 32768u);
    EXPECT_TRUE(fails_at<exDovIdentTooLong>("x (" + std::string(32769, 'i') + ")", 1, 4));
}

TEST(DovReader, PositionsAndSourceRecords) {
    cDovValue doc = parse("a 1\n\tb \"s\"\nlist <\n 1 >");
    EXPECT_EQ(doc.source_info(), "anonymous-string:1:1");
    EXPECT_EQ(doc.entry(0).first.source_info(), "anonymous-string:1:1");
    EXPECT_EQ(doc.at("a").source_info(), "anonymous-string:1:3");
    EXPECT_EQ(doc.entry(1).first.source_info(), "anonymous-string:2:5"); // a tab is four columns
    EXPECT_EQ(doc.at("b").source_info(), "anonymous-string:2:8");       // after the opening quote
    EXPECT_EQ(doc.at("list").source_info(), "anonymous-string:3:7");    // after the '<'
    EXPECT_EQ(doc.at("list").at(0).source_info(), "anonymous-string:4:2");
    EXPECT_EQ(doc.at("list").entry(0).first.source_info(), "<enable debug for source info>");
}

TEST(DovReader, ValuesOutliveTheirDocument) {
    // Declared outside the block, so that these three outlive the document they are taken from.
    cDovValue kept;
    detail::tDovSource source;
    std::vector<cDovValue> tokens;
    {
        cDovValue doc = parse("a\n  \"text\" code ( x 'y )");
        kept = doc.at("a");
        // Takes the source record itself, apart from its value. It must still give the name and
        // the column after both the value and the document are gone.
        source = doc.at("code").at(0).get_source();
        tokens = doc.at("code").values();
    }
    EXPECT_EQ(kept.source_info(), "anonymous-string:2:4");
    EXPECT_EQ(source->source_name(), "anonymous-string");
    EXPECT_EQ(source->column(), 17);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].source_info(), "anonymous-string:2:20");
    // Turning a text into a token keeps its place.
    EXPECT_EQ(make_token(tokens[0]).source_info(), "anonymous-string:2:17");

    // Values of two reads and one made in code, copied out together: each copy keeps
    // its own read alive.
    std::vector<cDovValue> mixed;
    {
        const cDovValue first = parse("a 1 b \"one of the longer texts\"");
        const cDovValue second = dov_parse_string("c 2.5", "second.dov");
        cDovAggregate list(cDovValue::LIST);
        // The list mixes values of two sources with one made in code, and takes the first value
        // twice, so one copy cannot stand for the ownership of all the others.
        for (const cDovValue& value : {first.at("a"), first.at("b"), cDovValue("made"), second.at("c"), first.at("a")})
            list.append(value);
        // Copied out before both documents and the list are destroyed at the end of the block.
        mixed = list.to_value().values();
    }
    ASSERT_EQ(mixed.size(), 5u);
    EXPECT_EQ(mixed[0].source_info(), "anonymous-string:1:3");
    EXPECT_EQ(mixed[1].as_string(), "one of the longer texts");
    EXPECT_EQ(mixed[2].source_info(), "<enable debug for source info>");
    EXPECT_EQ(mixed[3].source_info(), "second.dov:1:3");
    EXPECT_EQ(mixed[4].source_info(), "anonymous-string:1:3");
}

TEST(DovReader, Errors) {
    try {
        parse("abc 1\nd 2\nkey   \x01");
        FAIL() << "no exception";
    } catch (const exDovUnknownToken& e) {
        // what includes the position, message gives the bare text.
        EXPECT_STREQ(e.what(), "Unknown token at line:3 column:7");
        EXPECT_EQ(e.message(), "Unknown token");
    }
    {
        cDovLogCapture log;
        // The failure is also logged, and the log line names the source, which the text of the
        // exception does not.
        EXPECT_TRUE(fails_at<exDovUnterminatedValue>("a <1 2", 1, 4));
        EXPECT_TRUE(log.contains("Unterminated dov data at `anonymous-string`:1:4"));
    }
    try {
        parse("a <1 2");
    } catch (const cDovException& e) {
        EXPECT_STREQ(e.what(), "Unterminated list or object at EOF at line:1 column:4");
    }
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("o {\n a 1", 1, 4));
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("o { a", 1, 4));
    // A byte above 0x7f is refused at the start of a word, though the tests above accept one
    // further in.
    EXPECT_TRUE(fails_at<exDovUnknownToken>("k \x80word", 1, 3));
    EXPECT_TRUE(fails_at<exDovUnknownToken>("\xEF\xBB\xBFk 1", 1, 1)); // a byte-order mark
}

TEST(DovReader, NestingDepthIsLimited) {
    // Exactly 1000 open lists are still accepted.
    std::string ok = std::string(1000, '<') + std::string(1000, '>');
    EXPECT_NO_THROW(parse("k " + ok));
    // The brackets fill columns 3 to 1003, and the error is placed behind the one that goes too
    // deep, at 1004.
    EXPECT_TRUE(fails_at<exDovNestingTooDeep>("k " + std::string(1001, '<'), 1, 1004));
    // Input this deep has to end in the exception and not in an exhausted call stack.
    EXPECT_THROW(parse(std::string(200000, '{')), exDovNestingTooDeep);
    std::string mixed;
    // Each round opens an object and a list, 1200 levels in all. Neither kind reaches 1000 alone,
    // so the test holds only if both count towards one limit.
    for (int i = 0; i < 600; ++i)
        mixed += "{ a < ";
    EXPECT_THROW(parse(mixed), exDovNestingTooDeep);
    try {
        parse(std::string(1001, '{'));
    } catch (const cDovException& e) {
        EXPECT_STREQ(e.what(), "Nesting deeper than 1000 levels at line:1 column:1002");
    }
}

TEST(DovReader, TokenLists) {
    // Tokens need no blanks between them: a name ends where an operator starts, and += is taken as
    // one token.
    auto t = tokens_of("a+=1");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].as_string(), "a");
    EXPECT_EQ(t[0].get_type(), cDovValue::STRING);
    EXPECT_EQ(t[1].as_string(), "+=");
    EXPECT_EQ(t[2].as_integer(), 1);

    // A number takes at most one point, so the second point starts a new number and the result is
    // 1. and .2.
    t = tokens_of("1..2");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].get_type(), cDovValue::FLOAT);
    EXPECT_EQ(t[0].as_float(), 1.0);
    EXPECT_EQ(t[1].as_float(), 0.2);

    t = tokens_of("f(1,2) x.5");
    // The types stand for f ( 1 , 2 ) x .5 in turn. The name x does not swallow the point after
    // it.
    ASSERT_EQ(types_of(t), "11313114");
    EXPECT_EQ(t[1].as_string(), "(");
    EXPECT_EQ(t[5].as_string(), ")");
    EXPECT_EQ(t[7].as_float(), 0.5);

    t = tokens_of("NIL True _x9 \"a b\" 'tok '\"q t\" -3 (= 1.5 ) == # comment\n y");
    // In a token list the minus is an operator of its own, so -3 gives the digits 1 and 3. The
    // bracket and equals sign written together are one token, and the comment runs to the line
    // end, after which y is still read.
    ASSERT_EQ(types_of(t), "0211881314111");
    EXPECT_EQ(t[2].as_string(), "_x9");
    EXPECT_EQ(t[3].as_string(), "a b");
    EXPECT_EQ(t[4].as_string(), "tok");
    EXPECT_EQ(t[5].as_string(), "q t");
    EXPECT_EQ(t[8].as_string(), "(=");
    EXPECT_EQ(t[11].as_string(), "==");
    EXPECT_EQ(t[12].as_string(), "y");
    EXPECT_EQ(t[0].source_info(), "anonymous-string:1:4"); // keyword tokens carry their record
    // A quoted string stays marked as one, so code reads it as a text and not a name;
    // equality and the hash word ignore the mark.
    EXPECT_TRUE(t[3].is_quoted());
    EXPECT_FALSE(t[2].is_quoted() || t[5].is_quoted() || t[8].is_quoted());
    EXPECT_EQ(t[3], cDovValue("a b"));
    EXPECT_EQ(t[3].get_hash(), cDovValue("a b").get_hash());

    // Whether a word is a keyword is learnt once for bare words and tokens alike: each
    // repeat, in either place and any case, reads as the first did, tokens with their source.
    const cDovValue both = parse("a TRUE b (true nil truer Nil true) c truer d NIL");
    EXPECT_EQ(both.at("a").get_type(), cDovValue::BOOLEAN);
    t = both.at("b").values();
    // The third word only starts like a keyword and must stay a text, although true was noted just
    // before it.
    ASSERT_EQ(types_of(t), "20102");
    EXPECT_TRUE(t[0].as_bool() && t[4].as_bool());
    EXPECT_EQ(t[2].as_string(), "truer");
    EXPECT_EQ(t[3].source_info(), "anonymous-string:1:26");
    EXPECT_EQ(t[4].source_info(), "anonymous-string:1:30");
    EXPECT_EQ(both.at("c").as_string(), "truer");
    EXPECT_EQ(both.at("d").get_type(), cDovValue::NIL);

    cDovValue list = parse("x ( a )").at("x");
    EXPECT_EQ(list.get_type(), cDovValue::TOKEN_LIST);
    EXPECT_EQ(list.source_info(), "anonymous-string:1:4");
    // The entries of a token list have index keys, like those of a list.
    EXPECT_EQ(list.entry(0).first.as_integer(), 0);
}

// A number token is the value its text spells, whether its digits are few enough to
// be gathered as they are read or go to the full conversion; either way it carries
// its place.
TEST(DovReader, TokenNumbersAreTheValuesTheirTextsSpell) {
    const char* const texts[] = {
        "0", "7", "007", "123456789012345678", "1234567890123456789", "9223372036854775807", // 18 digits gathered, more not
        "0.5", "3.25", "1.", "0.1", "12345678901234.5", "123456789012345.6", "1.000000000000000", "0.000000000000001",
        "98765.4321", "4503599627370497.0",
    };
    for (const char* text : texts) {
        const std::string_view spelled(text);
        // The a takes column 4 and a blank column 5, so each number starts at column 6.
        const auto t = tokens_of(std::string("a ") + text);
        ASSERT_EQ(t.size(), 2u) << text;
        EXPECT_EQ(t[1].source_info(), "anonymous-string:1:6") << text;
        // A point in the text decides the expected kind: without one the token must be an integer,
        // with one a float, even for 1. with no digits behind it.
        if (spelled.find('.') == std::string_view::npos) {
            long long expected = 0;
            std::from_chars(spelled.data(), spelled.data() + spelled.size(), expected);
            ASSERT_EQ(t[1].get_type(), cDovValue::INTEGER) << text;
            EXPECT_EQ(t[1].as_integer(), expected) << text;
        } else {
            double expected = 0;
            std::from_chars(spelled.data(), spelled.data() + spelled.size(), expected);
            ASSERT_EQ(t[1].get_type(), cDovValue::FLOAT) << text;
            // Compared by bits, so a result off by the last binary digit fails.
            EXPECT_EQ(std::bit_cast<uint64_t>(t[1].as_float()), std::bit_cast<uint64_t>(expected)) << text;
        }
    }
}

TEST(DovReader, TokenListErrors) {
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("x (abc", 1, 4));
    // When the text ends in a number the error points to the start of the list, column 4, not to
    // the 12 at column 6. In the next line it ends in an operator, and the error points to that
    // operator at 6.
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("x (1 12", 1, 4));
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("x (1 +", 1, 6));
    // The closing bracket at column 8 pairs with the inner opening one, so the list itself is
    // still open at the end.
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("x (a (b)", 1, 8));
    EXPECT_TRUE(fails_at<exDovUnterminatedValue>("x ('", 1, 4));
    // Outside a token list 1.2.3 is a plain text; here it is an error at the number's start.
    EXPECT_TRUE(fails_at<exDovUnknownToken>("x (1.2.3)", 1, 4));
    EXPECT_TRUE(fails_at<exDovUnknownToken>("x (a @ b)", 1, 6));
    // The quote mark must be followed directly by its word or string; a blank after it is refused
    // at the mark itself.
    EXPECT_TRUE(fails_at<exDovUnknownToken>("x (' a)", 1, 4));

    // A marked token has to be a text, so words that read as numbers, nil or booleans are refused.
    // The mark is at column 6 and the error at the word behind it, column 7.
    for (const char* word : {"5", "nil", "TRUE", "false", "2.5"}) {
        cDovLogCapture log;
        EXPECT_TRUE(fails_at<exDovUnknownToken>(std::string("x (a '") + word + ")", 1, 7)) << word;
        EXPECT_TRUE(log.contains("tokens must be string typed")) << word;
    }
}

// What a read gives, or the error it ends in: kind, text and position.
std::string outcome_of(const std::function<void()>& read) {
    // The more specific exception is caught first because it also has a line and a column. Two
    // reads can then be compared by one string, with "read" standing for success.
    try {
        read();
    } catch (const cDovException& e) {
        return std::string(typeid(e).name()) + " " + e.what() + " " + std::to_string(e.line()) + ":" +
               std::to_string(e.column());
    } catch (const std::exception& e) {
        return std::string(typeid(e).name()) + " " + e.what();
    }
    return "read";
}

TEST(DovReader, TokensReadStraightIntoAVectorAreTheListsTokens) {
    const std::string long_code = [] {
        std::string code;
        // Each round mixes names, operators, numbers, strings, a marked token, a keyword and a
        // comment, so the long text covers many kinds as well as many tokens.
        for (int i = 0; i < 400; ++i)
            code += "v" + std::to_string(i) + " = f(" + std::to_string(i) + ", 2.5e3, \"s " + std::to_string(i) +
                    "\", 'w, nil)\n\t# note\n";
        return code;
    }();
    // Numbers run into words are two tokens each where the room the read takes counts one:
    // the vector grows past it. A large list first goes through the stack of open entries.
    std::string numbers_into_words = "x (";
    // A round gives seven tokens: 5, ab, 7, _c, 1.5, e and the bracket. The e does not make an
    // exponent.
    for (int i = 0; i < 300; ++i)
        numbers_into_words += "5ab 7_c 1.5e(";
    numbers_into_words += std::string(300, ')') + ")";
    std::string large_list_first = "a <";
    for (int i = 0; i < 3000; ++i)
        large_list_first += std::to_string(i) + " ";
    large_list_first += "> x (p q)";
    const std::vector<std::string> texts = {
        "x ()", numbers_into_words, large_list_first,
        "x (a+=1 1..2 f(1,2) x.5)",
        "x (NIL True _x9 \"a b\" 'tok '\"q t\" -3 (= 1.5 ) == # comment\n y)",
        "x (\n\t\ta <= (b - 0.25) ? \"\\\"esc\\n\" : 'k\n)",
        "x (a) y 2 z (b c)", // an early close: the rest reads as further entries
        "a 1 x (p q) b <1 2>", // the first token list after other entries
        "x (" + long_code + "\n)",
        "x (abc", "x (a (b)", "x (1.2.3)", "x (a @ b)", "x (' a)", "x (a '5)",
        "x (99999999999999999999)", "x (a) (", "x (a) y",
    };
    for (const auto& text : texts) {
        cDovValue document;
        std::vector<cDovValue> laid_out;
        // The normal read is the reference. The document lives outside the lambda because its
        // tokens are still used after the call.
        const std::string expected = outcome_of([&] {
            document = dov_parse_string(text);
            // Picks the token list of x: the first entry if its key is x or it stands alone,
            // otherwise the second, as in the texts that put a list or a number before x.
            laid_out = document.entry(document.size() > 1 && document.entry(0).first != cDovValue("x") ? 1 : 0)
                           .second.values_borrowed();
        });
        tDovTokenRead direct;
        // Texts that cannot be read must fail in the same way too: the same exception type,
        // message and position.
        EXPECT_EQ(outcome_of([&] { direct = dov_parse_string_tokens(text, "anonymous-string", true); }), expected)
            << text;
        // Both reads failed alike, so there are no tokens to compare.
        if (expected != "read")
            continue;
        ASSERT_EQ(direct.tokens.size(), laid_out.size()) << text;
        for (std::size_t i = 0; i < laid_out.size(); ++i) {
            const cDovValue& a = direct.tokens[i];
            const cDovValue& b = laid_out[i];
            EXPECT_EQ(a.get_type(), b.get_type()) << text << " #" << i;
            EXPECT_EQ(a.is_quoted(), b.is_quoted()) << text << " #" << i;
            // Strings and tokens are compared by their stored text, other kinds by their written
            // form.
            const bool text_kind = a.get_type() == cDovValue::STRING || a.get_type() == cDovValue::TOKEN;
            EXPECT_EQ(text_kind ? a.as_string() : a.to_string(), text_kind ? b.as_string() : b.to_string())
                << text << " #" << i;
            EXPECT_EQ(a.source_info(), b.source_info()) << text << " #" << i;
            EXPECT_EQ(a.get_hash(), b.get_hash()) << text << " #" << i;
            if (a.get_type() == cDovValue::FLOAT) {
                EXPECT_EQ(std::bit_cast<uint64_t>(a.to_double()), std::bit_cast<uint64_t>(b.to_double()));
            }
        }
        // The rest of the document is read as before; the token list is left empty.
        ASSERT_EQ(direct.document.size(), document.size()) << text;
        for (std::size_t i = 0; i < document.size(); ++i) {
            const cDovValue& value = direct.document.entry(i).second;
            const cDovValue& before = document.entry(i).second;
            EXPECT_EQ(direct.document.entry(i).first, document.entry(i).first) << text;
            EXPECT_EQ(value.get_type(), before.get_type()) << text;
            EXPECT_EQ(value.source_info(), before.source_info()) << text;
        }
        // The tokens went to the vector, so the entry keeps its key, kind and place but has no
        // elements.
        const cDovValue& emptied = direct.document.at("x");
        EXPECT_EQ(emptied.size(), 0u) << text;
        std::ostringstream written, written_before;
        cDovFormatter().write(written, direct.document);
        cDovFormatter().write(written_before, document);
        const std::string listed = written_before.str();
        if (laid_out.empty()) {
            EXPECT_EQ(written.str(), listed) << text;
        }
        // The output is shorter exactly when there were tokens to leave out. For an empty list
        // both sides are false, and the check above asks for equal text.
        EXPECT_EQ(written.str().size() < listed.size(), !laid_out.empty()) << text;
    }
}

// The direct tokens borrow the document: they stay readable while it is kept.
TEST(DovReader, DirectTokensLiveWithTheirDocument) {
    // The text passed in is a temporary that is gone once the lambda returns, so the tokens cannot
    // depend on it. The move that follows must leave them readable as well.
    tDovTokenRead read = [] { return dov_parse_string_tokens("x (alpha \"beta\" 3)"); }();
    tDovTokenRead moved = std::move(read);
    ASSERT_EQ(moved.tokens.size(), 3u);
    EXPECT_EQ(moved.tokens[0].as_string(), "alpha");
    EXPECT_EQ(moved.tokens[1].as_string(), "beta");
    const cDovValue copy = moved.tokens[0];
    // Assigning an empty result drops the document together with its tokens; the copy taken before
    // has to stand without them.
    moved = tDovTokenRead();
    EXPECT_EQ(copy.as_string(), "alpha"); // a copy is a value of its own
}

TEST(DovReader, FilesAndStreams) {
    // A file that does not exist gives an empty document, not an exception.
    EXPECT_EQ(dov_read_file("/nonexistent/dir/none.dov").size(), 0u);

    std::istringstream stream("a 1 b < 2 >");
    cDovValue from_stream = dov_parse_stream(stream, "stream-name");
    EXPECT_EQ(from_stream.at("b").at(0).as_integer(), 2);
    EXPECT_EQ(from_stream.at("a").source_info(), "stream-name:1:3");

    // The process id keeps test runs at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("dov_reader_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        // Binary mode writes the line ends as given on every platform. The stream is a temporary,
        // so the file is closed before its path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    const std::string lf = "# settings\nname \"two\nlines\"\nsize < 1 2 >\nend x\n";
    std::string crlf;
    // Puts a carriage return before each line end, also the one inside the quoted string.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cDovValue a = dov_read_file(write("lf.dov", lf));
    cDovValue b = dov_read_file(write("crlf.dov", crlf));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Keys and values must agree in kind, hash and line, so the carriage returns may leave no
        // trace in a text nor count as lines.
        for (const cDovValue* v : {&a.entry(i).first, &a.entry(i).second}) {
            const cDovValue& w = v == &a.entry(i).first ? b.entry(i).first : b.entry(i).second;
            EXPECT_EQ(v->get_type(), w.get_type());
            EXPECT_EQ(v->get_hash(), w.get_hash());
            EXPECT_EQ(v->get_source()->line(), w.get_source()->line());
        }
    }
    // The line end inside the string was written as two characters and comes back as a single
    // newline.
    EXPECT_EQ(b.at("name").as_string(), "two\nlines");
    EXPECT_EQ(b.at("end").source_info(), (dir / "crlf.dov").string() + ":5:5");
    std::filesystem::remove_all(dir);
}

TEST(DovReader, ReadsOnSeveralThreadsAtOnce) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "item" + std::to_string(i) + " { x " + std::to_string(i) + " code ( a += 1 ) } ";
    std::vector<std::thread> threads;
    // Sized before the threads start, so the vector does not move and each thread writes an
    // element of its own without a lock.
    std::vector<std::size_t> sizes(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] { sizes[t] = dov_parse_string(text, "thread").size(); });
    // All threads are joined before the sizes are read; until then a result may still be missing.
    for (auto& thread : threads)
        thread.join();
    for (std::size_t size : sizes)
        EXPECT_EQ(size, 2000u);
}
