// cnSpiritViewImage: draws its image, or the cell its state text names, under a translation.
#include "view/spirit_view_image.h"

#include <cstdlib>

#include "app/application.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"

namespace Ivra::Nira {

// Draws a texture, whole or as one cell of a grid. The three public draw methods differ only in
// the size and colour they pass to _draw. The state text is the number of the current cell,
// counted row by row, and selects what the next draw shows.
cnSpiritViewImage::cnSpiritViewImage(cApplication& application, const cTextureHandle& texture, const tPoint& size,
                                     const cColor& color, const tPoint& grid, const tPoint& cell)
    : iSpiritViewNira(application), _texture(texture), _size(size), _grid(grid), _cell(cell), _color(color) {}

void cnSpiritViewImage::_draw(const tPoint& position, const tPoint& size, const cColor& color) {
    auto& graphics = application().get_module<cModuleHobbin>().get_api<cApiGraphics>();
    // The same flag decides the push and the pop, so the transform stack stays balanced.
    const bool moved = position.x != 0 || position.y != 0;
    if (moved)
        graphics.transform->push_translation(cVector2D<double>(double(position.x), double(position.y)));
    // A grid with no cells (a zero component) shows the whole texture.
    const bool whole = _grid.x <= 0 || _grid.y <= 0;
    const cTextureClip clip = whole ? cTextureClip(_texture, 0)
                                    : cTextureClip(_texture, static_cast<std::int16_t>(_cell.x),
                                                   static_cast<std::int16_t>(_cell.y),
                                                   static_cast<std::int16_t>(_grid.x),
                                                   static_cast<std::int16_t>(_grid.y),
                                                   cTextureClip::default_sub_zone(), 0);
    graphics.draw2d->draw_clip_ex({0, 0}, size, clip, color, cDrawOptions::centred());
    if (moved)
        graphics.transform->pop();
}

// Only here is the view's own colour mixed in; the sized variants use the caller's colour as it
// is.
void cnSpiritViewImage::draw(const tPoint& position, const cColor& color) { _draw(position, _size, color * _color); }

void cnSpiritViewImage::draw_sized(const tPoint& position, const tPoint& size, const cColor& color) {
    _draw(position, size, color);
}

void cnSpiritViewImage::draw_sized_neutral(const tPoint& position, const tPoint& size, const cColor& color) {
    _draw(position, size, color);
}

void cnSpiritViewImage::set_state_text(const std::string& text) {
    // Keeps the modulo and division below from dividing by zero; the cell stays as it was.
    if (_grid.x == 0 || _grid.y == 0)
        return;
    // Text that does not start with a number gives 0, the first cell.
    const long long n = std::atoi(text.c_str());
    // On a 4 x 3 grid "6" gives cell (2, 1), and "14" wraps round to (2, 0).
    _cell = {n % _grid.x, (n / _grid.x) % _grid.y};
}

// The reverse of set_state_text: cell (2, 1) on a 4 x 3 grid gives "6". A wrapped number comes
// back reduced, "14" as "2".
std::string cnSpiritViewImage::get_state_text() const { return std::to_string(_cell.y * _grid.x + _cell.x); }

std::shared_ptr<iSpiritViewNira> cnSpiritViewImage::clone() const {
    // The copy takes the same texture handle and the current cell; later state changes affect only
    // one of the two.
    return std::make_shared<cnSpiritViewImage>(*this);
}

}  // namespace Ivra::Nira
