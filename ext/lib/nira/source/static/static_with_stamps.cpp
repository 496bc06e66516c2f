// cnStaticWithStamps::Stamp: the texture cache, image loading, drawing and the stamp stream.
#include "static/static_with_stamps.h"

#include <glog/logging.h>

#include <istream>
#include <map>
#include <ostream>

#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "static/static_gridlike.h"
#include "static/static_stream.h"
#include "util/binary_stream.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra::Nira {

namespace {

// A texture shared by all stamps of one file name. The cache owns it: a stamp only copies the
// number and never frees it, and release_stamp_textures does that for all.
struct cCachedStamp {
    std::int32_t texture;
    cVector2D<long long> size;
};

// Keyed by the name's hash alone, so two names of one hash share an entry.
std::map<std::uint64_t, cCachedStamp>& stamp_texture_cache() {
    static std::map<std::uint64_t, cCachedStamp> cache;
    return cache;
}

}  // namespace

cnStaticWithStamps::Stamp::Stamp(cApiGraphics* graphics, const cVector2D<double>& position,
                                 const std::string& file_name)
    : _graphics(graphics), _fileName(file_name), _position(position) {
    load_image();
}

void cnStaticWithStamps::Stamp::load_image() {
    auto& cache = stamp_texture_cache();
    const std::uint64_t key = hash64(_fileName);
    // A hit needs neither the file nor graphics. Only successful loads are stored, so a missing
    // file is looked for, and logged, again on each call.
    if (auto found = cache.find(key); found != cache.end()) {
        _texture = found->second.texture;
        _size = found->second.size;
        return;
    }
    // Cleared first, so that a stamp given a new name by load does not go on showing its former
    // image when the new one fails.
    _texture = -1;
    _size = {0, 0};
    if (!file_exists(_fileName)) {
        LOG(ERROR) << "ASSERT: " << "File not found " << _fileName << "\n";
        return;
    }
    if (_graphics == nullptr)
        return;
    const std::unique_ptr<cBitmap> bitmap = _graphics->load_bitmap(_fileName);
    if (bitmap == nullptr)
        return;
    _size = {bitmap->get_width(), bitmap->get_height()};
    _texture = _graphics->textures->create_from_bitmap(*bitmap, 0, 0, 1, -1, nullptr);
    cache[key] = {_texture, _size};
}

void cnStaticWithStamps::Stamp::draw(const cCamera2D& camera) const {
    if (_graphics == nullptr)
        return;
    const cVector2D<double> centre(double(_graphics->get_width() / 2), double(_graphics->get_height() / 2));
    // The offset from the camera is scaled by the zoom and then moved to the middle of the screen.
    // With the camera at (100,50), zoom 2 and a screen of 800 by 600, a stamp at (110,50) lands at
    // (420,300).
    const cVector2D<double> p = (_position - camera.position()) * double(camera.zoom()) + centre;
    _graphics->transform->push_translation(cell_of(p));
    _graphics->draw2d->draw_clip({0, 0}, _size, cTextureClip(_texture, -1, 0), cColor(1, 1, 1, 1),
                                 cDrawOptions::plain());
    _graphics->transform->pop();
}

void cnStaticWithStamps::Stamp::save(std::ostream& out) const {
    // Texture and size are left out, since load gets them back from the name through load_image.
    // The order must match load: name, x, y.
    write_string(out, _fileName);
    write_binary(out, _position.x);
    write_binary(out, _position.y);
}

void cnStaticWithStamps::Stamp::load(std::istream& in) {
    std::string name;
    if (!read_string(in, name))
        check_static_stream(in, "a stamp's file name");
    // Collected in locals and assigned after the last read, so an exception on the way leaves the
    // stamp with its old name, position and image.
    cVector2D<double> position;
    position.x = read_static_field<double>(in, "a stamp's position");
    position.y = read_static_field<double>(in, "a stamp's position");
    _fileName = std::move(name);
    _position = position;
    load_image();
}

// Stamps still alive keep the numbers of the freed textures, so they need load_image again before
// they are next drawn. Clearing the cache makes that call load the file anew instead of finding a
// freed entry.
void cnStaticWithStamps::release_stamp_textures(cApiGraphics& graphics) {
    auto& cache = stamp_texture_cache();
    for (const auto& [key, entry] : cache)
        graphics.textures->free(entry.texture);
    cache.clear();
}

}  // namespace Ivra::Nira
