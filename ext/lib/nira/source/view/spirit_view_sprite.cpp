// cnSpiritViewSprite: sprite playback as a spirit view, holding its textures while it lives.
#include "view/spirit_view_sprite.h"

#include <algorithm>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "module/module_hobbin.h"

namespace Ivra::Nira {

namespace {

// Plays a sprite as a spirit view: the sprite itself is shared and const, while time, action,
// scale and colour live in a playback state the view creates for itself. Construction requests the
// sprite's textures and destruction releases the same ids, so requests and releases stay paired
// over the view's life. Drawing, size and hitbox are read from that state, which update advances
// and play_action restarts. Drawing to a given size works on a copy of the state, so playback
// isn't disturbed.
cApiAssetManager& asset_manager(cApplication& application) {
    return application.get_module<cModuleHobbin>().get_api<cApiAssetManager>();
}

}  // namespace

// The sprite must not be null: its texture ids are read here and again in the destructor. The
// state is built from the member, since the parameter has already been moved from; this relies on
// _sprite being declared before _state.
cnSpiritViewSprite::cnSpiritViewSprite(cApplication& application, std::shared_ptr<const cnSprite> sprite)
    : iSpiritViewNira(application),
      _sprite(std::move(sprite)),
      _state(std::make_shared<cnSpriteState>(application, _sprite)) {
    _request_textures();
}

// Shares the other view's sprite but builds a new playback state from it, so the two views advance
// independently. Its own texture request is needed because its destructor releases them once more.
cnSpiritViewSprite::cnSpiritViewSprite(cApplication& application, const cnSpiritViewSprite& other)
    : iSpiritViewNira(application),
      _sprite(other._sprite),
      _state(std::make_shared<cnSpriteState>(application, _sprite)),
      _lastUpdate(other._lastUpdate) {
    _request_textures();
}

cnSpiritViewSprite::~cnSpiritViewSprite() {
    auto& assets = asset_manager(application());
    for (const auto& id : _sprite->get_texture_ids())
        assets.release_asset(id);
}

void cnSpiritViewSprite::_request_textures() {
    auto& assets = asset_manager(application());
    for (const auto& id : _sprite->get_texture_ids())
        assets.request_asset(id, 1024, 2);
}

// Fractions are cut off, not rounded: a tile 33 wide at scale 1.5 gives 49, not 49.5.
iSpiritViewNira::tPoint cnSpiritViewSprite::get_size() const {
    const auto& tile = _sprite->get_tile_size();
    const auto& scale = _state->get_scale();
    return {static_cast<long long>(tile.x * scale.x), static_cast<long long>(tile.y * scale.y)};
}

iSpiritViewNira::tPoint cnSpiritViewSprite::get_offset() const {
    const auto offset = _state->get_draw_offset();
    const auto& scale = _state->get_scale();
    return {static_cast<long long>(offset.x * scale.x), static_cast<long long>(offset.y * scale.y)};
}

void cnSpiritViewSprite::draw(const tPoint&, const cColor& color) {
    // The caller places the sprite through the transform stack.
    _state->draw(3, color);
    _state->draw(0, color);
}

void cnSpiritViewSprite::_draw_sized(const tPoint& size, const cColor& color, bool neutral) {
    const auto& tile = _sprite->get_tile_size();
    // A sprite without a cell size has no scale to fit: it draws nothing.
    if (tile.x == 0 || tile.y == 0)
        return;
    // Scale and facing are changed on a copy, so the state that goes on playing keeps its own.
    cnSpriteState copy(*_state);
    copy.set_scale({static_cast<double>(size.x / tile.x), static_cast<double>(size.y / tile.y)});
    if (neutral)
        copy.set_facing(0);
    copy.draw(neutral ? 2 : 1, color);
}

void cnSpiritViewSprite::draw_sized(const tPoint&, const tPoint& size, const cColor& color) {
    _draw_sized(size, color, false);
}

void cnSpiritViewSprite::draw_sized_neutral(const tPoint&, const tPoint& size, const cColor& color) {
    _draw_sized(size, color, true);
}

// Reports changes, not levels: state results of 0, 1, 1, 0, 1 come back as 0, 1, 0, 0, 1.
std::int32_t cnSpiritViewSprite::update(float dt) {
    const std::int32_t result = _state->update(dt);
    if (result == _lastUpdate)
        return 0;
    _lastUpdate = result;
    return result;
}

std::string cnSpiritViewSprite::get_state_text() const {
    const cnSpriteAction* action = _state->get_current_action();
    return action ? action->get_name() : std::string();
}

iSpiritViewNira::tBox cnSpiritViewSprite::get_hitbox() const {
    const cnSpriteHitbox* box = _state->get_current_hitbox();
    if (!box)
        return {{0, 0}, {0, 0}};
    const auto size = get_size();
    const auto ground = _state->get_ground_offset();
    cVector2D<double> a(box->a.x - size.x / 2.0, box->a.y - size.y / 2.0);
    cVector2D<double> b(box->b.x - size.x / 2.0, box->b.y - size.y / 2.0);
    const auto turn = [&](auto change) {
        change(a);
        change(b);
    };
    // The turns start from a sprite that faces right. With four angles, a corner at (8, 2) goes to
    // (2, -8) facing up, (-8, 2) facing left and (2, 8) facing down.
    const int angles = _sprite->get_display_angles();
    if (angles == 2 && _state->faces_left_half())
        turn([](cVector2D<double>& p) { p.x = -p.x; });
    if (angles == 4) {
        if (_state->faces_up())
            turn([](cVector2D<double>& p) { p = {p.y, -p.x}; });
        if (_state->faces_left())
            turn([](cVector2D<double>& p) { p.x = -p.x; });
        if (_state->faces_down())
            turn([](cVector2D<double>& p) { p = {p.y, p.x}; });
    }
    // The ground offset is added after the turn, so it is never mirrored itself.
    const cVector2D<long long> p(static_cast<std::int32_t>(a.x + ground.x), static_cast<std::int32_t>(a.y + ground.y));
    const cVector2D<long long> q(static_cast<std::int32_t>(b.x + ground.x), static_cast<std::int32_t>(b.y + ground.y));
    // A mirror swaps the sides: x from -10 to 6 becomes 10 to -6. Sorting restores the lower
    // corner first, here -6 to 10.
    return {{std::min(p.x, q.x), std::min(p.y, q.y)}, {std::max(p.x, q.x), std::max(p.y, q.y)}};
}

std::shared_ptr<iSpiritViewNira> cnSpiritViewSprite::clone() const {
    return std::make_shared<cnSpiritViewSprite>(application(), *this);
}

void cnSpiritViewSprite::play_action(const std::string& name, bool force) {
    if (!force && is_action_playing(name))
        return;
    _state->set_action(name);
    _state->set_time(0);
}

// Actions are compared by address, and a name the sprite doesn't know is never playing, even while
// no action is current.
bool cnSpiritViewSprite::is_action_playing(const std::string& name) const {
    const cnSpriteAction* action = _sprite->get_action(name);
    return action && action == _state->get_current_action();
}

}  // namespace Ivra::Nira
