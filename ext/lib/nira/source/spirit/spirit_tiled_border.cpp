// The "touchBorder" report of the tiled movers and their occupancy test.
#include "spirit/spirit_tiled_border.h"

#include "spirit/spirit.h"
#include "spirit/spirit_ai.h"
#include "spirit/spirit_manager.h"
#include "spirit/spirit_type.h"
#include "util/strings.h"

namespace Ivra::Nira {

std::uint16_t tiled_border_side(int direction) {
    // Movement counts up before down; the world map numbers its bottom neighbour before the top.
    return std::uint16_t(direction == 2 ? 3 : direction == 3 ? 2 : direction);
}

void broadcast_touch_border(const cnSpiritAi& sender, iSpiritWorldContext* context, int direction) {
    std::uint16_t side = tiled_border_side(direction);
    cnSpiritMessageData data;
    data.context = context;
    data.argument = &side;
    static const std::uint64_t touch_border_id = hash64("touchBorder");
    sender.broadcast(touch_border_id, &data);
}

bool is_spirit_cell_free(cnSpiritManager* manager, const cVector2D<double>& destination) {
    if (manager == nullptr)
        return true;
    static const cVector2D<double> tiled_no_extent{0, 0};
    bool free = true;
    manager->for_each(
        [&free](_cnSpiritBase* spirit) {
            const auto* other = dynamic_cast<const cnSpirit*>(spirit);
            const cnSpiritType* type = other != nullptr ? other->get_type() : nullptr;
            if (type != nullptr && !type->has_flag(cnSpiritType::NO_COLLIDE))
                free = false;
        },
        cnSpiritQuery{&destination, &tiled_no_extent, 1});
    return free;
}

}  // namespace Ivra::Nira
