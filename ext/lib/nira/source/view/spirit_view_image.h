// cnSpiritViewImage: a view of one still image, or of one cell of an image sheet.
#pragma once

#include "graphics/graphics_records.h"
#include "view/spirit_view.h"

namespace Ivra::Nira {

class cnSpiritViewImage : public iSpiritViewNira {
public:
    // A grid of (0, 0) draws the whole texture.
    cnSpiritViewImage(cApplication& application, const cTextureHandle& texture, const tPoint& size,
                      const cColor& color, const tPoint& grid, const tPoint& cell);

    tPoint get_size() const override { return _size; }
    const cColor& get_color() const override { return _color; }
    void set_color(const cColor& color) override { _color = color; }
    void draw(const tPoint& position, const cColor& color) override;
    void draw_sized(const tPoint& position, const tPoint& size, const cColor& color) override;
    void draw_sized_neutral(const tPoint& position, const tPoint& size, const cColor& color) override;
    std::string get_type_name() const override { return "IMAGE"; }
    // The cell numbered row-major; a grid with a zero component keeps the cell.
    void set_state_text(const std::string& text) override;
    std::string get_state_text() const override;
    std::shared_ptr<iSpiritViewNira> clone() const override;
    const tPoint& get_cell() const { return _cell; }

private:
    void _draw(const tPoint& position, const tPoint& size, const cColor& color);

    cTextureHandle _texture;
    tPoint _size;
    tPoint _grid;
    tPoint _cell;
    cColor _color;
};

}  // namespace Ivra::Nira
