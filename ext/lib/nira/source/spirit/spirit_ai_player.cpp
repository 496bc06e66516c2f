// The keyboard and camera decorators' members, instantiated on the two sprite-animated bases,
// and the player controllers' clones.
#include "spirit/spirit_ai_player.h"

#include <cmath>

#include "dov_value.h"
#include "input/key_ids.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "spirit/spirit.h"

namespace Ivra::Nira {

// Wraps a sprite-animated behaviour in keyboard control and, around that, a camera that follows
// the spirit. An update runs from the outside in: the camera moves, the keys become input bits,
// and the wrapped behaviour then reads those bits. The member bodies stand in this source, so
// other sources can link only against the instantiations listed below, and a further base needs
// its own line there.
template <class B>
cnSpiritAiModWasdControlled<B>::cnSpiritAiModWasdControlled(cModuleHobbin* platform, cnSpirit* spirit,
                                                            const cDovValue& definition)
    : B(platform, spirit, definition) {
    _canHoldUpKey = definition.get("CanHoldUpKey", cDovValue(true)).to_bool();
}

template <class B>
std::shared_ptr<cnSpiritAi> cnSpiritAiModWasdControlled<B>::clone() const {
    return std::make_shared<cnSpiritAiModWasdControlled>(*this);
}

template <class B>
std::int32_t cnSpiritAiModWasdControlled<B>::update(iSpiritWorldContext* context, float dt) {
    read_keys(context);
    return B::update(context, dt);
}

template <class B>
void cnSpiritAiModWasdControlled<B>::read_keys(iSpiritWorldContext*) {
    // Returns before the bits are cleared, so a frozen behaviour keeps the input it had.
    if (this->_frozen)
        return;
    this->_inputFlags = 0;
    const cApiInput& input = this->_platform->template get_api<cApiInput>();
    const auto held = [&input](std::int32_t a, std::int32_t b) { return input.hold(a) || input.hold(b); };
    const bool left = held(key_ids::left, key_ids::a);
    const bool right = held(key_ids::right, key_ids::d);
    const bool up_held = held(key_ids::up, key_ids::w);
    const bool up_pressed = input.is_pressed(key_ids::up) || input.is_pressed(key_ids::w);
    const bool down = held(key_ids::down, key_ids::s);
    // With CanHoldUpKey on, the bit stays set for as long as a key is held; otherwise only
    // is_pressed sets it.
    const bool up = _canHoldUpKey ? up_held : up_pressed;
    // The plain numbers have to match eInput of the platformer base: left and up together give 5,
    // its INPUT_LEFT and INPUT_JUMP.
    this->_inputFlags = std::uint16_t((left ? 1 : 0) | (right ? 2 : 0) | (up ? 4 : 0) | (down ? 8 : 0));
}

template <class B>
cnSpiritAiModCameraTarget<B>::cnSpiritAiModCameraTarget(cModuleHobbin* platform, cnSpirit* spirit,
                                                        const cDovValue& definition)
    : B(platform, spirit, definition) {
    _maxCameraDistance = definition.get("MaxCameraDistance", cDovValue(0.0)).to_float();
    _cameraSlideSpeed = definition.get("CameraSlideSpeed", cDovValue(1.0)).to_float();
}

template <class B>
std::shared_ptr<cnSpiritAi> cnSpiritAiModCameraTarget<B>::clone() const {
    return std::make_shared<cnSpiritAiModCameraTarget>(*this);
}

template <class B>
std::int32_t cnSpiritAiModCameraTarget<B>::update(iSpiritWorldContext* context, float dt) {
    follow_camera(dt);
    return B::update(context, dt);
}

template <class B>
void cnSpiritAiModCameraTarget<B>::follow_camera(float dt) {
    if (_cameraPosition == nullptr || this->_spirit == nullptr)
        return;
    cVector2D<double>& camera = *_cameraPosition;
    const cVector2D<double>& p = this->_spirit->get_position();
    // At 1, the default, the camera sits exactly on the spirit and MaxCameraDistance is not
    // consulted.
    if (_cameraSlideSpeed == 1) {
        camera = p;
        return;
    }
    const cVector2D<double> gap = p - camera;
    // Squares are compared to save a root: with a distance of 50, a gap of (30, 30) gives 1800
    // against 2500 and the camera rests. A distance of 0 holds it back at no gap.
    if (gap.x * gap.x + gap.y * gap.y < double(_maxCameraDistance * _maxCameraDistance))
        return;
    const float fraction = std::pow(_cameraSlideSpeed, dt);
    camera += gap * double(fraction);
}

// The camera instantiations below are built on the keyboard ones, so a new base needs both layers.
template class cnSpiritAiModWasdControlled<cnSpiritAiPhysicsPlatformerSpriteAnimated>;
template class cnSpiritAiModWasdControlled<cnSpiritAiTiled4DSpriteAnimated>;
template class cnSpiritAiModCameraTarget<cnSpiritAiModWasdControlled<cnSpiritAiPhysicsPlatformerSpriteAnimated>>;
template class cnSpiritAiModCameraTarget<cnSpiritAiModWasdControlled<cnSpiritAiTiled4DSpriteAnimated>>;

// Builds the concrete player type; a clone inherited from a base would create only that base and
// lose the player class.
std::shared_ptr<cnSpiritAi> cnStdAiPlayerPlatform::clone() const {
    return std::make_shared<cnStdAiPlayerPlatform>(*this);
}

std::shared_ptr<cnSpiritAi> cnStdAiPlayerT4D::clone() const { return std::make_shared<cnStdAiPlayerT4D>(*this); }

}  // namespace Ivra::Nira
