// String and hashing utilities: hashing, splitting, case tables, conversions, text editing.
#include "util/strings.h"

#include <locale.h>

#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <stdexcept>

namespace Ivra {

namespace {

// The same steps in 64- or 32-bit wrapping arithmetic; characters are signed bytes.
template <typename U>
U hash_text(std::string_view text) {
    // For "a", h goes from 5 to 10 + 97 * 65536 = 6357002 and b becomes 9409; xor with 4500 then
    // gives 6370655.
    const U n = static_cast<U>(text.size());
    U h = n * 5;
    U b = 0;
    for (char raw : text) {
        // Widening through a signed type makes byte 0xE9 count as -23, not 233, wrapped into U.
        // Plain char may be unsigned on some platforms, so the cast keeps hashes equal everywhere.
        const U c = static_cast<U>(static_cast<std::int64_t>(static_cast<signed char>(raw)));
        h = static_cast<U>((h << 1) + c * 0x10000u);
        // The sum of squares ignores character order; the doubling in h is what makes "ab" and
        // "ba" differ.
        b = static_cast<U>(b + c * c);
    }
    return static_cast<U>(h ^ b ^ static_cast<U>(n * 500 + n * n * 4000));
}

// Upper and lower case lie 0x20 apart in both ranges. 0xD7 is the multiplication sign, not a
// letter, so it stays as it is.
unsigned char lower_byte(unsigned char c) {
    if (c >= 0x41 && c <= 0x5A) return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    // These letters sit outside the regular ranges, so each pair is listed by hand.
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}

// The reverse of lower_byte, pair for pair; 0xF7 is the division sign and stays. 0xDF has no
// capital in this code page and falls through unchanged.
unsigned char upper_byte(unsigned char c) {
    if (c >= 0x61 && c <= 0x7A) return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
    switch (c) {
        case 0x9A: return 0x8A;
        case 0x9C: return 0x8C;
        case 0x9E: return 0x8E;
        case 0xFF: return 0x9F;
        default: return c;
    }
}

std::string replace_char(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) c = to;
    }
    return text;
}

bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

// cHash64Parts in the header repeats this arithmetic step by step, so the two must change together
// or joined and split texts get different ids.
std::uint64_t hash64(std::string_view text) { return hash_text<std::uint64_t>(text); }

// Every step wraps, and none carries high bits downwards, so this equals the low 32 bits of
// hash64.
std::uint32_t hash32(std::string_view text) { return hash_text<std::uint32_t>(text); }

void split(std::vector<std::string>& out, const std::string& text, const std::string& delimiter) {
    // An empty delimiter is found at every position without moving start, so the loop would never
    // end.
    if (delimiter.empty()) throw std::runtime_error("Bad Delimiter");
    std::size_t start = 0;
    while (true) {
        const std::size_t pos = text.find(delimiter, start);
        if (pos == std::string::npos) {
            // The rest is added even when empty: "a,b," split at "," gives "a", "b" and "", and an
            // empty text gives one empty piece.
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, pos - start));
        start = pos + delimiter.size();
    }
}

// The first match wins when items holds duplicates. With a count of 0 items is not read, so it may
// be null.
int index_of(const std::string& s, const std::string* items, unsigned count, int fallback) {
    for (unsigned i = 0; i < count; ++i) {
        if (items[i] == s) return static_cast<int>(i);
    }
    return fallback;
}

int index_of(const std::string& s, const std::vector<std::string>& items, int fallback) {
    return index_of(s, items.data(), static_cast<unsigned>(items.size()), fallback);
}

bool equals_ignore_case(const std::string& a, const std::string& b) {
    // Equal lengths let one index serve both strings below. Only ASCII letters are folded, so
    // accented letters must match exactly, unlike in to_lower.
    if (a.size() != b.size()) return false;
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// By default the fixed byte table is used, so the result does not depend on the process locale;
// use_locale takes the global C++ locale instead.
std::string to_upper(const std::string& text, bool use_locale) {
    std::string out = text;
    if (use_locale) {
        const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
        for (char& c : out) c = facet.toupper(c);
    } else {
        for (char& c : out) c = static_cast<char>(upper_byte(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string to_lower(const std::string& text, bool use_locale) {
    std::string out = text;
    if (use_locale) {
        const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
        for (char& c : out) c = facet.tolower(c);
    } else {
        for (char& c : out) c = static_cast<char>(lower_byte(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string underscores_to_spaces(const std::string& text) { return replace_char(text, '_', ' '); }

std::string spaces_to_underscores(const std::string& text) { return replace_char(text, ' ', '_'); }

namespace {

// Numbers are read as in the "C" locale whatever the process locale is.
locale_t c_locale() {
    // Created once on first use and kept for the life of the process, since both number readers
    // share it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

}  // namespace

int to_integer(const std::string& text) {
    // atoi's rules, but saturating: atoi itself is undefined for numbers out of range.
    const long long value = strtoll_l(text.c_str(), nullptr, 10, c_locale());
    // strtoll_l saturates at the limits of long long, so even longer digit strings arrive here
    // with the right sign and are clamped again. "99999999999" gives 2147483647.
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double to_real(const std::string& text) { return strtod_l(text.c_str(), nullptr, c_locale()); }

std::string char_to_string(char c) { return c == '\0' ? std::string() : std::string(1, c); }

std::string to_string(long long value) { return build_string(value); }

std::string to_string(double value, short precision) {
    std::ostringstream stream;
    // A negative precision counts as 0; with precision 2, 3.14159 gives "3.14".
    stream << std::fixed << std::setprecision(precision < 0 ? 0 : precision) << value;
    return stream.str();
}

std::string to_roman(std::uint64_t value) {
    // One 'M' per thousand: beyond this the text alone would be gigabytes.
    constexpr std::uint64_t limit = 1'000'000'000;
    if (value >= limit) throw std::out_of_range(build_string("Number too large for Roman numerals: ", value));
    struct Step {
        std::uint64_t amount;
        const char* text;
        bool repeat;
    };
    // The amounts must stay in falling order, since each step takes what the larger ones left.
    // 1994 goes through M, CM, XC and IV to "MCMXCIV"; 0 gives an empty text.
    static constexpr Step steps[] = {{1000, "M", true}, {900, "CM", false}, {500, "D", true},
                                     {400, "CD", false}, {100, "C", true},  {90, "XC", false},
                                     {50, "L", true},    {40, "XL", false}, {10, "X", true},
                                     {9, "IX", false},   {5, "V", true},    {4, "IV", false},
                                     {1, "I", true}};
    std::string out;
    for (const Step& step : steps) {
        while (value >= step.amount) {
            out += step.text;
            value -= step.amount;
            if (!step.repeat) break;
        }
    }
    return out;
}

// Matches do not overlap, as the search resumes behind each hit: "aa" occurs twice in "aaaa".
std::size_t count_occurrences(const std::string& text, const std::string& pattern) {
    if (pattern.empty() || pattern.size() > text.size()) return 0;
    std::size_t count = 0;
    for (std::size_t pos = text.find(pattern); pos != std::string::npos;
         pos = text.find(pattern, pos + pattern.size())) {
        ++count;
    }
    return count;
}

void word_wrap(std::string& text, unsigned width) {
    // A line with no break point since its start is broken hard at the current character,
    // so a word longer than the width cannot stall the loop; every line keeps a character.
    std::size_t break_at = 0;
    std::size_t line_start = 0;
    long long count = 0;
    for (std::size_t j = 0; j < text.size(); ++j) {
        // Any character that is no ASCII letter, digits and punctuation included, allows a break
        // right after it.
        if (!is_ascii_letter(text[j])) break_at = j + 1;
        ++count;
        if (count < static_cast<long long>(width)) continue;
        if (break_at > line_start) {
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(break_at), '\n');
            // Counts the characters of the new line already passed. When the break falls just
            // behind text[j] this is -1, which makes up for the newline the loop visits next.
            count = static_cast<long long>(j) - static_cast<long long>(break_at);
            line_start = break_at + 1;
        } else if (j > line_start) {
            // The newline goes before the current character, so "abcdef" at width 3 becomes "ab",
            // "cd", "ef". Requiring j > line_start keeps at least one character on the line.
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(j), '\n');
            count = 0;
            line_start = j + 1;
        }
    }
}

std::string replace_all(const std::string& text, const std::string& search, const std::string& replacement) {
    std::string out = text;
    if (search.empty()) return out;
    // Replacing "a" by "aa" is such a case: "aba" gives "aabaa", as the inserted text is skipped.
    if (replacement.find(search) != std::string::npos) {
        // Restarting would never end: one left-to-right pass instead.
        for (std::size_t pos = out.find(search); pos != std::string::npos;
             pos = out.find(search, pos + replacement.size())) {
            out.replace(pos, search.size(), replacement);
        }
        return out;
    }
    // Equivalent to searching from 0 each time: nothing before the last hit matched,
    // so a new occurrence can only begin within search.size() - 1 of it.
    for (std::size_t pos = out.find(search); pos != std::string::npos;) {
        out.replace(pos, search.size(), replacement);
        const std::size_t back = search.size() - 1;
        // Stepping back finds matches formed across the seam: removing "ab" from "aabb" leaves
        // "ab", which is found at 0 and removed too.
        pos = out.find(search, pos > back ? pos - back : 0);
    }
    return out;
}

std::string truncate(const std::string& text, unsigned n) {
    return text.size() <= n ? text : text.substr(0, n);
}

// One pass over the text: blanks collapse to one space (a tab counts as blanks), a line break
// follows every ';', and braces stand on lines of their own, three spaces a level.
std::string format_code(const std::string& source) {
    std::string out;
    out.reserve(source.size() + source.size() / 2);
    int level = 0;
    bool after_blank = false;
    // Reads level at the moment of the call, so callers must change level before or after it on
    // purpose.
    const auto new_line = [&] {
        out += '\n';
        out.append(static_cast<std::size_t>(3 * level), ' ');
    };
    for (std::size_t k = 0; k < source.size(); ++k) {
        const char c = source[k];
        if (c == ' ' || c == '\t') {
            if (!after_blank) out += ' ';
            after_blank = true;
            continue;
        }
        after_blank = false;
        // The line is broken before the level rises, so the brace stands at the outer level and
        // its contents one deeper.
        if (c == '{') {
            new_line();
            ++level;
        } else if (c == '}') {
            // This check also keeps level from going negative, which would turn into a huge count
            // in the append above.
            if (level == 0) throw std::runtime_error("Attempt to indent into negative space");
            --level;
            new_line();
        }
        out += c;
        // Anything after a mark, even a blank, leaves a character behind it.
        if ((c == ';' || c == '{' || c == '}') && k + 1 < source.size()) new_line();
    }
    return out;
}

std::string fourcc_to_string(std::uint32_t code) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        // The highest byte comes first and a zero byte ends the text: 0x41424344 gives "ABCD",
        // 0x41420000 gives "AB".
        if (c == '\0') break;
        out += c;
    }
    return out;
}

std::uint32_t string_to_fourcc(const std::string& text) {
    // A short text is padded with zero bytes.
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const signed char c = i < text.size() ? static_cast<signed char>(text[i]) : 0;
        // The first character lands in the highest byte, so "ABCD" gives 0x41424344.
        code += static_cast<std::uint32_t>(static_cast<std::int32_t>(c)) << (24 - 8 * i);
    }
    return code;
}

char* copy_bounded(char* dest, const char* src, std::uint16_t size) {
    // Never more than size bytes, terminator included; size 0 writes nothing.
    if (size == 0) return dest;
    std::size_t n = 0;
    if (src != nullptr) {
        // One byte is held back for the terminator: size 4 copies "hel" from "hello". A null src
        // leaves dest an empty text.
        while (n + 1 < size && src[n] != '\0') {
            dest[n] = src[n];
            ++n;
        }
    }
    dest[n] = '\0';
    return dest;
}

std::uint32_t make_bit_mask(std::int16_t p0, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                            std::int16_t p4, std::int16_t p5, std::int16_t p6, std::int16_t p7) {
    std::uint32_t mask = 0;
    for (std::int16_t p : {p0, p1, p2, p3, p4, p5, p6, p7}) {
        // Positions outside 0..31 are skipped, so -1 can fill unused arguments, and a shift by 32
        // or more would be undefined. Repeats do no harm: 0, 3, 3 gives 9.
        if (p >= 0 && p < 32) mask |= std::uint32_t{1} << p;
    }
    return mask;
}

}  // namespace Ivra
