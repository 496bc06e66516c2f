// Fuzzes the script value stream reader with the core and engine value types
// (value_stream_fuzz.h).
#include <cstddef>
#include <cstdint>

#include "context/quen_context.h"
#include "engine/quen_engine_types.h"
#include "value_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Ivra;
  // The engine value types too: their payloads have readers of their own.
  static cQuenContextStated& context = []() -> cQuenContextStated& {
    static cQuenContextStated made;
    register_engine_value_types(made);
    return made;
  }();
  fuzz::read_value_stream(context, data, size);
  return 0;
}
