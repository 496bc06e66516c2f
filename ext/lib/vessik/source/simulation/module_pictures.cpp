// cModuleVessik: the pool images as textures, the palettes, and insignia and ship sprites drawn
// onto textures of the graphics service.
#include <stdexcept>
#include <string>
#include <vector>

#include "app/application.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "insignia/insignia_canvas.h"
#include "module/module_hobbin.h"
#include "random_source.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"
#include "simulation/module_vessik.h"

namespace Ivra {

using namespace Vessik;

namespace {

// Exclusive bound, so the largest value is 11519. That is below 32767, the top of a 16-bit signed
// integer, so the cast in draw_picture_values() loses nothing; a bound above 32768 would break
// this.
constexpr int PICTURE_SEED_RANGE = 11520;
constexpr const char* PICTURE_NO_TEXTURES = "Cannot grab texture without hobbin module and graphics API";

// The graphics service, or the error text when the platform module or its service is missing.
cApiGraphics& picture_graphics(cApplication& application, const char* missing) {
    // The module is asked for only after has_module() confirms it, and the service only after
    // has_api(). Both failures give the caller's text, so each drawing method can name what it
    // could not do.
    if (!application.has_module<cModuleHobbin>())
        throw std::runtime_error(missing);
    const cModuleHobbin& hobbin = application.get_module<cModuleHobbin>();
    if (!hobbin.has_api<cApiGraphics>())
        throw std::runtime_error(missing);
    return hobbin.get_api<cApiGraphics>();
}

// The texture of a pool image, loaded on its first request and kept for the run.
std::int32_t picture_pool_texture(cApiGraphics& graphics, const std::string& folder, std::size_t records,
                                  const std::vector<std::string>& images, std::vector<std::int32_t>& textures,
                                  unsigned index, std::int32_t past_end) {
    // The index must lie within both the records and the image names. With 10 records and 8
    // images, index 8 already gives past_end. Returning here also keeps the cache from being
    // touched by a bad index.
    if (index >= records || index >= images.size())
        return past_end;
    // The cache grows on the first valid request. resize() fills just the new slots with -1, the
    // mark for "not loaded yet", and leaves textures already loaded in place.
    if (textures.size() < images.size())
        textures.resize(images.size(), -1);
    // The folder is joined to the name directly, so callers pass it with its closing slash. A load
    // that itself returns -1 leaves the mark standing, and the next request tries again.
    if (textures[index] == -1)
        textures[index] = graphics.textures->load(folder + images[index], 0, 0, 0, -1, nullptr);
    return textures[index];
}

// Reads the two textures as they are at the time of the call, so the canvas must have been drawn
// on before.
std::shared_ptr<cSprite> picture_sprite(const cInsigniaCanvas& canvas) {
    auto sprite = std::make_shared<cSprite>();
    sprite->imageTexture = canvas.get_image_texture();
    sprite->maskTexture = canvas.get_mask_texture();
    return sprite;
}

}  // namespace

Vessik::tInsigniaSeed cModuleVessik::draw_picture_values() {
    Vessik::tInsigniaSeed values{};
    for (auto& value : values)
        value = static_cast<std::int16_t>(random_draw() % PICTURE_SEED_RANGE);
    return values;
}

// The graphics service is fetched before the index is looked at, so without it even an index past
// the end throws instead of giving 0. The ship and station getters keep the same order.
std::int32_t cModuleVessik::get_avatar_texture(unsigned index) {
    cApiGraphics& graphics = picture_graphics(get_application(), PICTURE_NO_TEXTURES);
    return picture_pool_texture(graphics, _repository + "/headshot/", unv.avatar.size(), unv.avatarImages,
                                unv.avatarTextures, index, 0);
}

std::int32_t cModuleVessik::get_ship_texture(unsigned index) {
    cApiGraphics& graphics = picture_graphics(get_application(), PICTURE_NO_TEXTURES);
    return picture_pool_texture(graphics, _repository + "/ship/", unv.ship.size(), unv.shipImages,
                                unv.shipTextures, index, 0);
}

std::int32_t cModuleVessik::get_station_texture(unsigned index) {
    cApiGraphics& graphics = picture_graphics(get_application(), PICTURE_NO_TEXTURES);
    return picture_pool_texture(graphics, _repository + "/station/", unv.station.size(), unv.stationImages,
                                unv.stationTextures, index, -1);
}

// No draw when there is nothing to choose from.
std::shared_ptr<const cColorPalette> cModuleVessik::random_palette() const {
    if (colorPalettes.size() == 0)
        return nullptr;
    // The cast to unsigned comes before the remainder, which keeps the result within 0..size-1 for
    // any draw. With 5 palettes a draw of 17 takes palette 2.
    return colorPalettes.get_palette(static_cast<unsigned>(random_draw()) % colorPalettes.size());
}

std::shared_ptr<const cColorPalette> cModuleVessik::get_palette(unsigned index) const {
    return colorPalettes.get_palette(index);
}

// The sixteen values are drawn first and a missing palette afterwards, inside _make_insignia().
// Swapping the two would change the result for the same state of the random source.
std::shared_ptr<cSprite> cModuleVessik::generate_insignia(const tPalette& palette) const {
    return generate_insignia_from_seed(draw_picture_values(), palette);
}

std::shared_ptr<cSprite> cModuleVessik::generate_insignia_from_seed(const tInsigniaSeed& seed,
                                                                    const tPalette& palette) const {
    return _make_insignia(seed, palette, nullptr);
}

std::shared_ptr<cSprite> cModuleVessik::generate_insignia_files(const tInsigniaSeed& seed, const tPalette& palette,
                                                                const std::string& path) const {
    return _make_insignia(seed, palette, &path);
}

// Common end of the three insignia methods; a null path means that no files are written. The path
// is used only during the call, so the address of the caller's string is enough.
std::shared_ptr<cSprite> cModuleVessik::_make_insignia(const tInsigniaSeed& seed, const tPalette& palette,
                                                       const std::string* path) const {
    cApiGraphics& graphics =
        picture_graphics(get_application(), "Cannot generate insignia without hobbin module and graphics API");
    // random_palette() is called only when no palette was given, so a given one uses up no random
    // draw. The check below is for a repository without palettes.
    const tPalette colours = palette ? palette : random_palette();
    if (!colours)
        throw std::runtime_error("Cannot generate insignia without a colour palette");
    cInsigniaCanvas canvas(64);
    canvas.generate_insignia(graphics, seed, *colours);
    // Saving has to follow the drawing, since the canvas holds nothing of this insignia before it.
    if (path)
        canvas.save_images(graphics, *path);
    return picture_sprite(canvas);
}

std::shared_ptr<cSprite> cModuleVessik::generate_ship_sprite(const tPalette& palette) const {
    return generate_ship_sprite_from_data(draw_picture_values(), palette);
}

// The canvas lives only for this call. A caller that needs its bitmaps afterwards passes its own
// to draw_ship_sprite().
std::shared_ptr<cSprite> cModuleVessik::generate_ship_sprite_from_data(const tShipData& data,
                                                                       const tPalette& palette) const {
    cInsigniaCanvas canvas(128);
    return draw_ship_sprite(canvas, data, palette);
}

std::shared_ptr<cSprite> cModuleVessik::draw_ship_sprite(cInsigniaCanvas& canvas, const tShipData& data,
                                                         const tPalette& palette) const {
    cApiGraphics& graphics = picture_graphics(get_application(), PICTURE_NO_TEXTURES);
    if (shipDesigns.empty())
        throw std::runtime_error("Cannot generate a ship sprite without ship designs");
    const tPalette colours = palette ? palette : random_palette();
    if (!colours)
        throw std::runtime_error("Cannot generate a ship sprite without a colour palette");
    // A negative first value picks by its non-negative remainder.
    const long designs = static_cast<long>(shipDesigns.size());
    // In C++ the remainder takes the sign of the left operand, hence the second step. With 5
    // designs, -3 gives -3, then 2, then 2; a value of 7 gives 2, then 7, then 2. The count is a
    // signed long because an unsigned one would turn the negative value into a large positive one
    // first.
    const long pick = ((data[0] % designs) + designs) % designs;
    canvas.draw_ship_design(graphics, data, *colours, shipPatterns, *shipDesigns[static_cast<std::size_t>(pick)]);
    return picture_sprite(canvas);
}

}  // namespace Ivra
