// A configurable plug-in for the loader's tests. Compile definitions: TP_NAME (its library
// name), TP_PREREQS and TP_TAGS (comma-separated), TP_NULL_NAME (answers a null name),
// TP_NO_SHUTDOWN (lacks that entry point), TP_NO_CONNECTORS (claims its tags without
// connectors), TP_REFUSE (every service's initialize answers false), TP_LOCAL_NAME (the name
// its network service reports, else TP_NAME). Each call logs "plugin <name>: <event>".
#include <glog/logging.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "abi/hobbin_abi.h"

#ifndef TP_PREREQS
// With no list given, split yields no parts, so get_library_prereqs adds nothing.
#define TP_PREREQS ""
#endif
#ifndef TP_TAGS
#define TP_TAGS ""
#endif
#ifndef TP_LOCAL_NAME
// The macro expands where it is used, so a TP_NAME definition is still needed; there is no default
// for that one.
#define TP_LOCAL_NAME TP_NAME
#endif
#ifdef TP_REFUSE
// Read by initialize_service, which logs its event before returning this, so a refusal still shows
// in the log.
constexpr bool accepts = false;
#else
constexpr bool accepts = true;
#endif

using namespace Ivra;

namespace {

// Empty pieces are dropped, so "Audio,,Web" gives two parts and "" gives none. Spaces are kept:
// "Audio, Web" gives " Web", which equals no tag.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

void event(const std::string& what) { LOG(INFO) << "plugin " << TP_NAME << ": " << what; }

// The tag is a template argument because a table entry is a plain function pointer with no room
// for context; each tag thus gets its own function.
template <const char* Tag>
bool initialize_service(const cDovValue*) {
    event(std::string("initialize ") + Tag);
    return accepts;
}
template <const char* Tag>
void shutdown_service() {
    event(std::string("shutdown ") + Tag);
}
template <const char* Tag>
void update_service(float) {
    event(std::string("update ") + Tag);
}
// The graphics update takes a second parameter, so update_service does not fit; nothing is written
// through the pointer.
[[maybe_unused]] void update_graphics(float, std::int32_t*) { event("update Graphics"); }

// Named arrays, since a string literal cannot be a template argument. With TP_NO_CONNECTORS
// nothing uses them, hence maybe_unused.
[[maybe_unused]] constexpr char audio[] = "Audio";
[[maybe_unused]] constexpr char graphics[] = "Graphics";
[[maybe_unused]] constexpr char input[] = "Input";
[[maybe_unused]] constexpr char web[] = "Web";
[[maybe_unused]] constexpr char profile[] = "Profile";
[[maybe_unused]] constexpr char network[] = "Network";

// The network service's report: the local name and one address, 127.0.0.1.
[[maybe_unused]] void report_local_name(std::string* name, cNetworkAddresses* addresses) {
    event("report_local_name");
    *name = TP_LOCAL_NAME;
    // Clears every slot first, so those after the first read as empty strings.
    std::memset(addresses, 0, sizeof(*addresses));
    // sizeof counts the terminating null: 9 characters and 1 null make 10 bytes.
    std::memcpy(addresses->slots[0], "127.0.0.1", sizeof("127.0.0.1"));
}
// Returns a bool, unlike update_service, and answers true even under TP_REFUSE.
[[maybe_unused]] bool update_network(float) {
    event("update Network");
    return true;
}

// Fills the entries 0 and 1 that all tables but the graphics one share.
template <class Table, const char* Tag>
void connect_lifecycle(void** table) {
    event(std::string("connect ") + Tag);
    set_entry<Table, Table::initialize>(table, &initialize_service<Tag>);
    set_entry<Table, Table::shutdown>(table, &shutdown_service<Tag>);
}

}  // namespace

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// in a build that hides symbols.
#define TP_EXPORT extern "C" __attribute__((visibility("default")))

TP_EXPORT void initialize() { event("initialize"); }

#ifndef TP_NO_SHUTDOWN
TP_EXPORT void shutdown() { event("shutdown"); }
#endif

TP_EXPORT const char* get_library_name() {
#ifdef TP_NULL_NAME
    return nullptr;
#else
    return TP_NAME;
#endif
}

TP_EXPORT bool get_library_implements_tag(const char* tag) {
    // The match is exact and case-sensitive. TP_TAGS alone decides the answer, whichever
    // connectors are compiled in.
    for (const std::string& own : split(TP_TAGS))
        if (own == tag) return true;
    return false;
}

TP_EXPORT void get_library_prereqs(std::vector<std::string>* prerequisites) {
    // Appends in the listed order, keeping duplicates and whatever the vector already held.
    for (const std::string& name : split(TP_PREREQS)) prerequisites->push_back(name);
}

#ifndef TP_NO_CONNECTORS
// Sets just initialize and shutdown; the table's other entries stay as the caller passed them.
TP_EXPORT void connect_audio_interface(void** table) { connect_lifecycle<cAudioTable, audio>(table); }

TP_EXPORT void connect_input_interface(void** table) {
    connect_lifecycle<cInputTable, input>(table);
    set_entry<cInputTable, cInputTable::update>(table, &update_service<input>);
}

TP_EXPORT void connect_web_interface(void** table) {
    connect_lifecycle<cWebTable, web>(table);
    set_entry<cWebTable, cWebTable::update>(table, &update_service<web>);
}

TP_EXPORT void connect_profile_interface(void** table) {
    connect_lifecycle<cProfileTable, profile>(table);
    set_entry<cProfileTable, cProfileTable::update>(table, &update_service<profile>);
}

TP_EXPORT void connect_network_interface(void** table) {
    event("connect Network");
    set_entry<cNetworkTable, cNetworkTable::initialize>(table, &initialize_service<network>);
    set_entry<cNetworkTable, cNetworkTable::shutdown>(table, &shutdown_service<network>);
    set_entry<cNetworkTable, cNetworkTable::report_local_name>(table, &report_local_name);
    set_entry<cNetworkTable, cNetworkTable::update>(table, &update_network);
}

TP_EXPORT void connect_graphics_interface(void** table) {
    event("connect Graphics");
    set_entry<cGraphicsTable, cGraphicsTable::initialize>(table, &initialize_service<graphics>);
    set_entry<cGraphicsTable, cGraphicsTable::shutdown>(table, &shutdown_service<graphics>);
    set_entry<cGraphicsTable, cGraphicsTable::update>(table, &update_graphics);
}
#endif
