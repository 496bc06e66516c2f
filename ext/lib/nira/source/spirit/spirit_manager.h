// cnSpiritManager: the root of the keepers of a zone's spirits, and the contextual kind that places
// an object of a type at a position (what a tile map's object layer is populated through).
#pragma once

#include <cstdint>

#include "classes/vector.h"

namespace Ivra::Nira {

class cnSpiritManager {
public:
    virtual ~cnSpiritManager() = default;
};

class _cnSpiritManagerContextualBase : public cnSpiritManager {
public:
    // Places an object of the asset database's type object_type at position (cell units).
    virtual void create(const cVector2D<double>& position, std::uint32_t object_type) = 0;
};

}  // namespace Ivra::Nira
