// The Textures group: image extensions, texture loading with and without an overlay, and
// the plug-in's bitmaps taken into the program's own.
#include "graphics/graphics_groups.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

// The plug-in's bitmap carries the plug-in's own copy of the class: it is copied into one of
// ours and deleted at once, so that no bitmap outlives the library whose code it needs.
std::unique_ptr<cBitmap> load_plugin_bitmap(void* const* table, const std::string& path) {
    cBitmap* const loaded = call_entry<cGraphicsTable, cGraphicsTable::load_bitmap>(table, path.c_str());
    if (loaded == nullptr) return nullptr;
    std::unique_ptr<cBitmap> bitmap;
    try {
        bitmap = std::make_unique<cBitmap>(*loaded);
    } catch (...) {
        delete loaded;
        throw;
    }
    delete loaded;
    return bitmap;
}

using cTextures = cApiGraphics::Textures;

std::int32_t cTextures::get_extension_count() const { return _call<cGraphicsTable::get_image_extension_count>(); }

std::string cTextures::get_extension(std::int32_t index) const {
    const char* const extension = _call<cGraphicsTable::get_image_extension>(index);
    return extension ? extension : "";
}

bool cTextures::is_supported_extension(const std::string& extension) const {
    const std::string wanted = to_lower(extension);
    const std::int32_t count = get_extension_count();
    for (std::int32_t i = 0; i < count; ++i)
        if (get_extension(i) == wanted) return true;
    return false;
}

std::int32_t cTextures::create_from_bitmap(const cBitmap& bitmap, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                           std::int32_t key_mode, tTextureCallback callback) const {
    return _call<cGraphicsTable::create_texture>(static_cast<std::uint16_t>(bitmap.get_width()),
                                                 static_cast<std::uint16_t>(bitmap.get_height()), bitmap.get_pixels(),
                                                 r, g, b, key_mode, callback);
}

std::int32_t cTextures::load(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                             std::int32_t key_mode, tTextureCallback callback) const {
    const std::unique_ptr<cBitmap> bitmap = load_plugin_bitmap(_table, path);
    if (!bitmap) return -1;
    return create_from_bitmap(*bitmap, r, g, b, key_mode, callback);
}

std::int32_t cTextures::load_if_exists(const std::string& path, std::int32_t fallback, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b, std::int32_t key_mode, tTextureCallback callback) const {
    return file_exists(path) ? load(path, r, g, b, key_mode, callback) : fallback;
}

cTextureHandle cTextures::load_with_alpha_overlay(const std::string& path, std::uint8_t r, std::uint8_t g,
                                                  std::uint8_t b, std::int32_t key_mode) const {
    return _load_with_overlay(path, nullptr, r, g, b, key_mode);
}

cTextureHandle cTextures::load_with_color_mask(const std::string& path, const cColor& mask, std::uint8_t r,
                                               std::uint8_t g, std::uint8_t b, std::int32_t key_mode) const {
    return _load_with_overlay(path, &mask, r, g, b, key_mode);
}

// The overlay is made from a copy: the alpha as grey, or the mask colour's pixels black.
// A colour key applies to the overlay one mode further on.
cTextureHandle cTextures::_load_with_overlay(const std::string& path, const cColor* mask, std::uint8_t r,
                                             std::uint8_t g, std::uint8_t b, std::int32_t key_mode) const {
    const std::unique_ptr<cBitmap> bitmap = load_plugin_bitmap(_table, path);
    if (!bitmap) return {-1, -1};
    cTextureHandle handle(create_from_bitmap(*bitmap, r, g, b, key_mode, nullptr), -1);
    cBitmap copy(*bitmap);
    if (mask)
        copy.make_mask(*mask);
    else
        copy.alpha_to_grey();
    handle.overlay = create_from_bitmap(copy, r, g, b, key_mode == -1 ? -1 : key_mode + 1, nullptr);
    return handle;
}

cVector2D<long long> cTextures::get_size(std::int32_t id) const {
    cVector2D<long long> size(0, 0);
    _call<cGraphicsTable::get_texture_size>(id, &size.x, &size.y);
    return size;
}

void cTextures::free(std::int32_t id) const { _call<cGraphicsTable::free_texture>(id); }

void cTextures::bind(std::int32_t id, std::uint16_t unit) const { _call<cGraphicsTable::bind_texture>(id, unit); }

}  // namespace Ivra
