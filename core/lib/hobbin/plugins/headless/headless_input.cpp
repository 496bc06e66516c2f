// Headless input: the input table's entries, journalled.
#include "headless_journal.h"
#include "headless_services.h"

namespace Ivra::headless {

namespace {

bool initialize(const cDovValue* settings) { return begin_initialize(settings, "Input", "input.initialize"); }

void shutdown() { journal().write("input.shutdown"); }

void update(float elapsed) {
    journal().count_update(eService::input);
    journal().write("input.update", elapsed);
}

}  // namespace

void connect_input(void** table) {
    set_entry<cInputTable, cInputTable::initialize>(table, &initialize);
    set_entry<cInputTable, cInputTable::shutdown>(table, &shutdown);
    set_entry<cInputTable, cInputTable::update>(table, &update);
}

}  // namespace Ivra::headless
