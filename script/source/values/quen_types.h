// Script type ids, value flags and the small shared aliases of the Quen core.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Ivra {

class cQuenVar;
class cQuenContext;
class cQuenContextStated;
class cQuenFunction;
class cDovValue;

using tQuenVarPtr = std::shared_ptr<cQuenVar>;
// Arguments of a call: a view, so a call never has to build a vector.
using tQuenArgs = std::span<const std::shared_ptr<cQuenVar>>;
using tQuenConstraints = std::vector<uint32_t>;
using tQuenVarList = std::vector<std::shared_ptr<cQuenVar>>;
// A typed-literal parser: reads the literal from the token at `position` onwards
// and leaves `position` on its last token. With `scan_only` the parser asks only for
// that end and the literal's refusals: an initializer may then skip building what
// nothing else could see, and return null.
using tQuenInitializer = std::shared_ptr<cQuenVar> (*)(cQuenContextStated& context, int& position,
                                                      std::span<const cDovValue> tokens, bool is_mutable,
                                                      bool is_ref, const tQuenConstraints& constraints,
                                                      bool scan_only);

// Value flags; the flag word of a value is the OR of these.
enum : uint32_t {
  VF_NONE = 0,
  VF_MUTABLE = 1,
  VF_REFERENCE = 2,
  VF_EXTERNAL = 4,
};

// The fixed type ids of the core value types.
inline constexpr uint32_t quen_type_nil = 0;
inline constexpr uint32_t quen_type_boolean = 0x310001;
inline constexpr uint32_t quen_type_integer = 0x310002;
inline constexpr uint32_t quen_type_real = 0x310003;
inline constexpr uint32_t quen_type_string = 0x310004;
inline constexpr uint32_t quen_type_array = 0x310010;
inline constexpr uint32_t quen_type_dictionary = 0x310011;
inline constexpr uint32_t quen_type_set = 0x310012;
inline constexpr uint32_t quen_type_function = 0x310013;
inline constexpr uint32_t quen_type_function_group = 0x310014;
inline constexpr uint32_t quen_type_wildcard = 0x77777777;
inline constexpr uint32_t quen_type_type = 0x77777778;
inline constexpr uint32_t quen_type_exception = 0x77777779;

// How deep containers, value streams and data values may nest before the walk
// refuses; keeps every recursive walk far from the end of the stack.
inline constexpr int quen_max_nesting_depth = 256;

}  // namespace Ivra
