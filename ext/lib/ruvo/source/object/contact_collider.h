// crContactCollider: an object whose collision response tells what it touched in 8 bits.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/vector.h"

namespace Ivra::Ruvo {

class crObject;

// Implementers' resolve_collision is collide(...) != 0; callers that gather responses OR collide
// where an object offers it, and count 1 for a plain resolve_collision that returned true.
class crContactCollider {
public:
    virtual ~crContactCollider() = default;
    virtual std::uint8_t collide(const std::shared_ptr<crObject>& other, const cVector3D<double>& offset) = 0;
};

// The 8-bit response of any object: its collide when it has one, else 1 for a resolved contact.
std::uint8_t collide_contact(crObject& object, const std::shared_ptr<crObject>& other,
                             const cVector3D<double>& offset);

}  // namespace Ivra::Ruvo
