// cAssetTexture: settings and flag letters, level files, a level's load with its mask and normal
// map, the wait for the graphics service's report, and the release.
#include "asset/asset_texture.h"

#include <glog/logging.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Textures the graphics service has reported created, shared by every texture asset.
std::mutex created_mutex;
std::vector<int> created_textures;
std::atomic<long long> creation_timeout_ms{5000};

// Waits for the report of one texture, taking only its own entry; false after the timeout.
bool wait_for_creation(int texture) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(creation_timeout_ms.load());
    for (;;) {
        {
            std::lock_guard lock(created_mutex);
            auto found = std::find(created_textures.begin(), created_textures.end(), texture);
            if (found != created_textures.end()) {
                created_textures.erase(found);
                return true;
            }
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::uint64_t cAssetTexture::type_hash() {
    static const std::uint64_t hash = hash64("TEX");
    return hash;
}

void cAssetTexture::set_creation_timeout(std::chrono::milliseconds timeout) { creation_timeout_ms = timeout.count(); }

void cAssetTexture::on_texture_created(int texture) {
    std::lock_guard lock(created_mutex);
    created_textures.push_back(texture);
}

cAssetTexture::cAssetTexture(const AssetParam& param) : cAsset(type_hash(), param) {
    // assign(1, c), not = "*": GCC 12 gives a false overlap warning on the latter here.
    _high.file.assign(1, '*');
    _medium.file.assign(1, '*');
    _low.file = get_file_name();
    std::string flags;
    std::vector<std::string> pieces;
    split(pieces, get_file_name(), ".");
    if (pieces.size() == 2)
        flags = pieces[1];
    const cDovValue& definition = param.definition;
    if (!definition.is_nil()) {
        if (definition.has_key("lod")) {
            const cDovValue& lod = definition.at("lod");
            if (!lod.is_type(cDovValue::LIST))
                throw exBrennResourceException("Texture has lod dov field of type other than list " + id());
            _low.file = lod.at(0).to_string();
            _medium.file = lod.size() >= 2 ? lod.at(1).to_string() : _low.file;
            _high.file = lod.size() >= 3 ? lod.at(2).to_string() : _medium.file;
        }
        if (definition.has_key("flags"))
            flags = definition.at("flags").to_string();
    }
    for (int level = 0; level < 3; ++level)
        _level(level).found = !_resolve(_level(level).file).empty();
    if (!_low.found)
        throw exBrennResourceException("Could not resolve the path of the Low detail texture for " + id());
    _apply_flags(flags);
}

cAssetTexture::~cAssetTexture() {
    join_loader();
    _image.reset();
    _mask_image.reset();
}

cApiGraphics& cAssetTexture::_graphics() const {
    if (!get_platform_module())
        throw std::runtime_error("Requesting an inactive or nonexistant api");
    return get_platform_module()->get_api<cApiGraphics>();
}

std::string cAssetTexture::_resolve(const std::string& name) const {
    if (name == "*")
        return {};
    const cApiGraphics::Textures& textures = *_graphics().textures;
    const std::int32_t count = textures.get_extension_count();
    for (std::int32_t i = 0; i < count; ++i) {
        std::string path = find_file_with_extension(get_path() + name, textures.get_extension(i));
        if (!path.empty())
            return path;
    }
    return {};
}

// Letters take effect in their order: N loads at once with what the letters before it set.
void cAssetTexture::_apply_flags(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
        case 'N': hard_load(); break;
        case 'W': add_request(default_load_order, 2); break;
        case 'S': _flags |= option_s_flag; break;
        case 'M': _flags |= option_m_flag; break;
        case 'C': _flags |= option_c_flag; break;
        case 'X': _flags |= mask_flag; break;
        case 'b':
            // The digits after it give the strength, and are then read as letters (none is one).
            _flags |= normal_map_flag;
            _normal_strength = static_cast<std::uint16_t>(to_integer(text.substr(i + 1, 3)));
            break;
        case 'B':
            _flags |= normal_map_flag;
            _normal_strength = 16;
            break;
        default: break;
        }
    }
}

std::int32_t cAssetTexture::get_handle(int detail) const {
    for (int level = 2; level >= 0; --level)
        if (_level(level).loaded && detail >= level)
            return _level(level).handle;
    return 0;
}

std::int32_t cAssetTexture::get_mask_handle(int detail) const {
    if (!has_mask())
        return -1;
    for (int level = 2; level >= 0; --level)
        if (_level(level).loaded && detail >= level)
            return _level(level).mask_handle;
    return -1;
}

void cAssetTexture::draw(const cVector2D<long long>& position, const cVector2D<long long>& size, int detail) const {
    const cTextureClip clip(get_handle(detail), has_mask() ? get_mask_handle(detail) : -1, 0);
    _graphics().draw2d->draw_clip_ex(position, size, clip, cColor::white(1), cDrawOptions::plain());
}

const std::string& cAssetTexture::get_level_file(int level) const { return _level(level).file; }
bool cAssetTexture::is_level_found(int level) const { return _level(level).found; }
bool cAssetTexture::is_level_loaded(int level) const { return _level(level).loaded; }

// The next level the requests want; or, for a mask bit set after a level loaded (X after N),
// that level again for its mask alone.
int cAssetTexture::_choose_level(bool& mask_only) const {
    mask_only = false;
    const int wanted = get_wanted_detail();
    for (int level = 0; level < 3; ++level)
        if (!_level(level).loaded && _level(level).found && wanted >= level)
            return level;
    if (has_mask())
        for (int level = 0; level < 3; ++level)
            if (_level(level).loaded && _level(level).mask_handle == -1) {
                mask_only = true;
                return level;
            }
    return -1;
}

bool cAssetTexture::needs_load() const {
    bool mask_only = false;
    return _choose_level(mask_only) != -1;
}

void cAssetTexture::load() {
    if (currentLoadDet != -1)
        throw exBrennResourceException("Trying to start load with currentLoadDet != -1");
    bool mask_only = false;
    const int level = _choose_level(mask_only);
    if (level == -1)
        return;
    currentLoadDet = static_cast<std::int16_t>(level);
    try {
        _load_level(level, mask_only);
    } catch (...) {
        // A failed level leaves nothing behind: no level in progress, no half-made texture.
        tLevel& failed = _level(level);
        cApiGraphics* graphics = get_platform_module() ? &_graphics() : nullptr;
        if (!failed.loaded && failed.handle != -1 && graphics)
            graphics->textures->free(failed.handle);
        if (!failed.loaded)
            failed.handle = -1;
        if (failed.mask_handle != -1 && graphics && (!failed.loaded || mask_only))
            graphics->textures->free(failed.mask_handle);
        if (!failed.loaded || mask_only)
            failed.mask_handle = -1;
        currentLoadDet = -1;
        _image.reset();
        _mask_image.reset();
        throw;
    }
    currentLoadDet = -1;
    _image.reset();
    _mask_image.reset();
}

void cAssetTexture::_load_level(int level, bool mask_only) {
    tLevel& target = _level(level);
    const std::string failure = level == 0 ? id() : target.file;
    _image = _graphics().load_bitmap(_resolve(target.file));
    if (!_image)
        throw exBrennResourceException("Could not properly load " + id());
    if (_flags & normal_map_flag)
        _image->to_normal_map(static_cast<float>(_normal_strength) / 16.0f);
    if (has_mask()) {
        _mask_image = std::make_unique<cBitmap>(*_image);
        _mask_image->make_mask(_image->get_pixel(0, 0));
    }
    if (!mask_only)
        target.handle = _create(*_image, target.handle, "Could not properly load " + failure);
    if (_mask_image)
        target.mask_handle = _create(*_mask_image, target.mask_handle, "Could not properly load mask for " + failure);
    target.loaded = true;
}

// A texture from the image, once the graphics service has reported it created.
std::int32_t cAssetTexture::_create(const cBitmap& image, std::int32_t handle, const std::string& failure) {
    // The three options take the places of the colour key, the stored handle that of the key mode.
    cApiGraphics& graphics = _graphics();
    _textures_owner = graphics.get_handle();
    const cApiGraphics::Textures& textures = *graphics.textures;
    const std::int32_t texture = textures.create_from_bitmap(
        image, static_cast<std::uint8_t>((_flags & option_s_flag) != 0),
        static_cast<std::uint8_t>((_flags & option_m_flag) != 0), static_cast<std::uint8_t>((_flags & option_c_flag) != 0),
        handle, &cAssetTexture::on_texture_created);
    if (texture == -1)
        throw exBrennResourceException(failure);
    if (!wait_for_creation(texture)) {
        textures.free(texture);
        throw exBrennResourceException("Could not properly load " + id());
    }
    return texture;
}

// A texture asset may outlive the platform module: then it only forgets its handles.
void cAssetTexture::release() {
    const std::shared_ptr<cApiGraphics> graphics = _textures_owner.lock();
    auto free_texture = [&](std::int32_t& texture) {
        if (texture == -1)
            return;
        if (graphics)
            graphics->textures->free(texture);
        texture = -1;
    };
    // Only handles that exist are freed: a level loaded before its mask bit was set has none.
    for (int level = 0; level < 3; ++level)
        if (_level(level).loaded)
            free_texture(_level(level).mask_handle);
    if (_low.loaded && _low.handle == -1)
        throw exBrennResourceException("Low Texture res in a bad state for " + id());
    for (int level = 0; level < 3; ++level) {
        tLevel& each = _level(level);
        if (each.loaded && each.handle != -1) {
            free_texture(each.handle);
            each.loaded = false;
        }
    }
}

void cAssetTexture::update(float delta) {
    cAsset::update(delta);
    // Levels follow each other a frame apart: the load passes Loaded and is finished next update.
    if (get_state() == HRS_ACTIVE && needs_load())
        run_load_guarded();
}

}  // namespace Ivra
