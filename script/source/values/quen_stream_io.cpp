// Checked reads and writes of the value stream.
#include "values/quen_stream_io.h"

#include <stdexcept>

#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "util/strings.h"

namespace Ivra {

// Turns failures of the binary stream helpers into script exceptions that carry the context. A
// read can fail in two ways: a false result means the stream ended early and goes to
// quen_throw_stream_end, while a std::runtime_error is caught and raised again with its text.
// Writes translate only the runtime_error.
void quen_throw_stream_end(cQuenContextStated& context) {
  throw exQuenDeserializeParse(context, "The value stream ended in the middle of a value");
}

void quen_read_string(cQuenContextStated& context, std::istream& stream, std::string& text) {
  bool complete = false;
  try {
    complete = read_string(stream, text);
  } catch (const std::runtime_error& error) {
    throw exQuenDeserializeParse(context, build_string("Bad string length in the value stream: ", error.what()));
  }
  // Stands after the try block, so the handler above cannot catch this exception and relabel it as
  // a bad length.
  if (!complete) quen_throw_stream_end(context);
}

void quen_write_string(cQuenContextStated& context, std::ostream& stream, const std::string& text) {
  try {
    write_string(stream, text);
  } catch (const std::runtime_error& error) {
    throw exQuenSerializeParse(context, error.what());
  }
}

uint32_t quen_read_count(cQuenContextStated& context, std::istream& stream) {
  uint32_t count = 0;
  bool complete = false;
  try {
    complete = read_length(stream, count);
  } catch (const std::runtime_error& error) {
    throw exQuenDeserializeParse(context, build_string("Bad element count in the value stream: ", error.what()));
  }
  // Checked before the return, so the initial 0 is not passed off as a count that was read.
  if (!complete) quen_throw_stream_end(context);
  return count;
}

void quen_write_count(cQuenContextStated& context, std::ostream& stream, size_t count) {
  try {
    write_length(stream, count);
  } catch (const std::runtime_error& error) {
    throw exQuenSerializeParse(context, build_string("Too many elements for the value stream: ", error.what()));
  }
}

}  // namespace Ivra
