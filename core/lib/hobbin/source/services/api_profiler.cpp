// cApiProfiler: lifecycle entries of the profiler table.
#include "services/api_profiler.h"

namespace Ivra {

bool cApiProfiler::initialize(const cDovValue& settings) {
    return call_entry<cProfileTable, cProfileTable::initialize>(_table.data(), &settings);
}

void cApiProfiler::shutdown() { call_entry<cProfileTable, cProfileTable::shutdown>(_table.data()); }

void cApiProfiler::update(float elapsed) {
    call_entry<cProfileTable, cProfileTable::update>(_table.data(), elapsed);
}

}  // namespace Ivra
