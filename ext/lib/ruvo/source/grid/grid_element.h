// crGridElement: what a chunk knows of its grid: its six neighbours and the grid's router.
#pragma once

#include <array>
#include <memory>

#include "grid/grid_cell.h"
#include "object/object.h"

namespace Ivra {
class cMessageRouter;
}

namespace Ivra::Ruvo {

// A chunk that wants neighbours and messages derives from crObject and from this.
class crGridElement {
public:
    crGridElement() = default;
    crGridElement(const crGridElement&) = default;
    crGridElement& operator=(const crGridElement&) = default;
    virtual ~crGridElement() = default;

    // Directions 0..5 (Cardinal_Direction); empty when never set or the neighbour is gone.
    virtual std::shared_ptr<crObject> get_neighbour(short direction) const;
    // Kept weakly; an empty pointer clears the slot.
    virtual void set_neighbour(short direction, const std::shared_ptr<crObject>& neighbour);

    // Set by the grid that places the chunk, cleared when it drops it; not owned.
    void set_router(cMessageRouter* router) { _router = router; }
    cMessageRouter* get_router() const { return _router; }

protected:
    cMessageRouter* _router = nullptr;
    std::array<std::weak_ptr<crObject>, NUM_CARDINAL_DIRECTIONS> _neighbours;
};

}  // namespace Ivra::Ruvo
