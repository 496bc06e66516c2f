// _cnSpiritBase: a 2D world entity's tag and position, and the operations every spirit offers.
#pragma once

#include <cstdint>

#include "app/spirit.h"
#include "classes/vector.h"

namespace Ivra {
class cMessage;
}

namespace Ivra::Nira {

class iSpiritWorldContext;

class _cnSpiritBase : public iSpirit {
public:
    _cnSpiritBase(cApplication* application, std::int32_t owner_tag, std::int32_t spirit_tag,
                  const cVector2D<double>& position)
        : iSpirit(application, owner_tag), _spiritTag(spirit_tag), _position(position) {}
    ~_cnSpiritBase() override = default;

    virtual void on_message(const cMessage&) {}
    // Half extents: x radius, y radius.
    virtual cVector2D<double> get_radius() const = 0;
    virtual void set_position(const cVector2D<double>& position) { _position = position; }
    // The think step and the movement step; true asks the runner to act on the spirit.
    virtual bool update(iSpiritWorldContext*, float) { return false; }
    virtual bool step(iSpiritWorldContext*, float) { return false; }
    // Two hooks no spirit uses yet.
    virtual void on_signal(std::int32_t, std::int32_t) {}
    virtual void on_reply(std::int32_t, std::int32_t) {}

    // Behaviours read and move the spirit through it.
    cVector2D<double>& get_position() { return _position; }
    const cVector2D<double>& get_position() const { return _position; }
    // The spirit's 32-bit id, given by its creator.
    std::int32_t get_spirit_tag() const { return _spiritTag; }

protected:
    std::int32_t _spiritTag;
    cVector2D<double> _position;
};

}  // namespace Ivra::Nira
