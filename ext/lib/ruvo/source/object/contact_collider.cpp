// collide_contact: the response of an object that may or may not report contacts in bits.
#include "object/contact_collider.h"

#include "object/object.h"

namespace Ivra::Ruvo {

std::uint8_t collide_contact(crObject& object, const std::shared_ptr<crObject>& other,
                             const cVector3D<double>& offset) {
    if (auto* collider = dynamic_cast<crContactCollider*>(&object)) return collider->collide(other, offset);
    return object.resolve_collision(other, offset) ? 1 : 0;
}

}  // namespace Ivra::Ruvo
