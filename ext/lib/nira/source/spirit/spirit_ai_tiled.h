// cnSpiritAiTiled4D: four-direction movement from tile centre to tile centre on a tile map; its
// sprite-animated form plays "Stand", "Walk", "Run" and "Jump" and faces the way it moves.
#pragma once

#include <cstdint>
#include <memory>

#include "spirit/spirit_ai.h"

namespace Ivra::Nira {

class cnStaticTiled;
class cnSpiritViewSprite;
class _cnSpiritBase;

class cnSpiritAiTiled4D : public cnSpiritAi {
public:
    static constexpr const char* kind_name = "Tiled4D";
    enum eInput : std::uint16_t {
        INPUT_LEFT = 1, INPUT_RIGHT = 2, INPUT_UP = 4, INPUT_DOWN = 8, INPUT_EXTRA_A = 16, INPUT_EXTRA_B = 32
    };
    // Shared by a prototype and its clones.
    struct SpeedRecord {
        float walkSpeed = 1;
        float runSpeed = 2;
        // Seconds an input must be held before a move starts.
        float walkButtonDelay = 0;
        void set(float walk, float run, float delay) { walkSpeed = walk, runSpeed = run, walkButtonDelay = delay; }
    };

    cnSpiritAiTiled4D(cModuleHobbin* platform, cnSpirit* spirit, const cDovValue& definition);
    // Input and frozen state copied, a speed record of its own, everything else as new.
    cnSpiritAiTiled4D(cModuleHobbin* platform, cnSpirit* spirit, const cnSpiritAiTiled4D& other);
    // Shares the speed record.
    cnSpiritAiTiled4D(const cnSpiritAiTiled4D& other) = default;

    // Counts how long the input has been held.
    std::int32_t update(iSpiritWorldContext* context, float dt) override;
    // Walks or steps, then picks the next cell once idle; nothing without a context or a tile map.
    std::int32_t step(iSpiritWorldContext* context, float dt) override;
    void on_attach() override;
    void on_position_set(const cVector2D<double>& position) override { _target = position; }
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }

    virtual bool is_stepping() const { return _stepRemaining > 0; }
    virtual bool is_off_target() const;
    virtual bool is_busy() const { return is_stepping() || is_off_target(); }
    virtual float get_step_progress() const;
    // The tile at destination shares no bit with mask and no colliding spirit stands there.
    virtual bool can_enter(const cnStaticTiled& map, cnSpiritManager* manager, const cVector2D<double>& destination,
                           std::uint16_t mask) const;
    virtual void advance(float dt);
    virtual void try_move(iSpiritWorldContext* context, const cnStaticTiled& map, cnSpiritManager* manager,
                          const cVector2D<long long>& cell, const cVector2D<double>& centre);
    virtual float get_speed() const { return _running ? _params->runSpeed : _params->walkSpeed; }

    // "walkSpeed" (1), "runSpeed" (twice walkSpeed) and "walkButtonDelay" (0).
    void read_parameters(const cDovValue& definition);
    bool has_any_flag(std::uint16_t mask) const { return (_inputFlags & mask) != 0; }
    bool has_input(std::uint16_t mask) const { return has_any_flag(mask); }
    // Duration 0 moves there at once; otherwise a timed step that ends on a cell centre.
    void start_step(const cVector2D<double>& destination, float duration);

    const SpeedRecord& get_speed_record() const { return *_params; }
    SpeedRecord& get_speed_record() { return *_params; }
    void set_input_flags(std::uint16_t flags) { _inputFlags = flags; }
    std::uint16_t get_input_flags() const { return _inputFlags; }
    void set_running(bool running) { _running = running; }
    void set_frozen(bool frozen) { _frozen = frozen; }
    bool is_frozen() const { return _frozen; }
    const cVector2D<double>& get_target() const { return _target; }
    float get_hold_time() const { return _holdTime; }
    std::uint16_t get_last_direction() const { return _lastDirection; }

protected:
    std::uint16_t _inputFlags = 0;
    bool _running = false;
    std::shared_ptr<SpeedRecord> _params;
    bool _frozen = false;
    cVector2D<double> _target{0, 0};
    std::uint16_t _lastDirection = 0;
    cVector2D<double> _stepVelocity{0, 0};
    float _stepRemaining = 0;
    float _stepDuration = 0;
    float _holdTime = 0;
};

using cnSpiritAiTiled4DSharedData = cnSpiritAiTiled4D::SpeedRecord;

class cnSpiritAiTiled4DSpriteAnimated : public cnSpiritAiTiled4D {
public:
    static constexpr const char* kind_name = "Tiled4DSpriteAnimated";

    using cnSpiritAiTiled4D::cnSpiritAiTiled4D;
    // Also takes the hop height; faces nowhere yet.
    cnSpiritAiTiled4DSpriteAnimated(cModuleHobbin* platform, cnSpirit* spirit,
                                    const cnSpiritAiTiled4DSpriteAnimated& other);
    cnSpiritAiTiled4DSpriteAnimated(const cnSpiritAiTiled4DSpriteAnimated& other) = default;

    std::int32_t update(iSpiritWorldContext* context, float dt) override;
    std::shared_ptr<cnSpiritAi> clone() const override;
    const char* get_name() const override { return kind_name; }
    virtual void animate(cnSpiritViewSprite& view, float dt);

    // A direction bit; the sprite's angle follows for the four cardinal bits.
    void set_facing(std::uint16_t direction);
    std::uint16_t get_facing() const { return _facing; }
    // The other spirit stands on the neighbour cell this one faces.
    bool is_facing(const _cnSpiritBase& other) const;
    void set_hop_height(float height) { _hopHeight = height; }

protected:
    std::uint16_t _facing = 0;
    float _hopHeight = 0;
};

}  // namespace Ivra::Nira
