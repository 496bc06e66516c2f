// cnSpiritViewSprite: a view that plays a sprite through a playback state of its own.
#pragma once

#include <memory>

#include "sprite/sprite.h"
#include "sprite/sprite_state.h"
#include "view/spirit_view.h"

namespace Ivra::Nira {

class cnSpiritViewSprite : public iSpiritViewNira {
public:
    // Requests every texture of the sprite; destruction releases them.
    cnSpiritViewSprite(cApplication& application, std::shared_ptr<const cnSprite> sprite);
    cnSpiritViewSprite(cApplication& application, const cnSpiritViewSprite& other);
    ~cnSpiritViewSprite() override;
    cnSpiritViewSprite(const cnSpiritViewSprite&) = delete;
    cnSpiritViewSprite& operator=(const cnSpiritViewSprite&) = delete;

    tPoint get_size() const override;
    tPoint get_offset() const override;
    const cColor& get_color() const override { return _state->get_color(); }
    void set_color(const cColor& color) override { _state->set_color(color); }
    void draw(const tPoint& position, const cColor& color) override;
    void draw_sized(const tPoint& position, const tPoint& size, const cColor& color) override;
    void draw_sized_neutral(const tPoint& position, const tPoint& size, const cColor& color) override;
    // 1 once when a one-shot action reaches its end, else 0.
    std::int32_t update(float dt) override;
    std::string get_type_name() const override { return "SPRITE"; }
    std::string get_state_text() const override;
    bool is_animation_finished() const override { return _lastUpdate == 1; }
    tBox get_hitbox() const override;
    std::shared_ptr<iSpiritViewNira> clone() const override;

    // Without force, an action already playing goes on; otherwise it starts at time 0.
    void play_action(const std::string& name, bool force);
    bool is_action_playing(const std::string& name) const;
    cnSpriteState& get_state() { return *_state; }
    const cnSpriteState& get_state() const { return *_state; }

private:
    void _request_textures();
    void _draw_sized(const tPoint& size, const cColor& color, bool neutral);

    std::shared_ptr<const cnSprite> _sprite;
    std::shared_ptr<cnSpriteState> _state;
    std::int32_t _lastUpdate = 0;
};

}  // namespace Ivra::Nira
