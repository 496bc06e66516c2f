// iUI drawing: the isolated draw and the children clipped to the parent's clip.
#include "graphics/graphics_groups.h"
#include "ui/widget/ui_widget.h"
#include "ui/widget/ui_walk.h"

namespace Ivra {

namespace {

// Saves the view and the transform state and puts both back however the draw ends.
class cIsolatedView {
public:
    explicit cIsolatedView(cApiGraphics& graphics) : _graphics(graphics) {
        // The transform state is pushed before the view is read, and the destructor undoes the two
        // in reverse order.
        _graphics.transform->push_state();
        _view = _graphics.get_view_zone();
    }
    ~cIsolatedView() {
        _graphics.set_view_zone(_view);
        _graphics.transform->pop_state();
    }
    cIsolatedView(const cIsolatedView&) = delete;
    cIsolatedView& operator=(const cIsolatedView&) = delete;

private:
    cApiGraphics& _graphics;
    cZone2D<double> _view;
};

}  // namespace

void iUI::draw(const UIDrawParam& param) {
    if (param.isolate && param.graphics) {
        const cIsolatedView isolated(*param.graphics);
        // Children are drawn isolated in either case. What param.isolate decides is whether this
        // widget also restores the view that draw_children changes for each child.
        draw_children({param.graphics, param.clip, param.cursor, true});
        return;
    }
    draw_children({param.graphics, param.clip, param.cursor, true});
}

void iUI::draw_children(const UIDrawParam& param) {
    if (!param.graphics) return;
    cApiGraphics& graphics = *param.graphics;
    const cUIWalk walk(_children);
    for (const auto& child : walk) {
        if (!child->_visible) continue;
        // The child's screen area is cut to the clip: a clip (0, 0)-(100, 100) and a child (80,
        // 10)-(150, 40) leave (80, 10)-(100, 40).
        const cVector2D<long long> top_left = param.clip.first.component_max(child->get_top_left());
        const cVector2D<long long> bottom_right = param.clip.second.component_min(child->get_bottom_right());
        const cVector2D<long long> size = bottom_right - top_left;
        // An empty area skips the whole subtree and also keeps the divisions below from dividing
        // by a zero size.
        if (size.x <= 0 || size.y <= 0) continue;
        // The view transform brings screen coordinates into the clipped area, a pixel a unit.
        const float width = static_cast<float>(graphics.get_width());
        const float height = static_cast<float>(graphics.get_height());
        // The shift is the corner scaled by screen size over area size: with a width of 800, a
        // left edge at 80 and an area 20 wide, sx is 80 / (20 / 800) = 3200.
        const float sx = static_cast<float>(top_left.x) / (static_cast<float>(size.x) / width);
        const float sy = static_cast<float>(top_left.y) / (static_cast<float>(size.y) / height);
        graphics.set_view_zone(cZone2D<double>(cVector2D<double>(top_left.x, top_left.y),
                                               cVector2D<double>(bottom_right.x, bottom_right.y)));
        graphics.transform->push_scaled(cVector2D<double>(-sx, -sy), cVector2D<double>(size.x, size.y));
        try {
            // The child gets the cut area as its clip, so clips only shrink on the way down.
            child->draw({param.graphics, cZone2D<long long>(top_left, bottom_right), param.cursor, true});
        } catch (...) {
            // The transform pushed above must come off on this path too, or later draws would
            // inherit it.
            graphics.transform->pop();
            throw;
        }
        graphics.transform->pop();
    }
}

}  // namespace Ivra
