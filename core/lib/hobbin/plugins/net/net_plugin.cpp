// The net plug-in's entry points: library "net", no prerequisites; implements Network over
// Boost.Asio. Each loaded copy has its own state: a copy of the file at another path loads
// another copy. The table is in net_table.cpp: this file's "shutdown" must not meet the
// socket shutdown the Asio headers declare.
#include <cstring>
#include <string>
#include <vector>

#include "net_table.h"

using namespace Ivra;

extern "C" {

__attribute__((visibility("default"))) void initialize() {}

// An unload without the table's shutdown still closes every socket first.
__attribute__((visibility("default"))) void shutdown() { net::end(); }

__attribute__((visibility("default"))) const char* get_library_name() { return "net"; }

__attribute__((visibility("default"))) bool get_library_implements_tag(const char* tag) {
    return std::strcmp(tag, "Network") == 0;
}

__attribute__((visibility("default"))) void get_library_prereqs(std::vector<std::string>*) {}

__attribute__((visibility("default"))) void connect_network_interface(void** table) { net::connect_network(table); }

}  // extern "C"
