// cnSpiritManager: the root of the keepers of a zone's spirits, its occupancy query, and the
// contextual kind that places an object of a type at a position (what a tile map's object layer
// is populated through).
#pragma once

#include <cstdint>
#include <functional>

#include "classes/vector.h"

namespace Ivra::Nira {

class _cnSpiritBase;

// The spirits standing in the cell of *position; extent and kind are kept for wider queries.
struct cnSpiritQuery {
    const cVector2D<double>* position = nullptr;
    const cVector2D<double>* extent = nullptr;
    std::int32_t kind = 1;
};

// Visitors are called by reference and never stored: a lambda capturing a pointer or two stays in
// the function object's own storage, so a visit allocates nothing.
using cnSpiritVisitor = std::function<void(_cnSpiritBase*)>;

class cnSpiritManager {
public:
    virtual ~cnSpiritManager() = default;
    // Calls visitor for every spirit the query covers; a manager of no spirits has none.
    virtual void for_each(const cnSpiritVisitor&, const cnSpiritQuery&) {}
    // Whether the query covers the spirit: both stand in the same cell.
    static bool matches_query(const _cnSpiritBase& spirit, const cnSpiritQuery& query);
};

class _cnSpiritManagerContextualBase : public cnSpiritManager {
public:
    // Places an object of the asset database's type object_type at position (cell units).
    virtual void create(const cVector2D<double>& position, std::uint32_t object_type) = 0;
};

}  // namespace Ivra::Nira
