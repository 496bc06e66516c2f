// cApiAudio: lifecycle entries of the audio table.
#include "services/api_audio.h"

namespace Ivra {

cApiAudio::cApiAudio(cModuleHobbin& owner)
    : iApi(owner), sound(std::make_unique<Sound>(_table.data())), music(std::make_unique<Music>(_table.data())) {}

cApiAudio::~cApiAudio() = default;

bool cApiAudio::initialize(const cDovValue& settings) {
    return call_entry<cAudioTable, cAudioTable::initialize>(_table.data(), &settings);
}

void cApiAudio::shutdown() { call_entry<cAudioTable, cAudioTable::shutdown>(_table.data()); }

}  // namespace Ivra
