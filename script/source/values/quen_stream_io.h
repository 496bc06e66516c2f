// Checked reads and writes of the value stream: every short read and every
// oversized length becomes exQuenDeserializeParse.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "util/binary_stream.h"

namespace Ivra {

class cQuenContextStated;

[[noreturn]] void quen_throw_stream_end(cQuenContextStated& context);

template <class T>
void quen_read(cQuenContextStated& context, std::istream& stream, T& value) {
  if (!read_binary<T>(stream, value)) quen_throw_stream_end(context);
}

void quen_read_string(cQuenContextStated& context, std::istream& stream, std::string& text);
// Writes a text; one too long for its length word is refused with exQuenSerializeParse.
void quen_write_string(cQuenContextStated& context, std::ostream& stream, const std::string& text);
// A 32-bit count of items that follow, checked against the length cap.
uint32_t quen_read_count(cQuenContextStated& context, std::istream& stream);
// Writes a count after checking it against the length cap.
void quen_write_count(cQuenContextStated& context, std::ostream& stream, size_t count);

}  // namespace Ivra
