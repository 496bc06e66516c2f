// String and hashing utilities on narrow (Windows-1252) text: ids, splitting, case, conversions.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Ivra {

// The id hash of every registry key; characters count as signed bytes.
std::uint64_t hash64(std::string_view text);
std::uint32_t hash32(std::string_view text);

// hash64 of a text given in parts, as of the parts joined: no joined copy is made.
class cHash64Parts {
public:
    void add(std::string_view part) {
        for (char raw : part) {
            const auto c = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(raw)));
            _h = (_h << 1) + c * 0x10000u;
            _b += c * c;
        }
        _n += part.size();
    }
    std::uint64_t finish() const {
        // hash64 starts from 5 times the length, which the steps since have doubled n times.
        const std::uint64_t start = _n < 64 ? (_n * 5) << _n : 0;
        return (start + _h) ^ _b ^ (_n * 500 + _n * _n * 4000);
    }

private:
    std::uint64_t _h = 0;
    std::uint64_t _b = 0;
    std::uint64_t _n = 0;
};

// Appends the pieces of text between delimiters to out; throws "Bad Delimiter" when it is empty.
void split(std::vector<std::string>& out, const std::string& text, const std::string& delimiter);

int index_of(const std::string& s, const std::string* items, unsigned count, int fallback);
int index_of(const std::string& s, const std::vector<std::string>& items, int fallback);

template <typename... Args>
std::string build_string(const Args&... args) {
    std::ostringstream stream;
    ((stream << args), ...);
    return stream.str();
}

bool equals_ignore_case(const std::string& a, const std::string& b);
std::string to_upper(const std::string& text, bool use_locale = false);
std::string to_lower(const std::string& text, bool use_locale = false);
std::string underscores_to_spaces(const std::string& text);
std::string spaces_to_underscores(const std::string& text);

// Leading-number conversions; text that is not a number gives 0, out-of-range integers saturate.
int to_integer(const std::string& text);
double to_real(const std::string& text);

std::string char_to_string(char c);
std::string to_string(long long value);
std::string to_string(double value, short precision);
std::string to_roman(std::uint64_t value);

std::size_t count_occurrences(const std::string& text, const std::string& pattern);
void word_wrap(std::string& text, unsigned width);
std::string replace_all(const std::string& text, const std::string& search, const std::string& replacement);
std::string truncate(const std::string& text, unsigned n);
std::string format_code(const std::string& source);

std::string fourcc_to_string(std::uint32_t code);
std::uint32_t string_to_fourcc(const std::string& text);

// Copies src into dest, writing at most size bytes (always zero-terminated when size > 0).
char* copy_bounded(char* dest, const char* src, std::uint16_t size);

std::uint32_t make_bit_mask(std::int16_t p0, std::int16_t p1, std::int16_t p2, std::int16_t p3,
                            std::int16_t p4, std::int16_t p5, std::int16_t p6, std::int16_t p7);

}  // namespace Ivra
