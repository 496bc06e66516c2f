// cnSpiritAiTiled4DDiscreet: the cell moves with their blocking sides and the border report.
#include "spirit/spirit_ai_discreet.h"

#include <array>
#include <cmath>

#include "dov_value.h"
#include "spirit/spirit.h"
#include "spirit/spirit_tiled_border.h"
#include "static/static_tiled.h"

namespace Ivra::Nira {

namespace {

// Moves a spirit over a tile map in whole cells, steered by input bits. An update goes through the
// table of four moves, checks each target cell against the tile's blocking sides and the free-cell
// test, and writes accepted moves straight into the spirit's position. Only then is the final
// position compared with the map size and each passed side broadcast.
struct tDiscreetMove {
    std::uint16_t bit;
    int dx, dy;
    // The side of the target tile that refuses the move.
    std::uint8_t blocking;
};
// Up and down block on the tile's far side, unlike the smooth mover's entry sides.
constexpr std::array<tDiscreetMove, 4> discreet_moves{{{1, -1, 0, 2}, {2, 1, 0, 1}, {4, 0, -1, 8}, {8, 0, 1, 4}}};

long long discreet_nearest(double v) { return std::llround(v); }

}  // namespace

bool cnSpiritAiTiled4DDiscreet::is_cell_free(cnSpiritManager* manager, const cVector2D<double>& destination) {
    return is_spirit_cell_free(manager, destination);
}

std::shared_ptr<cnSpiritAi> cnSpiritAiTiled4DDiscreet::clone() const {
    return std::make_shared<cnSpiritAiTiled4DDiscreet>(*this);
}

std::int32_t cnSpiritAiTiled4DDiscreet::update(iSpiritWorldContext* context, float) {
    const auto* map = context != nullptr ? dynamic_cast<const cnStaticTiled*>(context->get_static()) : nullptr;
    if (map == nullptr || _spirit == nullptr)
        return 0;
    cnSpiritManager* manager = context->get_spirit_manager();
    const cVector2D<long long>& size = map->get_size();
    // A reference into the spirit, so each accepted move is the start of the next: with bits 2 and
    // 8 held at (3, 3), one update goes to (4, 3) and then (4, 4).
    cVector2D<double>& p = _spirit->get_position();
    for (const tDiscreetMove& move : discreet_moves) {
        if ((_inputFlags & move.bit) == 0)
            continue;
        // Rounding puts an off-grid spirit back on whole cells: from x 2.4 a move right gives 3.4
        // and lands on 3.
        const cVector2D<long long> cell(discreet_nearest(p.x + move.dx), discreet_nearest(p.y + move.dy));
        const bool beyond = (move.dx < 0 && cell.x < 0) || (move.dx > 0 && cell.x >= size.x) ||
                            (move.dy < 0 && cell.y < 0) || (move.dy > 0 && cell.y >= size.y);
        // A target past the edge skips the tile lookup and counts as unblocked, which lets the
        // spirit step off the map and be reported below.
        const std::uint8_t flags = beyond ? 0 : map->get_collision_flags(cell);
        const cVector2D<double> destination(double(cell.x), double(cell.y));
        if ((flags & move.blocking) == 0 && is_cell_free(manager, destination))
            p = destination;
    }
    // Left, right, top, bottom become sides 0 to 3. On a map 10 wide x 10 is already outside, and
    // beyond a corner two sides are reported.
    const std::array<bool, 4> outside{p.x < 0, p.x >= double(size.x), p.y < 0, p.y >= double(size.y)};
    for (int side = 0; side < 4; ++side)
        if (outside[std::size_t(side)])
            broadcast_touch_border(*this, context, side);
    return 0;
}

}  // namespace Ivra::Nira
