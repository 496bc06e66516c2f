// The headless plug-in's entry points: library "headless", no prerequisites; implements
// Graphics, Audio, Input, Web, Profile and Network without touching any device.
#include <cstring>

#include "dov_value.h"
#include "headless_journal.h"
#include "headless_options.h"
#include "headless_services.h"

namespace Ivra::headless {

// Joins the services to the host through exported C functions: one connect function per service
// passes the host's table on to the service that fills it. Each shown initialize entry then comes
// through begin_initialize(), which loads the options before it journals, since loading opens the
// journal, and asks refuses() last. The settings pointer is dereferenced unchecked and must not be
// null.
bool begin_initialize(const cDovValue* settings, const char* tag, const char* command) {
    load_options(*settings);
    journal().write(command);
    return !refuses(tag);
}

}  // namespace Ivra::headless

using namespace Ivra;

extern "C" {

__attribute__((visibility("default"))) void initialize() {}

// Closes the journal as well, so a line that a service writes after this is dropped.
__attribute__((visibility("default"))) void shutdown() { headless::reset_options(); }

__attribute__((visibility("default"))) const char* get_library_name() { return "headless"; }

__attribute__((visibility("default"))) bool get_library_implements_tag(const char* tag) {
    // The comparison is exact: "Web" is implemented, "web" is not. The tag must not be null.
    for (const char* own : {"Graphics", "Audio", "Input", "Web", "Profile", "Network"})
        if (std::strcmp(tag, own) == 0) return true;
    return false;
}

// The list is left untouched, which states no prerequisites.
__attribute__((visibility("default"))) void get_library_prereqs(std::vector<std::string>*) {}

__attribute__((visibility("default"))) void connect_audio_interface(void** table) { headless::connect_audio(table); }

__attribute__((visibility("default"))) void connect_graphics_interface(void** table) {
    headless::connect_graphics(table);
}

__attribute__((visibility("default"))) void connect_input_interface(void** table) { headless::connect_input(table); }

__attribute__((visibility("default"))) void connect_web_interface(void** table) { headless::connect_web(table); }

__attribute__((visibility("default"))) void connect_profile_interface(void** table) {
    headless::connect_profile(table);
}

__attribute__((visibility("default"))) void connect_network_interface(void** table) {
    headless::connect_network(table);
}

}  // extern "C"
