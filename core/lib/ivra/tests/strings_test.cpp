// Tests of the string and hashing utilities.
#include "util/strings.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Ivra {
namespace {

// Both hashes start from zero and stay there on empty text. For "abc" the 64-bit value still fits
// 32 bits, so both widths give 44819082. Case and length must each change the result.
TEST(Hash, KnownValues) {
    EXPECT_EQ(hash64(""), 0u);
    EXPECT_EQ(hash64("a"), 6370655u);
    EXPECT_EQ(hash64("abc"), 44819082u);
    // A byte of 0x80 or more counts as a negative char: 0xE9 is -23, which agrees with the ones
    // filling the upper half of the expected value. Taking the byte as unsigned would change this
    // hash.
    EXPECT_EQ(hash64("\xE9"), 0xFFFFFFFFFFE9138Full);
    // The first value here above 32 bits, so a 64-bit hash cut short on the way would show.
    EXPECT_EQ(hash64("Config Module"), 46829576532ull);
    EXPECT_EQ(hash32(""), 0u);
    EXPECT_EQ(hash32("abc"), 44819082u);
    EXPECT_NE(hash64("abc"), hash64("ABC"));
    EXPECT_NE(hash64("abc"), hash64("abcd"));
}

TEST(Hash, ThirtyTwoBitIsTheLowWordOfTheSameSteps) {
    // The texts are chosen so that the 64-bit value outgrows the low word: "Config Module" gives
    // 46829576532, whose low 32 bits are 3879903572. The second text brings in negative chars,
    // whose sign extension must not disturb the low word.
    for (const char* text : {"Config Module", "\xE9\xFF\x80", "a much longer text to push the shifts out"}) {
        EXPECT_EQ(hash32(text), static_cast<std::uint32_t>(hash64(text))) << text;
    }
}

TEST(Split, Pieces) {
    struct Case {
        std::string text, delimiter;
        std::vector<std::string> pieces;
    };
    // There is always one piece more than there are delimiters found, so empty text gives one
    // empty piece and a trailing delimiter gives an empty last piece. The delimiter matches as a
    // whole: a single colon does not split on "::".
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},
        {"x::y", "::", {"x", "y"}},
        {"a,", ",", {"a", ""}},
        {"x:y", "::", {"x:y"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        split(out, c.text, c.delimiter);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}

// Pieces go behind what the vector already holds, so a caller who reuses one must clear it first.
TEST(Split, AppendsAndRefusesEmptyDelimiter) {
    std::vector<std::string> out{"keep"};
    split(out, "p q", " ");
    EXPECT_EQ(out, (std::vector<std::string>{"keep", "p", "q"}));
    // Caught by hand because the message is checked too, which EXPECT_THROW cannot do.
    try {
        split(out, "abc", "");
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Bad Delimiter");
    }
    // The refused call must leave the vector alone: "keep", "p" and "q" are still all it holds.
    EXPECT_EQ(out.size(), 3u);
}

TEST(Strings, IndexOfAndBuild) {
    const std::vector<std::string> items{"x", "y", "z"};
    // The last argument is what comes back when nothing matches. The pointer form takes the
    // element count before it.
    EXPECT_EQ(index_of("z", items, -1), 2);
    EXPECT_EQ(index_of("w", items, -1), -1);
    EXPECT_EQ(index_of("w", items.data(), 3, 42), 42);
    // The parts are joined with nothing between them and true prints as 1, so 2.5 and true run
    // together as "2.51".
    EXPECT_EQ(build_string("a", 1, ' ', 2.5, true, std::string("!")), "a1 2.51!");
    // Reals get six significant digits, as a stream prints them by default.
    EXPECT_EQ(build_string(1.0 / 3), "0.333333");
    EXPECT_EQ(build_string(), "");
}

TEST(Case, FixedTable) {
    // No single offset covers the table: 0xC0 moves by 0x20, 0x8A by 0x10 and 0x9F goes to 0xFF.
    // 0xD7 and 0xDF stay as they are, though adding 0x20 to 0xD7 would give 0xF7, which to_upper
    // leaves alone in turn.
    EXPECT_EQ(to_lower("\xC0\xC9\x8A\x9F\xD7\xDF"), "\xE0\xE9\x9A\xFF\xD7\xDF");
    EXPECT_EQ(to_upper("\xE0\xFF\xF7\xB5"), "\xC0\x9F\xF7\xB5");
    EXPECT_EQ(to_lower("Hello, World"), "hello, world");
    EXPECT_EQ(to_upper("Hello, World"), "HELLO, WORLD");
    // With the flag set only the ASCII letters change; without it 0xE9 would become 0xC9.
    EXPECT_EQ(to_upper("mixed\xE9", true), "MIXED\xE9");
    // The length is given because a plain literal would end at the zero byte. The conversion has
    // to carry on past it.
    EXPECT_EQ(to_lower(std::string("A\0B", 3)), std::string("a\0b", 3));
}

TEST(Case, EqualsIgnoreCase) {
    EXPECT_TRUE(equals_ignore_case("Abc", "aBC"));
    // Only ASCII letters are folded here, unlike in to_lower, which maps 0xC9 to 0xE9.
    EXPECT_FALSE(equals_ignore_case("\xE9", "\xC9"));
    EXPECT_FALSE(equals_ignore_case("abc", "abcd"));
    // These two differ by 0x20 just as a letter pair does, so comparing with that bit masked out
    // would wrongly match them.
    EXPECT_FALSE(equals_ignore_case("[", "{"));
}

// Parsing takes the leading number and ignores the rest, gives 0 when there is none, and clamps to
// the int range instead of wrapping.
TEST(Conversions, NumbersAndText) {
    EXPECT_EQ(to_integer("42abc"), 42);
    EXPECT_EQ(to_integer("abc"), 0);
    EXPECT_EQ(to_integer("99999999999999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    EXPECT_EQ(to_integer("-99999999999"), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(to_real("2.5x"), 2.5);
    EXPECT_EQ(to_real("x"), 0.0);
    EXPECT_EQ(to_string(-12LL), "-12");
    EXPECT_EQ(to_string(2.5, 3), "2.500");
    EXPECT_EQ(char_to_string('q'), "q");
    // A zero char gives an empty string, not a string of length one holding a zero.
    EXPECT_EQ(char_to_string('\0'), "");
    EXPECT_EQ(underscores_to_spaces("a_b_"), "a b ");
    EXPECT_EQ(spaces_to_underscores(" a b"), "_a_b");
    EXPECT_EQ(truncate("abcdef", 3), "abc");
    EXPECT_EQ(truncate("ab", 3), "ab");
}

TEST(Conversions, Roman) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, ""}, {1, "I"}, {4, "IV"}, {9, "IX"}, {14, "XIV"}, {40, "XL"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(to_roman(n), text) << n;
    // No symbol stands above M, so thousands simply repeat. That makes the length grow with the
    // number, and the largest 64-bit value would need about 1.8e16 letters, hence the exception
    // below.
    EXPECT_EQ(to_roman(5000), "MMMMM");
    EXPECT_THROW(to_roman(~0ull), std::out_of_range);
}

TEST(Text, CountOccurrences) {
    // Hits do not overlap: the search goes on behind each one, so "aaaa" holds two, not three. An
    // empty search counts as 0 and does not loop.
    EXPECT_EQ(count_occurrences("aaaa", "aa"), 2u);
    EXPECT_EQ(count_occurrences("abc", ""), 0u);
    EXPECT_EQ(count_occurrences("ab", "abc"), 0u);
    EXPECT_EQ(count_occurrences("a.b.c", "."), 2u);
}

TEST(Text, ReplaceAll) {
    struct Case {
        const char *text, *search, *replacement, *result;
    };
    // "aaab" shows the restart: it becomes "aab", then "ab", then "b". Restarting when the
    // replacement holds the search would never end, as "xax" would gain another b on every round.
    const Case cases[] = {
        {"aab", "ab", "b", "b"},            // a replacement creates a new hit: restart from the start
        {"a-b-c", "-", "+", "a+b+c"},
        {"abc", "", "x", "abc"},            // empty search: a copy
        {"aa", "a", "aa", "aaaa"},          // replacement holds the search: one pass
        {"xax", "a", "ba", "xbax"},
        {"", "a", "b", ""},
        {"abab", "ab", "", ""},
        {"aaab", "ab", "b", "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(replace_all(c.text, c.search, c.replacement), c.result) << c.text;
}

TEST(Text, WordWrap) {
    struct Case {
        const char* text;
        unsigned width;
        const char* result;
    };
    // A break at a space leaves the space at the end of its line: "hello " and "world" together
    // exceed 8. A hard break leaves one character less than the width, so width 4 cuts after
    // "abc".
    const Case cases[] = {
        {"hello world foo", 8, "hello \nworld \nfoo"},
        {"abcdefghij", 4, "abc\ndef\nghi\nj"},          // longer than the width: hard breaks
        {"ab abcdefghij", 4, "ab \nabc\ndef\nghi\nj"},
        {"short", 20, "short"},
        {"abc", 0, "a\nb\nc"},                          // every line keeps a character
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        // The wrapping works in place, so each case needs a string of its own.
        std::string text = c.text;
        word_wrap(text, c.width);
        EXPECT_EQ(text, c.result) << c.text << " / " << c.width;
    }
}

TEST(Text, FormatCode) {
    // Braces stand on lines of their own, each level indents by three spaces, and a semicolon ends
    // its line. The closing brace drops back a level before it is written.
    EXPECT_EQ(format_code("a{b;c}"), "a\n{\n   b;\n   c\n}");
    EXPECT_EQ(format_code("a;b"), "a;\nb");
    // A tab counts as a blank and a run of blanks shrinks to one, at the start of the text too.
    EXPECT_EQ(format_code("\tx  y"), " x y");
    EXPECT_EQ(format_code(""), "");
    // A block left open is accepted; only a closing brace without an opening one throws.
    EXPECT_EQ(format_code("a{"), "a\n{");
    try {
        format_code("a}");
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to indent into negative space");
    }
}

TEST(FourCC, BothWays) {
    // The first character takes the highest byte: R is 0x52, then 0x49, 0x46, 0x46.
    EXPECT_EQ(string_to_fourcc("RIFF"), 0x52494646u);
    EXPECT_EQ(fourcc_to_string(0x52494646u), "RIFF");
    EXPECT_EQ(fourcc_to_string(0x41420000u), "AB");
    EXPECT_EQ(string_to_fourcc("AB"), 0x41420000u);  // short text: zero padded
    EXPECT_EQ(string_to_fourcc(""), 0u);
    // 0x41414100 plus -1 borrows from the third byte and gives 0x414140FF; an unsigned byte would
    // give 0x414141FF.
    EXPECT_EQ(string_to_fourcc("AAA\xFF"), 0x414140FFu);  // signed last byte subtracts one
}

TEST(CopyBounded, NeverPastTheDestination) {
    char dest[12];
    // The filler shows every byte the copies below touch.
    std::fill(std::begin(dest), std::end(dest), '#');
    // The limit counts the terminator, so 4 leaves room for three characters.
    EXPECT_EQ(copy_bounded(dest, "abcdef", 4), dest);
    EXPECT_STREQ(dest, "abc");
    EXPECT_EQ(dest[4], '#');
    copy_bounded(dest, "abcdef", 10);
    EXPECT_STREQ(dest, "abcdef");
    // The copy ends with its terminator at index 6 and does not pad up to the limit as strncpy
    // would.
    EXPECT_EQ(dest[7], '#');
    dest[0] = '#';
    copy_bounded(dest, "abc", 0);  // no room at all: nothing written
    EXPECT_EQ(dest[0], '#');
    copy_bounded(dest, "abc", 1);
    EXPECT_STREQ(dest, "");
}

TEST(BitMask, Positions) {
    // Bits 0, 3 and 31 give 1 + 8 + 0x80000000. A -1 fills a slot that is not used.
    EXPECT_EQ(make_bit_mask(0, 3, -1, -1, -1, -1, -1, 31), 0x80000009u);
    EXPECT_EQ(make_bit_mask(-1, -1, -1, -1, -1, -1, -1, -1), 0u);
    // Position 40 must be dropped before shifting, since shifting a 32-bit value that far is
    // undefined.
    EXPECT_EQ(make_bit_mask(40, -7, 1, -1, -1, -1, -1, -1), 2u);  // out of range positions ignored
}

}  // namespace
}  // namespace Ivra
