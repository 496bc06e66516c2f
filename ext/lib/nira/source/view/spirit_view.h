// iSpiritViewNira: how a 2D spirit shows itself: size, colour, hit box, animation and drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {
// Sets the contract for a spirit's view. A concrete view must supply the three draw methods, its
// type name and clone; the rest has defaults that describe a still, white 1 x 1 view without
// state.
class cApplication;
}

namespace Ivra::Nira {

class iSpiritViewNira {
public:
    using tPoint = cVector2D<long long>;
    // Minimum and maximum corners.
    using tBox = std::pair<tPoint, tPoint>;

    explicit iSpiritViewNira(cApplication& application) : _application(&application) {}
    virtual ~iSpiritViewNira() = default;

    virtual tPoint get_size() const { return {1, 1}; }
    virtual tPoint get_offset() const { return {0, 0}; }
    // Returns a reference, so an override needs a colour that outlives the call.
    virtual const cColor& get_color() const;
    virtual void set_color(const cColor&) {}
    virtual void draw(const tPoint& position, const cColor& color) = 0;
    virtual void draw_pass(const tPoint&, std::int32_t) {}
    virtual void draw_sized(const tPoint& position, const tPoint& size, const cColor& color) = 0;
    virtual void draw_sized_neutral(const tPoint& position, const tPoint& size, const cColor& color) = 0;
    virtual std::int32_t update(float) { return 0; }
    virtual std::string get_type_name() const = 0;
    virtual void set_state_text(const std::string&) {}
    virtual std::string get_state_text() const { return {}; }
    // A view without animation counts as finished at once, so a caller waiting for the end is not
    // held up.
    virtual bool is_animation_finished() const { return true; }
    virtual tBox get_hitbox() const { return {{0, 0}, {0, 0}}; }
    virtual std::shared_ptr<iSpiritViewNira> clone() const = 0;

protected:
    cApplication& application() const { return *_application; }

private:
    // Not owned: the application must outlive the view and its copies, which share this pointer.
    cApplication* _application;
};

}  // namespace Ivra::Nira
