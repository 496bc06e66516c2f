// A substance's icon and warning icons, cells of one atlas and its specular companion that
// every substance shares.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "graphics/graphics_records.h"
#include "substance.h"
#include "substance_icon_tables.h"
#include "util/strings.h"

namespace Ivra::Vessik {

namespace {

// Turns what was read of a substance into atlas cells once, then draws from those cells on demand.
// _find_icon_cells needs the tag picks and the properties complete, so the constructor calls it
// last. Both draw methods take their texture ids from icon_atlases, which loads on first use and
// keeps one static set of ids for all substances.
constexpr const char* ICON_DIFFUSE_PATH = "data/+vessik/industry/iconDiffuse.png";
constexpr const char* ICON_SPECULAR_PATH = "data/+vessik/industry/iconSpec.png";
constexpr long long ICON_WARNING_SIZE = 32;

// The atlas ids and the service they belong to.
struct cIconAtlases {
    std::weak_ptr<cApiGraphics> owner;
    std::int32_t diffuse = -1;
    std::int32_t specular = -1;
};

// Ids of a service that has shut down, or of another one, name no texture of this one: they
// are loaded again.
cIconAtlases& icon_atlases(cApiGraphics& graphics, bool specular) {
    static cIconAtlases atlases;
    // An expired owner locks to null, so a new service that happens to lie at the old one's
    // address still resets the ids.
    if (atlases.owner.lock().get() != &graphics) {
        atlases = cIconAtlases();
        atlases.owner = graphics.get_handle();
    }
    // -1 means not loaded yet, so a load that gives -1 is tried again on the next call.
    if (atlases.diffuse == -1)
        atlases.diffuse = graphics.textures->load(ICON_DIFFUSE_PATH, 0, 0, 0, -1, nullptr);
    if (specular && atlases.specular == -1)
        atlases.specular = graphics.textures->load(ICON_SPECULAR_PATH, 0, 0, 0, -1, nullptr);
    return atlases;
}

}  // namespace

void cSubstance::_find_icon_cells() {
    // Hashed once for all substances. Entries picked by a tag keep 0 here, which is not looked up.
    static const auto propertyHashes = [] {
        std::array<std::uint64_t, std::size(SUBSTANCE_ICON_WARNINGS)> hashes{};
        for (std::size_t i = 0; i < hashes.size(); ++i)
            if (SUBSTANCE_ICON_WARNINGS[i].property) hashes[i] = hash64(SUBSTANCE_ICON_WARNINGS[i].name);
        return hashes;
    }();
    // With no pick the cell stays at its initial (3, 1). Tags Solid and Metal have table positions
    // 0 and 4; the larger was kept, giving cell (1, 2).
    if (_iconTag >= 0) {
        const cSubstanceIconTag& entry = SUBSTANCE_ICON_TAGS[static_cast<std::size_t>(_iconTag)];
        _iconCell.set(entry.column, entry.row);
    }
    // Bit i of _warningTags belongs to table entry i, so Explosive tests bit 4. Cells are
    // appended, and a second run would list them twice.
    for (std::size_t i = 0; i < std::size(SUBSTANCE_ICON_WARNINGS); ++i) {
        const cSubstanceIconWarning& entry = SUBSTANCE_ICON_WARNINGS[i];
        // A NaN property compares false: no warning.
        if (entry.property ? _allProperties.get(propertyHashes[i], 0) > 0 : (_warningTags >> i & 1u) != 0)
            _warningCells.emplace_back(entry.column, entry.row);
    }
}

void cSubstance::draw_icon(cApiGraphics& graphics, const cVector2D<long long>& position,
                           const cVector2D<long long>& size) const {
    const cIconAtlases& atlases = icon_atlases(graphics, true);
    const cVector2D<long long>& cell = icon_cell();
    const auto column = static_cast<std::int16_t>(cell.x), row = static_cast<std::int16_t>(cell.y);
    const cTextureClip diffuse(cTextureHandle(atlases.diffuse, -1), column, row, 4, 4,
                               cTextureClip::default_sub_zone(), 2);
    graphics.draw2d->draw_clip_ex(position, size, diffuse, get_color(), cDrawOptions::centred());
    const cTextureClip specular(cTextureHandle(atlases.specular, -1), column, row, 4, 4,
                                cTextureClip::default_sub_zone(), 3);
    graphics.draw2d->draw_clip_ex(position, size, specular, get_luster_color(), cDrawOptions::centred());
}

void cSubstance::draw_warnings(cApiGraphics& graphics, const cVector2D<long long>& origin,
                               const cVector2D<long long>& grid) const {
    const cIconAtlases& atlases = icon_atlases(graphics, false);
    const long long limit = grid.x * grid.y;
    long long column = 0, row = 0, drawn = 0;
    for (const cVector2D<long long>& cell : warning_cells()) {
        if (limit != 0 && drawn >= limit)
            break;
        const cTextureClip clip(cTextureHandle(atlases.diffuse, -1), static_cast<std::int16_t>(cell.x),
                                static_cast<std::int16_t>(cell.y), 8, 8, cTextureClip::default_sub_zone(), 2);
        const cVector2D<long long> at(origin.x + column * ICON_WARNING_SIZE, origin.y + row * ICON_WARNING_SIZE);
        graphics.draw2d->draw_clip(at, cVector2D<long long>(ICON_WARNING_SIZE, ICON_WARNING_SIZE), clip,
                                   cColor(1, 1, 1, 1), cDrawOptions::plain());
        ++drawn;
        // With grid.x 3 the fourth warning starts at column 0, 32 pixels lower. With grid.x 0 the
        // row ends after each warning, which gives a single column.
        if (++column >= grid.x) {
            column = 0;
            ++row;
        }
    }
}

}  // namespace Ivra::Vessik
