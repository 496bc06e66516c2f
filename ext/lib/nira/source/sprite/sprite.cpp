// cnSprite, its actions and texture entries: the definition read from a sprite file's Dov object.
#include "sprite/sprite.h"

#include <glog/logging.h>

#include <cstring>
#include <sstream>

#include "asset/brenn_resource_exception.h"
#include "util/strings.h"

namespace Ivra::Nira {

// Builds an immutable sprite definition from a Dov object and answers lookups on it. The
// constructor reads sizes and flags, refuses a grid outside the format, then reads textures,
// actions and cells in that order, because parsing a cell's tags takes the finished action table.
// Many inconsistencies are only logged, and reading goes on with the values as they are; a grid
// beyond the limits throws. Actions are stored and found by the hash of their name.
const char* const SPRITE_TEXTURE_EFFECT_NAMES[7] = {"Tintable",          "TintableMasked", "Untintable",
                                                    "UntintableMasked",  "MonochromeRecolor", "BlueRecolor",
                                                    "RawShadow"};

namespace {

// Folds only A to Z, so the result does not depend on the locale.
bool equals_ignoring_case(const std::string& a, const char* b) {
    // Equal lengths are settled first, which keeps b[i] inside the text in the loop.
    if (a.size() != std::strlen(b))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A missing key reads as nil, which gives an empty word list and so false.
bool has_flag(const cDovValue& object, const char* key, const char* flag) {
    for (const auto& word : read_dov_word_list(object.get(key, cDovValue())))
        if (equals_ignoring_case(word, flag))
            return true;
    return false;
}

bool is_list(const cDovValue& value) { return value.is_aggregate() && !value.is_type(cDovValue::OBJECT); }

// Elements 0 and 1 of a list; the default when the value holds no such pair.
template <class T>
cVector2D<T> read_pair(const cDovValue& value, cVector2D<T> fallback) {
    // Elements after the second are ignored.
    if (!is_list(value) || value.size() < 2)
        return fallback;
    if constexpr (std::is_floating_point_v<T>)
        return {value.entry(0).second.to_double(), value.entry(1).second.to_double()};
    else
        return {value.entry(0).second.to_int(), value.entry(1).second.to_int()};
}

}  // namespace

// An aggregate supplies its own values even when empty; the fallback is for nil alone. Keys of an
// object are dropped, and a single value becomes a list of one.
std::vector<std::string> read_dov_word_list(const cDovValue& value, const std::vector<std::string>& fallback) {
    if (value.is_aggregate()) {
        std::vector<std::string> words;
        for (const auto& entry : value)
            words.push_back(entry.second.to_string());
        return words;
    }
    if (value.is_nil())
        return fallback;
    return {value.to_string()};
}

cnSpriteAction::cnSpriteAction(const std::string& name, const cDovValue& definition)
    : cNamedObject(name), _id(hash64(name)) {
    // The short is stored unsigned, so -1 becomes 65535 and is reported by the check below. The
    // count is kept even when reported.
    _frames = static_cast<std::uint16_t>(definition.get("frames", cDovValue(1)).to_short());
    if (_frames > SPRITE_MAX_FRAMES)
        LOG(ERROR) << "ASSERT: " << "Invalid frame count " << _frames << " in sprite animation " << name;
    // Looping is the default; only the "oneshot" flag turns it off.
    _loops = !has_flag(definition, "flags", "oneshot");
    _initial = has_flag(definition, "flags", "initial");
    _timeScale = definition.get("timeScale", cDovValue(1.0)).to_double();
    const cDovValue hitboxes = definition.get("hitboxes", cDovValue());
    // Each key is a start fraction and each value a list of up to four numbers: two fill corner a,
    // four fill b as well. A shorter list leaves the remaining corners at their defaults.
    if (hitboxes.is_type(cDovValue::OBJECT))
        for (const auto& [start, box] : hitboxes) {
            cnSpriteHitbox hitbox;
            hitbox.start = start.to_double();
            if (is_list(box)) {
                if (box.size() >= 2)
                    hitbox.a = {box.entry(0).second.to_double(), box.entry(1).second.to_double()};
                if (box.size() >= 4)
                    hitbox.b = {box.entry(2).second.to_double(), box.entry(3).second.to_double()};
            }
            // Boxes keep the object's iteration order, which the backward search in get_hitbox_at
            // builds on.
            _hitboxes.push_back(hitbox);
        }
}

const cnSpriteHitbox* cnSpriteAction::get_hitbox_at(double fraction) const {
    for (auto box = _hitboxes.rbegin(); box != _hitboxes.rend(); ++box)
        if (box->start <= fraction)
            return &*box;
    return nullptr;
}

cnSpriteTexture::Effect cnSpriteTexture::effect_of_key(const std::string& key) {
    const auto find = [](std::string_view name) {
        // The index is cast straight to the effect, so the name table must keep the order of the
        // enum values 0 to 6. Case matters here.
        for (int e = 0; e < 7; ++e)
            if (name == SPRITE_TEXTURE_EFFECT_NAMES[e])
                return static_cast<Effect>(e);
        return UNUSED;
    };
    // "Tintable01" loses its last two characters and matches Tintable; "RawShadow" becomes
    // "RawShad", fails, and is found by the whole key below. The length test keeps the subtraction
    // from wrapping on short keys.
    if (key.size() >= 2)
        if (const Effect e = find(std::string_view(key).substr(0, key.size() - 2)); e != UNUSED)
            return e;
    return find(key);
}

cnSprite::cnSprite(const cDovValue& SourceData) {
    // Keys read with at() are required; those read with get() have a default.
    _tileSize = read_pair<long long>(SourceData.at("tileSize"), {0, 0});
    _displayAngles = SourceData.at("displayAngles").to_short();
    _baseTimeScale = static_cast<float>(SourceData.get("baseTimeScale", cDovValue(1.0)).to_double());
    _drawOffset = read_pair<long long>(SourceData.get("drawOffset", cDovValue()), {0, 0});
    // Kept as a value of its own because the exception message below quotes its source position.
    const cDovValue grid = SourceData.get("gridSize", cDovValue());
    _gridSize = read_pair<long long>(grid, {1, 1});
    _mirrorHorizontal = has_flag(SourceData, "flags", "mirrorHorizontal");

    if (_tileSize.x == 0 || _tileSize.y == 0)
        LOG(ERROR) << "ASSERT: " << "TileSize not properly defined";
    // Only logged: a zero side passes the limit check below and leaves the sprite without cells.
    if (_gridSize.x == 0 || _gridSize.y == 0)
        LOG(ERROR) << "ASSERT: " << "GridSize not properly defined";
    // Checked before anything is allocated: a cell index is a signed 16-bit number.
    if (_gridSize.x < 0 || _gridSize.y < 0 || _gridSize.x * _gridSize.y > SPRITE_MAX_CELLS) {
        std::ostringstream message;
        message << "GridSize " << _gridSize.x << " x " << _gridSize.y << " is outside the sprite format (at most "
                << SPRITE_MAX_CELLS << " cells) " << grid.source_info();
        throw exBrennResourceException(message.str());
    }
    // Any other count is logged but kept; cnSpriteState::test_angles then applies no facing test.
    switch (_displayAngles) {
    case 1: case 2: case 4: case 8: case 16: case 32: break;
    default: LOG(ERROR) << "ASSERT: " << "Invalid number of display angles: " << _displayAngles;
    }

    if (!SourceData.has_key("textures"))
        LOG(ERROR) << "ASSERT: " << "Could not find texture info";
    _read_textures(SourceData.at("textures"));
    const cDovValue animations = SourceData.get("animations", cDovValue());
    if (animations.is_type(cDovValue::OBJECT))
        _read_actions(animations);
    _read_cells(SourceData);
}

cnSprite::~cnSprite() = default;

// Stores one entry per key in the object's order and notes in two index lists which entries have
// several assets or a recolour. cnSpriteState sizes its asset choices and recolour colours by
// those lists.
void cnSprite::_read_textures(const cDovValue& textures) {
    if (!textures.is_type(cDovValue::OBJECT))
        return;
    for (const auto& [key, value] : textures) {
        const std::string name = key.to_string();
        const auto effect = cnSpriteTexture::effect_of_key(name);
        if (effect == cnSpriteTexture::UNUSED)
            LOG(ERROR) << "ASSERT: " << "Could not determine sprite texture effect for key: " << name;
        // Taken before the entry is added, so it is the position the new entry will have.
        const auto index = static_cast<std::uint32_t>(_textures.size());
        // An unknown effect is stored too, as UNUSED. The reference holds only until the next
        // emplace_back, which may move the entries.
        const auto& entry = _textures.emplace_back(effect, read_dov_word_list(value));
        if (entry.is_masked() && entry.get_texture_count() != 2)
            LOG(ERROR) << "ASSERT: " << "Masked texture channels must have exactly 2 specified textures assets";
        // Masked entries are expected to have two assets, so that count does not make them
        // multi-asset.
        if (!entry.is_masked() && entry.get_texture_count() >= 2)
            _multiAssetTextures.push_back(index);
        if (effect == cnSpriteTexture::MonochromeRecolor || effect == cnSpriteTexture::BlueRecolor)
            _recolorTextures.push_back(index);
    }
}

void cnSprite::_read_actions(const cDovValue& animations) {
    for (const auto& [key, value] : animations) {
        auto action = std::make_unique<cnSpriteAction>(key.to_string(), value);
        const std::uint64_t id = action->get_id();
        // Logged only: the later action replaces the earlier one under the same id.
        if (_actions.count(id))
            LOG(ERROR) << "ASSERT: " << "Action Id " << id << " is already taken";
        // With several "initial" actions the last one read wins. This must come before the move
        // below, which empties the pointer.
        if (action->is_initial())
            _initialAction = id;
        _actions[id] = std::move(action);
    }
}

// Cells are numbered row by row: with a grid 4 wide, x 1 and y 2 is cell 9. "gridData" is looked
// up by that number for every cell of the grid.
void cnSprite::_read_cells(const cDovValue& SourceData) {
    const cDovValue& cells = SourceData.at("gridData");
    _tiles.resize(static_cast<std::size_t>(_gridSize.x * _gridSize.y));
    for (long long y = 0; y < _gridSize.y; ++y)
        for (long long x = 0; x < _gridSize.x; ++x) {
            // The narrowing loses nothing, since the constructor has limited the grid to 32768
            // cells and the highest index is 32767.
            const auto index = static_cast<std::int16_t>(y * _gridSize.x + x);
            _tiles[static_cast<std::size_t>(y * _gridSize.x + x)].parse_tags(
                cells.at(cDovValue(static_cast<long long>(index))).to_string(), _actions);
        }
}

// Null for an unknown id, including 0 when no action has it. The sprite keeps ownership of the
// action.
const cnSpriteAction* cnSprite::get_action(std::uint64_t id) const {
    const auto found = _actions.find(id);
    return found == _actions.end() ? nullptr : found->second.get();
}

const cnSpriteAction* cnSprite::get_action(const std::string& name) const { return get_action(hash64(name)); }

// An asset used by several entries appears once for each use.
std::vector<std::string> cnSprite::get_texture_ids() const {
    std::vector<std::string> ids;
    for (const auto& texture : _textures)
        ids.insert(ids.end(), texture.get_texture_ids().begin(), texture.get_texture_ids().end());
    return ids;
}

}  // namespace Ivra::Nira
