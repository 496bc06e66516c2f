// The web plug-in's entry points: library "web", no prerequisites; implements Web with
// libcurl.
#include <cstring>
#include <string>
#include <vector>

#include "web_requests.h"

using namespace Ivra;

extern "C" {

__attribute__((visibility("default"))) void initialize() {}

__attribute__((visibility("default"))) void shutdown() { web::end_global(); }

__attribute__((visibility("default"))) const char* get_library_name() { return "web"; }

__attribute__((visibility("default"))) bool get_library_implements_tag(const char* tag) {
    return std::strcmp(tag, "Web") == 0;
}

__attribute__((visibility("default"))) void get_library_prereqs(std::vector<std::string>*) {}

__attribute__((visibility("default"))) void connect_web_interface(void** table) { web::connect_web(table); }

}  // extern "C"
