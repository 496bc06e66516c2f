// cnSpirit: wiring its behaviour, running view and behaviour in order, drawing, intersection tests.
#include "spirit/spirit.h"

#include <glog/logging.h>

#include "app/application.h"
#include "app/message.h"
#include "app/message_router.h"
#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "spirit/spirit_ai.h"
#include "spirit/spirit_router.h"
#include "spirit/spirit_type.h"
#include "util/strings.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira {

// One router shared by the spirits and built on first use, so code running during static
// initialisation can already reach it.
cMessageRouter& get_spirit_router() {
    static cMessageRouter router;
    return router;
}

// Leaves the type empty, so a spirit made this way has the default radius of (1, 1).
cnSpiritParams::cnSpiritParams(cApplication* application_, std::int32_t owner_tag, std::int32_t spirit_tag,
                               const cVector2D<double>& position_, std::shared_ptr<iSpiritViewNira> view_,
                               std::shared_ptr<cnSpiritAi> ai_)
    : application(application_), ownerTag(owner_tag), spiritTag(spirit_tag), position(position_),
      view(std::move(view_)), ai(std::move(ai_)) {}

cnSpiritParams::cnSpiritParams(cApplication* application_, std::int32_t owner_tag, std::int32_t spirit_tag,
                               const cVector2D<double>& position_, std::shared_ptr<cnSpiritType> type_)
    : application(application_), ownerTag(owner_tag), spiritTag(spirit_tag), position(position_),
      type(std::move(type_)) {
    // View and behaviour are created fresh from the type for this set of parameters. A null type
    // leaves both empty, and such a spirit is neither drawn nor driven.
    if (type) {
        view = type->create_view();
        ai = type->create_behaviour();
    }
}

cnSpirit::cnSpirit(const cnSpiritParams& params)
    : _cnSpiritBase(params.application, params.ownerTag, params.spiritTag, params.position), _type(params.type) {
    // The pointers are shared, not cloned. A second spirit built from the same parameters would
    // get the same behaviour, whose _spirit would then point to the newer one.
    set_view(params.view);
    set_ai(params.ai);
}

cnSpirit::~cnSpirit() {
    set_view(nullptr);
    // Detaching here lets on_detach run while the members of the spirit still exist. The view has
    // been reset by then.
    set_ai(nullptr);
}

void cnSpirit::set_ai(std::shared_ptr<cnSpiritAi> ai) {
    // The old behaviour is told before it is released, and the new one gets its _spirit before
    // on_attach, which can therefore use the spirit. Passing null just detaches.
    if (_ai)
        _ai->on_detach();
    _ai = std::move(ai);
    if (_ai) {
        _ai->_spirit = this;
        _ai->on_attach();
    }
}

// Null when there is no view or when it is of another kind.
cnSpiritViewSprite* cnSpirit::get_sprite_view() const { return dynamic_cast<cnSpiritViewSprite*>(_view.get()); }

void cnSpirit::on_message(const cMessage& message) { get_spirit_router().send(message, _ai.get()); }

cVector2D<double> cnSpirit::get_radius() const { return _type ? _type->get_radius() : cVector2D<double>(1, 1); }

void cnSpirit::set_position(const cVector2D<double>& position) {
    // Stored first, so a behaviour that reads the position back in on_position_set sees the new
    // value.
    _position = position;
    if (_ai)
        _ai->on_position_set(position);
}

bool cnSpirit::update(iSpiritWorldContext* context, float dt) {
    static const std::uint64_t finished = hash64("AnimationFinished");
    // The view is advanced even without a behaviour, because its update stands first in the
    // condition. A result of 1 sends the message before the behaviour's own update, in the same
    // frame.
    if (_view && _view->update(dt) == 1 && _ai) {
        cnSpiritMessageData data{_ai.get(), nullptr, nullptr};
        _ai->send(finished, &data);
    }
    // Held here: a behaviour may replace itself while it runs.
    const std::shared_ptr<cnSpiritAi> ai = _ai;
    if (!ai)
        return false;
    // True on a nonzero result or a set _finished flag. The flag is read from the behaviour that
    // ran, not from one that took its place meanwhile.
    return ai->update(context, dt) != 0 || ai->_finished;
}

bool cnSpirit::step(iSpiritWorldContext* context, float dt) {
    // Held for the same reason as in update. The view takes no part in a step.
    const std::shared_ptr<cnSpiritAi> ai = _ai;
    if (!ai)
        return false;
    return ai->step(context, dt) != 0 || ai->_finished;
}

template <class Draw>
void cnSpirit::_draw(const cCamera2D& camera, float scale, Draw&& draw) {
    auto& graphics = _application->get_module<cModuleHobbin>().get_api<cApiGraphics>();
    const cVector2D<double> half = graphics.get_center();
    const double zoom = camera.zoom();
    // The scale stretches the distance from the camera but not the picture, which gets the zoom
    // alone. At zoom 2 and scale 0.5 a spirit 100 units to the right is drawn 100 pixels right of
    // the centre.
    const cVector2D<double> screen((_position.x - camera.position().x) * zoom * scale + half.x,
                                   (_position.y - camera.position().y) * zoom * scale + half.y);
    if (!_view && !_ai)
        return;
    // Translation goes first, so the zoom applies around the spirit's own point and the view can
    // draw at (0, 0). The two pops below must match these two pushes.
    graphics.transform->push_translation(screen);
    graphics.transform->push_scale(zoom);
    draw(screen);
    graphics.transform->pop();
    graphics.transform->pop();
}

void cnSpirit::draw(const cCamera2D& camera, const cColor& tint, float scale) {
    _draw(camera, scale, [&](const cVector2D<double>& screen) {
        // The view is drawn before the behaviour, so the overlay ends up on top.
        if (_view)
            _view->draw({0, 0}, tint);
        if (_ai)
            _ai->draw_overlay(screen, tint);
    });
}

void cnSpirit::draw_pass(const cCamera2D& camera, std::int32_t pass, float scale) {
    _draw(camera, scale, [&](const cVector2D<double>& screen) {
        if (_view)
            _view->draw_pass({0, 0}, pass);
        if (_ai)
            _ai->draw_pass(screen, pass);
    });
}

namespace {

// A null argument is logged and makes the calling test answer false, without stopping the program.
bool present(const cnSpirit* other) {
    if (other != nullptr)
        return true;
    LOG(ERROR) << "ASSERT: " << "Must supply object to handle intersection test";
    return false;
}

}  // namespace

bool cnSpirit::overlaps(const cnSpirit* other) const {
    if (!present(other))
        return false;
    const cVector2D<double> r = get_radius() + other->get_radius();
    // The sums are divisors below. A zero on either axis counts as no overlap.
    if (r.x == 0 || r.y == 0)
        return false;
    const cVector2D<double> d = _position - other->_position;
    // An ellipse test: each offset is divided by the summed radii. Sums of (3, 2) and an offset of
    // (1.5, 1) give 0.25 + 0.25 = 0.5, an overlap. Exactly 1, where they just touch, also counts.
    const double u = d.x / r.x, v = d.y / r.y;
    return u * u + v * v <= 1;
}

bool cnSpirit::hits(const cnSpirit* other, float scale) const {
    if (!present(other) || !other->_view)
        return false;
    const auto box = other->_view->get_hitbox();
    // Equal corners mean an empty hitbox, which would otherwise still match a single point.
    if (box.first == box.second)
        return false;
    const cVector2D<double> d = _position - other->_position;
    // This spirit counts as a point and the other as a box, so swapping the two can change the
    // answer. The scale brings the offset into the units of the box: 0.5 at scale 16 is compared
    // as 8.
    const double x = scale * d.x, y = scale * d.y;
    return double(box.first.x) <= x && x <= double(box.second.x) && double(box.first.y) <= y &&
           y <= double(box.second.y);
}

}  // namespace Ivra::Nira
