// The non-template parts of the engine value types' common shape.
#include "engine/quen_engine_value.h"

#include <istream>

#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "values/quen_stream_io.h"
#include "util/strings.h"

namespace Ivra {

// Holds the refusals and small rules that the engine value templates share, kept out of the header
// so that they are compiled once.
void quen_throw_null_host(cQuenContextStated& context, const cQuenVar& host) {
  throw exQuenNullReference(context, "Null Reference in this variable of type " + host.get_type_name());
}

void quen_throw_not_serializable(cQuenContextStated& context, const std::string& type_name) {
  throw exQuenSerializeParse(context, "Values of type " + type_name + " have no value stream form");
}

// A payload ending exactly at the stream's end passes, since fail() ignores the end-of-file bit
// alone.
void quen_check_payload(cQuenContextStated& context, std::istream& stream) {
  if (stream.fail()) quen_throw_stream_end(context);
}

// Clears only those two bits: a non-external reference at depth 2 keeps its flags, the same one at
// depth -1 loses VF_REFERENCE.
uint32_t quen_copy_flags(const cQuenVar& source) {
  uint32_t flags = source.get_flags();
  if (source.is_external() || source.get_scope_depth() == -1) flags &= ~(VF_REFERENCE | VF_EXTERNAL);
  return flags;
}

// Only the text is lowered, so an entry of `names` holding a capital never matches.
size_t quen_find_text_name(cQuenContextStated& context, const std::string& text,
                           std::span<const char* const> names, const char* word) {
  const std::string lowered = to_lower(text);
  for (size_t i = 0; i < names.size(); ++i) {
    if (lowered == names[i]) return i;
  }
  throw exQuenBadInitialization(context, build_string("Could not create ", word, " from string ", lowered));
}

}  // namespace Ivra
