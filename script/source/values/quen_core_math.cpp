// Native arithmetic, conversions and console texts of the core library.
#include "values/quen_core_math.h"

#include <charconv>
#include <cmath>
#include <istream>

#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "util/strings.h"

namespace Ivra {

exQuenOutOfBounds quen_integer_division_error(cQuenContextStated& context, long long a, long long b, bool remainder) {
  if (b == 0) {
    return exQuenOutOfBounds(context, build_string(remainder ? "Integer remainder of " : "Integer division of ", a,
                                                   " by zero"));
  }
  return exQuenOutOfBounds(context, build_string("Integer division of ", a, " by ", b, " overflows"));
}

void quen_throw_integer_division(cQuenContextStated& context, long long a, long long b, bool remainder) {
  throw quen_integer_division_error(context, a, b, remainder);
}

long long quen_saturate_to_integer(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; every double below it converts without overflow.
  constexpr double limit = 9223372036854775808.0;
  if (value >= limit) return std::numeric_limits<long long>::max();
  if (value < -limit) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

long long quen_integer_power(long long base, long long exponent) {
  return quen_saturate_to_integer(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// The digits a stream in the classic locale writes, without making a stream.
std::string quen_integer_text(long long value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

std::string quen_boolean_text(bool value) { return value ? "1" : "0"; }

std::string quen_console_text(const std::string& content) {
  std::string text = content;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\\' && text[i + 1] == 'n') text.replace(i, 2, 1, '\n');
  }
  return text;
}

std::string quen_character_wrap(const std::string& text, long long width) {
  std::string result = text;
  const auto step = static_cast<size_t>(width);
  for (size_t p = step; p < result.size(); p += step + 1) result.insert(p, 1, '\n');
  return result;
}

std::string quen_read_console_line(std::istream& input) {
  char buffer[512];
  buffer[0] = '\0';
  input.getline(buffer, sizeof buffer);
  if (input.fail() && !input.eof()) {
    // Longer than the buffer: keep what was read, drop the rest of the line.
    input.clear();
    input.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::string(buffer);
}

}  // namespace Ivra
