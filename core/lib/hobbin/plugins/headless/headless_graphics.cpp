// Headless graphics: the graphics table's entries, journalled.
#include "headless_journal.h"
#include "headless_services.h"

namespace Ivra::headless {

namespace {

bool initialize(const cDovValue* settings) {
    return begin_initialize(settings, "Graphics", "graphics.initialize");
}

void shutdown() { journal().write("graphics.shutdown"); }

void update(float elapsed, std::int32_t* state) {
    journal().count_update(eService::graphics);
    journal().write("graphics.update", elapsed);
    *state = 0;
}

}  // namespace

void connect_graphics(void** table) {
    set_entry<cGraphicsTable, cGraphicsTable::initialize>(table, &initialize);
    set_entry<cGraphicsTable, cGraphicsTable::shutdown>(table, &shutdown);
    set_entry<cGraphicsTable, cGraphicsTable::update>(table, &update);
}

}  // namespace Ivra::headless
