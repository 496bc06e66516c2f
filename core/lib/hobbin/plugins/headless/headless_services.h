// The headless plug-in's services: each fills its table (one source file per service).
#pragma once

#include "abi/hobbin_abi.h"

namespace Ivra::headless {

void connect_audio(void** table);
void connect_graphics(void** table);
void connect_input(void** table);
void connect_web(void** table);
void connect_profile(void** table);
void connect_network(void** table);

// What every service's initialize entry does first: options, journal and the line
// "<service>.initialize". Answers false when the options refuse tag.
bool begin_initialize(const cDovValue* settings, const char* tag, const char* command);

}  // namespace Ivra::headless
