// Headless audio: the audio table's entries, journalled.
#include "headless_journal.h"
#include "headless_services.h"

namespace Ivra::headless {

namespace {

bool initialize(const cDovValue* settings) { return begin_initialize(settings, "Audio", "audio.initialize"); }

void shutdown() { journal().write("audio.shutdown"); }

}  // namespace

void connect_audio(void** table) {
    set_entry<cAudioTable, cAudioTable::initialize>(table, &initialize);
    set_entry<cAudioTable, cAudioTable::shutdown>(table, &shutdown);
}

}  // namespace Ivra::headless
