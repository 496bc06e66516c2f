// _cNetValueBindingBase: a member's offset, checked to lie inside its object.
#include "simulation/net_value_binding.h"

#include <limits>
#include <stdexcept>

namespace Ivra {

// Turns a member's address into a byte offset once, so that derived bindings can find the same
// member in other objects of that type.
_cNetValueBindingBase::_cNetValueBindingBase(const void* object, std::size_t object_size, const void* member,
                                             std::size_t member_size) {
    const auto start = reinterpret_cast<std::uintptr_t>(object);
    const auto at = reinterpret_cast<std::uintptr_t>(member);
    // Testing member_size first keeps the unsigned subtraction from wrapping: a 4-byte member of a
    // 16-byte object may start at 12, not 13.
    if (at < start || member_size > object_size || at - start > object_size - member_size ||
        at - start > static_cast<std::uintptr_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::out_of_range("A network value binding's member lies outside its object");
    _offset = static_cast<std::int32_t>(at - start);
}

}  // namespace Ivra
