// _cnStaticDataGridBase: draws every window cell, then the spirits in the range the camera shows.
#include "static/static_data_grid.h"

#include <algorithm>

#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"

namespace Ivra::Nira {

void _cnStaticDataGridBase::draw(const cCamera2D& camera, const cColor& tint) {
    if (platform() == nullptr)
        return;
    auto& graphics = platform()->get_api<cApiGraphics>();
    const cVector2D<double> centre(double(graphics.get_width() / 2), double(graphics.get_height() / 2));
    const tCell& offset = get_window_offset();
    const tCell& extent = get_window_extent();
    const double cell = get_cell_size();
    for (long long i = 0; i < extent.y; ++i) {
        for (long long j = 0; j < extent.x; ++j) {
            // Indexes the whole grid row by row: with a grid 10 wide and offset (2, 1), window
            // cell j = 3, i = 0 is index 15.
            const auto index = std::uint32_t((i + offset.y) * get_size().x + j + offset.x);
            // Positions count from the window's first cell, so the window offset enters the index
            // but not the place on screen.
            const cVector2D<double> pos = (cVector2D<double>(double(j), double(i)) - camera.position()) * cell + centre;
            graphics.transform->push_translation(pos);
            draw_cell(index);
            graphics.transform->pop();
        }
    }
    // Half the view in cells: a centre of 640 with cells of 32 and zoom 2 gives 10.
    const cVector2D<double> half = centre / (cell * double(camera.zoom()));
    const cVector2D<double> low = camera.position() - half, high = camera.position() + half;
    // Keeps a cell inside the window, both ends included: offset 2 and extent 10 allow 2 to 11.
    auto clamped = [&](long long v, int axis) {
        const long long lo = offset[axis], hi = offset[axis] + extent[axis] - 1;
        return double(std::min(std::max(v, lo), hi));
    };
    // The view is widened by half a unit before the cell lookup and by one more cell after it,
    // then clamped.
    const tCell below = cell_of({low.x - 0.5, low.y - 0.5}), above = cell_of({high.x + 0.5, high.y + 0.5});
    const cVector2D<double> first(clamped(below.x - 1, 0), clamped(below.y - 1, 1));
    const cVector2D<double> last(clamped(above.x + 1, 0), clamped(above.y + 1, 1));
    draw_spirits(camera, tint, float(cell), first, last);
}

}  // namespace Ivra::Nira
