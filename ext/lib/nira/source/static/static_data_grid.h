// _cnStaticDataGridBase: a grid static whose cells draw themselves one by one.
#pragma once

#include "static/static_gridlike.h"

namespace Ivra::Nira {

struct cnStaticDataGridParams {
    tCell size;
    std::int16_t cellSize = 1;
};

class _cnStaticDataGridBase : public _cnStaticGridlike {
public:
    static constexpr std::uint32_t kind_value = 1;

    _cnStaticDataGridBase(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const cnStaticDataGridParams& params)
        : _cnStaticGridlike(platform, drawer, params.size, params.cellSize) {}

    std::uint32_t get_kind() const { return kind_value; }
    void reset() override { set_kind(kind_value); }
    std::int32_t spawn_objects(cnSpiritManager*) override { return 0; }
    // Every window cell, then the spirits of the cells the camera shows.
    void draw(const cCamera2D& camera, const cColor& tint) override;

    // Draws one cell at the current transform.
    virtual void draw_cell(std::uint32_t index) = 0;
};

}  // namespace Ivra::Nira
