// cnSprite: an immutable sprite definition read from Dov: actions, hit boxes, texture entries, cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "classes/vector.h"
#include "dov_value.h"
#include "sprite/sprite_tile.h"
#include "util/named_object.h"

namespace Ivra::Nira {

constexpr std::uint16_t SPRITE_MAX_FRAMES = 256;
constexpr int SPRITE_MAX_ANGLES = 32;
// Cell indices are signed 16-bit numbers in the format.
constexpr long long SPRITE_MAX_CELLS = 32768;

// A Dov text, or a list of texts; the default when the value is neither.
std::vector<std::string> read_dov_word_list(const cDovValue& value, const std::vector<std::string>& fallback = {});

// From `start` (a fraction of the action's duration) on, the box A-B applies.
struct cnSpriteHitbox {
    cVector2D<double> a;
    cVector2D<double> b;
    double start = 0;
    bool operator==(const cnSpriteHitbox& o) const {
        return a.x == o.a.x && a.y == o.a.y && b.x == o.b.x && b.y == o.b.y && start == o.start;
    }
};

class cnSpriteAction : public cNamedObject {
public:
    cnSpriteAction(const std::string& name, const cDovValue& definition);

    std::uint64_t get_id() const { return _id; }
    std::uint16_t get_frames() const { return _frames; }
    bool get_loops() const { return _loops; }
    double get_time_scale() const { return _timeScale; }
    bool is_initial() const { return _initial; }
    const std::vector<cnSpriteHitbox>& get_hitboxes() const { return _hitboxes; }
    // The last box whose start is at most the fraction; null when none is.
    const cnSpriteHitbox* get_hitbox_at(double fraction) const;

private:
    std::uint64_t _id;
    std::uint16_t _frames = 1;
    bool _loops = true;
    double _timeScale = 1.0;
    bool _initial = false;
    std::vector<cnSpriteHitbox> _hitboxes;
};

class cnSpriteTexture {
public:
    enum Effect : std::int32_t {
        UNUSED = -1,
        Tintable = 0,
        TintableMasked = 1,
        Untintable = 2,
        UntintableMasked = 3,
        MonochromeRecolor = 4,
        BlueRecolor = 5,
        RawShadow = 6,
    };
    cnSpriteTexture(Effect effect, std::vector<std::string> ids) : _effect(effect), _ids(std::move(ids)) {}

    // The effect of a texture key: its name less two trailing characters, else the whole key.
    static Effect effect_of_key(const std::string& key);
    Effect get_effect() const { return _effect; }
    bool is_masked() const { return _effect == TintableMasked || _effect == UntintableMasked; }
    std::size_t get_texture_count() const { return _ids.size(); }
    const std::string& get_texture_id(std::size_t index) const { return _ids.at(index); }
    const std::vector<std::string>& get_texture_ids() const { return _ids; }

private:
    Effect _effect;
    std::vector<std::string> _ids;
};

// The effect names by value, 0 to 6.
extern const char* const SPRITE_TEXTURE_EFFECT_NAMES[7];

class cnSprite {
public:
    // Throws the Dov reader's error for a missing required key, and exBrennResourceException for
    // a grid outside the format.
    explicit cnSprite(const cDovValue& SourceData);
    virtual ~cnSprite();
    cnSprite(const cnSprite&) = delete;
    cnSprite& operator=(const cnSprite&) = delete;

    const cnSpriteAction* get_action(std::uint64_t id) const;
    const cnSpriteAction* get_action(const std::string& name) const;
    const tSpriteActions& get_actions() const { return _actions; }
    // Every asset id of every texture entry, in order.
    std::vector<std::string> get_texture_ids() const;

    std::int16_t get_display_angles() const { return _displayAngles; }
    bool get_mirror_horizontal() const { return _mirrorHorizontal; }
    const cVector2D<long long>& get_tile_size() const { return _tileSize; }
    const cVector2D<long long>& get_grid_size() const { return _gridSize; }
    float get_base_time_scale() const { return _baseTimeScale; }
    const cVector2D<long long>& get_draw_offset() const { return _drawOffset; }
    std::uint64_t get_initial_action() const { return _initialAction; }
    const std::vector<cnSpriteTexture>& get_textures() const { return _textures; }
    const std::vector<std::uint32_t>& get_multi_asset_textures() const { return _multiAssetTextures; }
    const std::vector<std::uint32_t>& get_recolor_textures() const { return _recolorTextures; }
    std::size_t get_tile_count() const { return _tiles.size(); }
    const cnSpriteTile& get_tile(std::size_t index) const { return _tiles.at(index); }

private:
    void _read_textures(const cDovValue& textures);
    void _read_actions(const cDovValue& animations);
    void _read_cells(const cDovValue& SourceData);

    std::int16_t _displayAngles = 1;
    bool _mirrorHorizontal = false;
    cVector2D<long long> _tileSize{0, 0};
    cVector2D<long long> _gridSize{1, 1};
    float _baseTimeScale = 1.0f;
    cVector2D<long long> _drawOffset{0, 0};
    // 0 names no action: a sprite without an "initial" action starts with none.
    std::uint64_t _initialAction = 0;
    std::vector<cnSpriteTexture> _textures;
    std::vector<std::uint32_t> _multiAssetTextures;
    std::vector<std::uint32_t> _recolorTextures;
    std::vector<cnSpriteTile> _tiles;
    tSpriteActions _actions;
};

}  // namespace Ivra::Nira
