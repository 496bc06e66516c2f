// What the tiled movers share: the "touchBorder" report and the test that no colliding spirit
// stands in a cell.
#pragma once

#include <cstdint>

#include "classes/vector.h"

namespace Ivra::Nira {

class cnSpiritAi;
class cnSpiritManager;
class iSpiritWorldContext;

// The world map's side of a movement direction index: 0 left, 1 right, 2 bottom, 3 top; the two
// further directions (4, 5) as they are.
std::uint16_t tiled_border_side(int direction);
// Broadcasts "touchBorder" from the behaviour with the context and the side of the direction.
void broadcast_touch_border(const cnSpiritAi& sender, iSpiritWorldContext* context, int direction);
// No spirit whose type lacks "NoCollide" stands in the destination's cell; typeless ones never block.
bool is_spirit_cell_free(cnSpiritManager* manager, const cVector2D<double>& destination);

}  // namespace Ivra::Nira
