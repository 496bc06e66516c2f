// cApiInput: lifecycle entries of the input table.
#include "services/api_input.h"

namespace Ivra {

bool cApiInput::initialize(const cDovValue& settings) {
    return call_entry<cInputTable, cInputTable::initialize>(_table.data(), &settings);
}

void cApiInput::shutdown() { call_entry<cInputTable, cInputTable::shutdown>(_table.data()); }

void cApiInput::update(float elapsed) { call_entry<cInputTable, cInputTable::update>(_table.data(), elapsed); }

}  // namespace Ivra
