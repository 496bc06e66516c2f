// cApiGraphics: construction and the lifecycle entries of the graphics table.
#include "graphics/api_graphics.h"

namespace Ivra {

cApiGraphics::cApiGraphics(cModuleHobbin& owner) : iApi(owner) {}

cApiGraphics::~cApiGraphics() = default;

bool cApiGraphics::initialize(const cDovValue& settings) {
    _update_state = 0;
    return call_entry<cGraphicsTable, cGraphicsTable::initialize>(_table.data(), &settings);
}

void cApiGraphics::shutdown() { call_entry<cGraphicsTable, cGraphicsTable::shutdown>(_table.data()); }

void cApiGraphics::update(float elapsed) {
    call_entry<cGraphicsTable, cGraphicsTable::update>(_table.data(), elapsed, &_update_state);
}

}  // namespace Ivra
