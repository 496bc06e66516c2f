// Headless profiler: the lifecycle entries of the profiler table, journalled.
#include "headless_journal.h"
#include "headless_services.h"

namespace Ivra::headless {

namespace {

bool initialize(const cDovValue* settings) { return begin_initialize(settings, "Profile", "profile.initialize"); }

void shutdown() { journal().write("profile.shutdown"); }

void update(float elapsed) {
    journal().count_update(eService::profile);
    journal().write("profile.update", elapsed);
}

}  // namespace

void connect_profile(void** table) {
    IVRA_PROFILE_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::headless
