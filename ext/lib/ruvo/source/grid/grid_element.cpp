// crGridElement: the neighbour slots.
#include "grid/grid_element.h"

namespace Ivra::Ruvo {

// Holds a chunk's neighbours as weak references, so linked chunks do not keep each other alive; a
// direction outside 0 to 5 reads as empty and is ignored when set.
std::shared_ptr<crObject> crGridElement::get_neighbour(short direction) const {
    if (direction < 0 || direction >= NUM_CARDINAL_DIRECTIONS) return nullptr;
    return _neighbours[direction].lock();
}

void crGridElement::set_neighbour(short direction, const std::shared_ptr<crObject>& neighbour) {
    if (direction < 0 || direction >= NUM_CARDINAL_DIRECTIONS) return;
    _neighbours[direction] = neighbour;
}

}  // namespace Ivra::Ruvo
