// The native arithmetic, conversions and texts behind the core library: integer
// operations that wrap instead of overflowing, division that raises instead of
// trapping, conversions of reals that saturate, and the console texts.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>

namespace Ivra {

class cQuenContextStated;
class exQuenOutOfBounds;

// Two's complement arithmetic modulo 2^64, as the script language defines it.
inline long long quen_wrapping_add(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) + static_cast<unsigned long long>(b));
}
inline long long quen_wrapping_subtract(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b));
}
inline long long quen_wrapping_multiply(long long a, long long b) {
  return static_cast<long long>(static_cast<unsigned long long>(a) * static_cast<unsigned long long>(b));
}
inline long long quen_wrapping_negate(long long a) { return quen_wrapping_subtract(0, a); }

[[noreturn]] void quen_throw_integer_division(cQuenContextStated& context, long long a, long long b,
                                              bool remainder);
// The error quen_throw_integer_division throws, made without throwing.
exQuenOutOfBounds quen_integer_division_error(cQuenContextStated& context, long long a, long long b, bool remainder);

// Truncating division; a zero divisor and the smallest Integer divided by -1 raise
// exQuenOutOfBounds.
inline long long quen_integer_divide(cQuenContextStated& context, long long a, long long b) {
  if (b == 0 || (b == -1 && a == std::numeric_limits<long long>::min())) {
    quen_throw_integer_division(context, a, b, false);
  }
  return a / b;
}

// Remainder with the dividend's sign; a zero divisor raises, any value % -1 is 0.
inline long long quen_integer_remainder(cQuenContextStated& context, long long a, long long b) {
  if (b == 0) quen_throw_integer_division(context, a, b, true);
  if (b == -1) return 0;
  return a % b;
}

// A real as an Integer, truncated toward zero; NaN gives 0 and values outside the
// Integer range give the nearest end of it.
long long quen_saturate_to_integer(double value);

// "power" of two Integers: through doubles, truncated and saturated.
long long quen_integer_power(long long base, long long exponent);

// The text forms of Part of the language's joining and to_string: decimal
// Integers, reals with six significant digits, Booleans as 1 and 0.
std::string quen_integer_text(long long value);
std::string quen_boolean_text(bool value);

// console_print's text: every backslash-n pair becomes a newline.
std::string quen_console_text(const std::string& content);

// Inserts a newline before every run of `width` bytes after the first (width >= 2).
std::string quen_character_wrap(const std::string& text, long long width);

// One line of at most 511 characters; the rest of a longer line is dropped so the
// next read starts on the next line. End of input gives the empty text.
std::string quen_read_console_line(std::istream& input);

}  // namespace Ivra
