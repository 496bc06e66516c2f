// Fuzzes the script value stream reader: any bytes must give a value or a script
// exception, never a crash, a leak or a huge allocation. The first byte picks the
// trust of the data.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "context/quen_context.h"
#include "engine/quen_engine_types.h"
#include "values/quen_exception.h"
#include "values/quen_var.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Ivra;
  // The engine value types too: their payloads have readers of their own.
  static cQuenContextStated& context = []() -> cQuenContextStated& {
    static cQuenContextStated made;
    register_engine_value_types(made);
    return made;
  }();
  if (size == 0) return 0;
  const auto trust = data[0] & 1 ? eQuenStreamTrust::trusted : eQuenStreamTrust::untrusted;
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    const tQuenVarPtr value = context.deserialize_variable(stream, trust);
    if (!value) return 0;
    // What was read can be written again, printed and copied.
    std::ostringstream out;
    context.serialize_variable(out, value);
    (void)value->to_string();
    (void)value->clone(context, false, false);
  } catch (const exQuen&) {
  } catch (const std::runtime_error&) {
    // the text form of a value nested to the limit
  }
  return 0;
}
