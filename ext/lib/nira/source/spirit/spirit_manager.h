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
    // Calls visitor for every spirit the manager keeps.
    virtual void for_each_spirit(const cnSpiritVisitor&) {}
    // The spirit of that tag, or null.
    virtual _cnSpiritBase* find_spirit(std::int32_t) const { return nullptr; }
    // Moves the spirit of that tag to the other manager; false when that cannot be done.
    virtual bool transfer_spirit(std::int32_t, cnSpiritManager&) { return false; }
    // Called before a zone's static makes its spirits again.
    virtual void begin_repopulate() {}
    // What a zone forwards; a manager that knows none of it ignores it.
    virtual void forward_event(std::int32_t) {}
    virtual std::int64_t forward_query(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
        return 0;
    }
    virtual std::int64_t forward_query_2(std::int64_t, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
        return 0;
    }
    // Whether the query covers the spirit: both stand in the same cell.
    static bool matches_query(const _cnSpiritBase& spirit, const cnSpiritQuery& query);
};

class _cnSpiritManagerContextualBase : public cnSpiritManager {
public:
    // Places an object of the asset database's type object_type at position (cell units).
    virtual void create(const cVector2D<double>& position, std::uint32_t object_type) = 0;
};

}  // namespace Ivra::Nira
