// cnSpiritManager: the cell test of the occupancy query.
#include "spirit/spirit_manager.h"

#include "spirit/direction.h"
#include "spirit/spirit_base.h"

namespace Ivra::Nira {

bool cnSpiritManager::matches_query(const _cnSpiritBase& spirit, const cnSpiritQuery& query) {
    if (query.position == nullptr)
        return false;
    const cVector2D<double>& p = spirit.get_position();
    return make_integer_vector2d(p.x, p.y) == make_integer_vector2d(query.position->x, query.position->y);
}

}  // namespace Ivra::Nira
