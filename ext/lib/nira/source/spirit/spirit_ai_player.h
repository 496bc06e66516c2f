// Keyboard control and camera following as decorators of a behaviour kind, and the two standard
// player controllers stacked from them. Only the two bases below are instantiated (in the .cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "spirit/spirit_ai_platformer.h"
#include "spirit/spirit_ai_tiled.h"

namespace Ivra::Nira {

// Writes the base's input bits from the arrows or W, A, S, D before each of its updates.
template <class B>
class cnSpiritAiModWasdControlled : public B {
public:
    // "CanHoldUpKey" (true): false makes a held up key count only in the frame it went down.
    cnSpiritAiModWasdControlled(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition);
    cnSpiritAiModWasdControlled(const cnSpiritAiModWasdControlled& other) = default;

    std::int32_t update(iSpiritWorldContext* context, float dt) override;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return "ModWasdControlled"; }
    // Keeps the last bits while the base is frozen; throws without an input service.
    virtual void read_keys(iSpiritWorldContext* context);

    bool can_hold_up_key() const { return _canHoldUpKey; }

protected:
    bool _canHoldUpKey = true;
};

// Moves a camera position toward the spirit before each update.
template <class B>
class cnSpiritAiModCameraTarget : public B {
public:
    // "MaxCameraDistance" (0) and "CameraSlideSpeed" (1); no camera until one is attached.
    cnSpiritAiModCameraTarget(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition);
    cnSpiritAiModCameraTarget(const cnSpiritAiModCameraTarget& other) = default;

    std::int32_t update(iSpiritWorldContext* context, float dt) override;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return "ModCameraTarget"; }
    // Slide speed 1 snaps; otherwise the camera closes the fraction speed^dt of the gap once the
    // spirit is at least the distance away.
    virtual void follow_camera(float dt);

    // The camera's owner keeps the vector; null detaches.
    void set_camera_position(cVector2D<double>* position) { _cameraPosition = position; }
    cVector2D<double>* get_camera_position() const { return _cameraPosition; }
    float get_max_camera_distance() const { return _maxCameraDistance; }
    float get_camera_slide_speed() const { return _cameraSlideSpeed; }

protected:
    cVector2D<double>* _cameraPosition = nullptr;
    float _maxCameraDistance = 0;
    float _cameraSlideSpeed = 1;
};

class cnStdAiPlayerPlatform
    : public cnSpiritAiModCameraTarget<cnSpiritAiModWasdControlled<cnSpiritAiPhysicsPlatformerSpriteAnimated>> {
public:
    static constexpr const char* kind_name = "StdAiPlayerPlatform";
    using cnSpiritAiModCameraTarget::cnSpiritAiModCameraTarget;
    cnStdAiPlayerPlatform(const cnStdAiPlayerPlatform& other) = default;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }
};

class cnStdAiPlayerT4D
    : public cnSpiritAiModCameraTarget<cnSpiritAiModWasdControlled<cnSpiritAiTiled4DSpriteAnimated>> {
public:
    static constexpr const char* kind_name = "StdAiPlayerT4D";
    using cnSpiritAiModCameraTarget::cnSpiritAiModCameraTarget;
    cnStdAiPlayerT4D(const cnStdAiPlayerT4D& other) = default;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }
};

extern template class cnSpiritAiModWasdControlled<cnSpiritAiPhysicsPlatformerSpriteAnimated>;
extern template class cnSpiritAiModWasdControlled<cnSpiritAiTiled4DSpriteAnimated>;
extern template class cnSpiritAiModCameraTarget<cnSpiritAiModWasdControlled<cnSpiritAiPhysicsPlatformerSpriteAnimated>>;
extern template class cnSpiritAiModCameraTarget<cnSpiritAiModWasdControlled<cnSpiritAiTiled4DSpriteAnimated>>;

}  // namespace Ivra::Nira
