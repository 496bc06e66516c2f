// cnStaticTiled::draw_object_previews: the editor's look of the objects a map will spawn.
#include <utility>
#include <cstdint>

#include "assets/asset_database.h"
#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "spirit/spirit_type.h"
#include "static/static_tiled.h"
#include "view/spirit_view.h"

namespace Ivra::Nira {

void cnStaticTiled::draw_object_previews(const cnAssetDatabase& database, const cCamera2D& camera) {
    cModuleHobbin* hobbin = platform();
    if (hobbin == nullptr || !hobbin->has_api<cApiGraphics>())
        return;
    auto& graphics = hobbin->get_api<cApiGraphics>();
    const auto [first, last] = get_visible_range(camera, -1);
    const double step = double(get_cell_size()) * double(camera.zoom());
    const auto half_cell = static_cast<long long>(get_cell_size()) / 2;
    const cColor shade = cColor(0.5f, 0.5f, 0.5f, 1) * cColor(1, 1, 1, 0.5f);
    for (long long y = first.y; y <= last.y; ++y)
        for (long long x = first.x; x <= last.x; ++x) {
            // Read through the const face: the writable one records an edit for the query cache.
            const std::uint16_t id = std::as_const(_objectLayer).at(x, y);
            // An id the list does not hold draws nothing, without a log line every frame.
            if (id == 0 || id >= database.get_object_type_count())
                continue;
            const auto type = database.get_object_type(id);
            if (!type || !type->get_view_prototype())
                continue;
            const auto px = static_cast<long long>(double(graphics.get_width() / 2) + (double(x) - camera.position().x) * step);
            const auto py = static_cast<long long>(double(graphics.get_height() / 2) + (double(y) - camera.position().y) * step);
            graphics.transform->push_translation(cVector2D<double>(double(px + half_cell), double(py + half_cell)));
            graphics.transform->push_scale(0.75);
            type->get_view_prototype()->draw({0, 0}, shade);
            graphics.transform->pop();
            graphics.transform->pop();
        }
}

}  // namespace Ivra::Nira
