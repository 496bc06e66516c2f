// The sdl plug-in's images and textures. PNG images are read by the shared bounded decoder,
// others with SDL2_image; images are written as PNG.
// OpenGL is touched only on the thread that owns the context: a texture created or freed from
// another thread (a loader) gets its id at once, and its work waits in a queue that the next
// update runs, the creation callback included. Main-thread entries that use textures run the
// queue first, so a main-thread caller never waits on work nobody runs.
#include <SDL2/SDL_image.h>
#include <glog/logging.h>

#include <cstring>
#include <limits>
#include <functional>
#include <memory>

#include "classes/bitmap.h"
#include "plugin_image.h"
#include "sdl.h"

namespace Ivra::sdl {

namespace {

using cTable = cGraphicsTable;

std::mutex& texture_mutex() {
    static std::mutex mutex;
    return mutex;
}
// Guarded by texture_mutex(): the table (its GL names are touched on the main thread only).
cIds<cTexture>& textures() {
    static cIds<cTexture> table;
    return table;
}
std::vector<std::function<void()>>& queue() {
    static std::vector<std::function<void()>> work;
    return work;
}

const char* const image_extensions[] = {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff"};

const char* get_image_extension(std::int32_t index) {
    return index >= 0 && index < static_cast<int>(std::size(image_extensions)) ? image_extensions[index] : "";
}
std::int32_t get_image_extension_count() { return static_cast<std::int32_t>(std::size(image_extensions)); }

std::unique_ptr<cBitmap> surface_to_bitmap(SDL_Surface* loaded, std::uint32_t max_side, std::string& error) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<cBitmap> bitmap;
    error = plugin_image::check_sides(rgba->w, rgba->h, max_side);
    if (error.empty()) {
        bitmap = std::make_unique<cBitmap>(rgba->w, rgba->h);
        const std::size_t row_bytes = static_cast<std::size_t>(rgba->w) * 4;
        for (int row = 0; row < rgba->h; ++row)
            std::memcpy(bitmap->get_pixels() + row * row_bytes, static_cast<std::uint8_t*>(rgba->pixels) + row * rgba->pitch,
                        row_bytes);
    }
    SDL_FreeSurface(rgba);
    return bitmap;
}

// Formats other than PNG go to SDL2_image, and only once the sides their header states pass
// the same check as a PNG's.
std::unique_ptr<cBitmap> decode_other(const std::vector<std::uint8_t>& bytes, std::uint32_t max_side, std::string& error) {
    std::uint32_t width = 0, height = 0;
    if (!plugin_image::read_header_sides(bytes.data(), bytes.size(), width, height)) {
        error = "the image's size cannot be read from its header";
        return nullptr;
    }
    error = plugin_image::check_sides(width, height, max_side);
    if (!error.empty()) return nullptr;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = "the file is too large";
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) {
        error = IMG_GetError();
        return nullptr;
    }
    return surface_to_bitmap(loaded, max_side, error);
}

// The caller owns the bitmap; null when the file holds no readable image.
cBitmap* load_bitmap(const char* path) { return plugin_image::load_bitmap("sdl", path, &decode_other); }

// RGBA pixels, rows from the top, as PNG.
void save_bitmap(const char* path, std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels, std::int32_t) {
    if (!path || !pixels || width == 0 || height == 0) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    if (IMG_SavePNG(surface, path) != 0) LOG(ERROR) << "sdl: could not write " << path << ": " << IMG_GetError();
    SDL_FreeSurface(surface);
}

// The three option bytes: smooth filtering, mipmaps, clamped edges.
void upload(int id, int width, int height, const std::uint8_t* pixels, bool smooth, bool mipmaps, bool clamp) {
    GLuint name = 0;
    {
        std::lock_guard lock(texture_mutex());
        cTexture* texture = textures().find(id);
        if (!texture) return;
        if (!texture->name) glGenTextures(1, &texture->name);
        name = texture->name;
        texture->width = width;
        texture->height = height;
    }
    flush_batch();
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : (smooth ? GL_LINEAR : GL_NEAREST));
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    // Unit 0's texture is whatever the last bind asked for.
    const GLuint bound = texture_name(graphics().bound_texture);
    glBindTexture(GL_TEXTURE_2D, bound ? bound : graphics().white);
}

void forget(int id) {
    GLuint name = 0;
    {
        std::lock_guard lock(texture_mutex());
        const cTexture* texture = textures().find(id);
        if (!texture) return;
        name = texture->name;
        textures().live.erase(id);
    }
    flush_batch();
    if (name) glDeleteTextures(1, &name);
    if (graphics().bound_texture == id) bind_texture_name(graphics().white, 0), graphics().bound_texture = 0;
}

// `replace` names a texture to give the new image (a live one keeps its id) or -1 for a new one.
std::int32_t create_texture(std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels, std::uint8_t smooth,
                            std::uint8_t mipmaps, std::uint8_t clamp, std::int32_t replace, tTextureCallback callback) {
    if (!pixels || width == 0 || height == 0) return -1;
    int id;
    {
        std::lock_guard lock(texture_mutex());
        cTexture* texture = textures().find(replace);
        if (texture) {
            texture->width = width;
            texture->height = height;
            id = replace;
        } else {
            id = textures().add({0, width, height});
        }
    }
    if (on_main_thread()) {
        run_queued_work();
        upload(id, width, height, pixels, smooth, mipmaps, clamp);
        if (callback) callback(id);
        return id;
    }
    auto copy = std::make_shared<std::vector<std::uint8_t>>(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    std::lock_guard lock(texture_mutex());
    queue().push_back([=] {
        upload(id, width, height, copy->data(), smooth, mipmaps, clamp);
        if (callback) callback(id);
    });
    return id;
}

void free_texture(std::int32_t id) {
    if (on_main_thread()) {
        run_queued_work();
        return forget(id);
    }
    std::lock_guard lock(texture_mutex());
    queue().push_back([=] { forget(id); });
}

void get_texture_size(std::int32_t id, long long* width, long long* height) {
    std::lock_guard lock(texture_mutex());
    const cTexture* texture = textures().find(id);
    if (width) *width = texture ? texture->width : 0;
    if (height) *height = texture ? texture->height : 0;
}

// -1 or 0 is none: unit 0 then draws plain colour.
void bind_texture(std::int32_t id, std::uint16_t unit) {
    if (!on_main_thread() || unit > 15) return;
    cSdlGraphics& g = graphics();
    if (id < 0) id = 0;
    if (unit == 0 && id == g.bound_texture) return;
    const GLuint name = texture_name(id);
    if (unit == 0) g.bound_texture = name ? id : 0;
    bind_texture_name(unit == 0 && !name ? g.white : name, unit);
}

}  // namespace

void run_queued_work() {
    if (!on_main_thread()) return;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(texture_mutex());
        if (queue().empty()) return;
        work.swap(queue());
    }
    for (auto& task : work) task();
}

GLuint texture_name(int id) {
    if (id <= 0) return 0;
    run_queued_work();
    std::lock_guard lock(texture_mutex());
    const cTexture* texture = textures().find(id);
    return texture ? texture->name : 0;
}

void bind_texture_name(GLuint name, int unit) {
    if (unit == 0) flush_batch();
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, name);
    glActiveTexture(GL_TEXTURE0);
}

void reset_textures() {
    std::vector<std::function<void()>> dropped;
    std::lock_guard lock(texture_mutex());
    for (auto& [id, texture] : textures().live)
        if (texture.name) glDeleteTextures(1, &texture.name);
    textures().live.clear();
    dropped.swap(queue());
    graphics().bound_texture = 0;
}

void connect_textures(void** table) {
    IVRA_GRAPHICS_TEXTURE_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::sdl
