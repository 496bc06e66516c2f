// The script value stream: one entry is the type name, the flags word and the
// type's payload. Reading checks every length, limits nesting and, for untrusted
// data, refuses functions.
#include <stdexcept>

#include "util/binary_stream.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_nil.h"
#include "util/strings.h"

namespace Ivra {

// Writes in the order read_entry takes the parts back: type name, flags as an int32, then the
// payload, so both must change together. The guard counts nesting, since a payload may hold values
// that come through here again. An empty handle is refused before anything reaches the stream.
void cQuenContextStated::serialize_variable(std::ostream& stream, const tQuenVarPtr& variable) {
  if (!variable) throw exQuenSerializeParse(*this, "Attempt to serialize an empty value");
  cQuenNestingGuard guard;
  guard.require(*this, "value stream");
  write_string(stream, variable->get_type_name());
  write_binary<int32_t>(stream, variable->is_mutable() ? 1 : 0);
  variable->serialize(*this, stream);
}

// Trust can only be lowered here: a nested call that passes another trust value than untrusted
// inside an untrusted read stays untrusted. The restore struct puts the former flag back on return
// and on a throw alike.
tQuenVarPtr cQuenContextStated::deserialize_variable(std::istream& stream, eQuenStreamTrust trust) {
  const bool outermost = _stream_depth == 0;
  const bool was_trusted = _stream_trusted;
  struct cRestore {
    bool& trusted;
    bool value;
    ~cRestore() { trusted = value; }
  } restore{_stream_trusted, was_trusted};
  if (trust == eQuenStreamTrust::untrusted) _stream_trusted = false;
  try {
    return read_entry(stream, false);
  } catch (const std::runtime_error& error) {
    // A nested read lets the error pass as it is, so the "Malformed value stream" text is put on
    // once, by the outermost call.
    if (!outermost) throw;
    throw exQuenDeserializeParse(*this, build_string("Malformed value stream: ", error.what()));
  }
}

tQuenVarPtr cQuenContextStated::deserialize_element(std::istream& stream) { return read_entry(stream, true); }

// Reads one entry for both callers, which differ only in nil: deserialize_variable gives an empty
// handle for it, deserialize_element the shared nil value.
tQuenVarPtr cQuenContextStated::read_entry(std::istream& stream, bool nil_as_value) {
  struct cDepth {
    int& depth;
    ~cDepth() { --depth; }
  } depth{++_stream_depth};
  // The level is counted before this test, and the destructor takes it back even when the test
  // throws.
  if (_stream_depth > quen_max_nesting_depth) {
    throw exQuenDeserializeParse(*this, build_string("Value stream nesting deeper than ", quen_max_nesting_depth,
                                                     " levels"));
  }
  std::string name;
  quen_read_string(*this, stream, name);
  int32_t flags = 0;
  quen_read(*this, stream, flags);
  // Nil ends here with its name and flags consumed and no payload read.
  if (name == cQuenVarNil::TypeName) return nil_as_value ? get_shared_nil() : tQuenVarPtr();
  const uint32_t type_id = find_type_id(name);
  // A real nil has returned above, so the nil id can only mean that the name was not found.
  if (type_id == quen_type_nil) {
    throw exQuenDeserializeParse(*this, "Unknown type \"" + name + "\" in the value stream");
  }
  const auto& entry = get_type_entry(type_id);
  if (!entry->create) {
    throw exQuenDeserializeParse(*this, "The type \"" + name + "\" cannot be read from a value stream");
  }
  // Tested before create, so a refused function value is never made.
  if (!_stream_trusted && (type_id == quen_type_function || type_id == quen_type_function_group)) {
    throw exQuenDeserializeParse(*this, "Refusing to read a " + name + " value from untrusted data");
  }
  // Only the mutable bit is ever written; other bits would make a holder without
  // storage, so they are dropped.
  auto value = entry->create(*this, static_cast<int32_t>(get_scope_depth()),
                             static_cast<uint32_t>(flags) & VF_MUTABLE, {});
  value->deserialize(*this, stream);
  return value;
}

}  // namespace Ivra
