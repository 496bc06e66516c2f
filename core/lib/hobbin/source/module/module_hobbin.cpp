// cModuleHobbin: loading and accepting the plug-in libraries, connecting their tables, and
// the services' lifecycle.
#include "module/module_hobbin.h"

#include <algorithm>
#include <string_view>
#include <glog/logging.h>

#include "app/application.h"
#include "dov_aggregate.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "ivracfg_module_config.h"
#include "network/api_network.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "services/api_profiler.h"
#include "services/api_web.h"
#include "util/files.h"

namespace Ivra {

namespace {

// Opens the plug-in libraries of a folder, fills the tables of wanted services from them, and runs
// the services from initialize through update to shutdown. A plug-in service's tag starts in both
// _wanted_tags and _active_tags, and connect_api takes it off the wanted list once the service is
// in _apis; other services enter _apis as they are activated. init depends on its order: load the
// libraries, check that each active tag has a service, sort, initialise. _apis owns the services,
// while _init_order and _initialised hold plain pointers into it.
template <class T>
std::unique_ptr<iApi> make_api(cModuleHobbin& owner) {
    return std::make_unique<T>(owner);
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Lower-cases A to Z only, whatever the locale, and keeps other characters: the tag "Network"
// gives "connect_network_interface".
std::string connector_name(const std::string& tag) {
    std::string name = "connect_";
    for (const char c : tag) name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return name + "_interface";
}

}  // namespace

cModuleHobbin::cModuleHobbin(cApplication& application) : iModule(application) {}

// Services go before libraries because their tables were filled by library code, which has to stay
// loaded while shutdown and the destructors run. Both maps are emptied from the back, one entry at
// a time, so in descending order of their keys.
cModuleHobbin::~cModuleHobbin() {
    // Only services whose initialize ran are shut down, last initialised first.
    for (auto api = _initialised.rbegin(); api != _initialised.rend(); ++api) (*api)->shutdown();
    while (!_apis.empty()) _apis.erase(std::prev(_apis.end()));
    while (!_libraries.empty()) _libraries.erase(std::prev(_libraries.end()));
}

void cModuleHobbin::init() {
    // With no config module the settings stay an empty aggregate, so look-ups by has_key find
    // nothing and the defaults apply.
    cDovValue settings = cDovAggregate().to_value();
    if (get_application().has_module<cModuleConfig>())
        settings = get_application().get_module<cModuleConfig>().get_values();

    const std::string folder = _plugin_folder.empty() ? get_folder(get_executable_path()) + "/plugin/debug"
                                                      : _plugin_folder;
    load_libraries(folder, settings);

    // Called only for its throw: a wanted tag that no library connected stops the run here, before
    // a single service has been initialised.
    for (const std::string& tag : _active_tags) find_api(tag);
    order_for_init();
    for (iApi* api : _init_order) {
        // Recorded before the call, so that a service whose initialize returns false or throws is
        // still shut down by the destructor.
        _initialised.push_back(api);
        if (!api->initialize(settings)) throw std::runtime_error("Could not open hobbin api: " + api->get_api_tag());
    }
    load_default_font();
}

// The font, with no overlay, from the setting "bitmapfont": a missing file ends the run, a
// file that gives no texture leaves the pair (-1, -1) with an error.
void cModuleHobbin::load_default_font() {
    // Without a config module no font is loaded at all, not even the one at default_font_path.
    if (!has_api<cApiGraphics>() || !get_application().has_module<cModuleConfig>()) return;
    const cDovValue& settings = get_application().get_module<cModuleConfig>().get_values();
    const std::string path = settings.has_key("bitmapfont") ? settings.at("bitmapfont").to_string()
                                                            : std::string(default_font_path);
    if (!file_exists(path))
        throw std::runtime_error(
            "Could not find default font asset - is your exe's location and working directory corrent?");
    cApiGraphics::Textures& textures = *get_api<cApiGraphics>().textures;
    const std::int32_t font = textures.load(path, 0, 0, 0, -1, nullptr);
    if (font == -1) LOG(ERROR) << "Could not load the default font " << path;
    textures.set_font(font, -1);
}

// Services update in initialisation order with the same elapsed time. Until init has filled
// _init_order this does nothing.
bool cModuleHobbin::update() {
    const float elapsed = get_application().get_elapsed();
    for (iApi* api : _init_order) api->update(elapsed);
    return true;
}

// Higher query first, ties in activation order.
void cModuleHobbin::order_for_init() {
    // Sorts _active_tags itself, so get_active_tags reports this order afterwards. With A, B and C
    // activated in turn and queries of 5, 9 and 5, the result is B, A, C. query is asked again at
    // each comparison, so its answer must not change during the sort, and find_api throws for a
    // tag without a service.
    std::stable_sort(_active_tags.begin(), _active_tags.end(), [&](const std::string& a, const std::string& b) {
        return find_api(a)->query() > find_api(b)->query();
    });
    _init_order.clear();
    for (const std::string& tag : _active_tags) _init_order.push_back(find_api(tag));
}

// True from activation on, even while the service itself is still to come from a plug-in;
// is_wanted marks that interval.
bool cModuleHobbin::is_active(std::string_view tag) const { return contains(_active_tags, tag); }

bool cModuleHobbin::is_wanted(std::string_view tag) const { return contains(_wanted_tags, tag); }

// Counting a wanted tag keeps add_api from activating it a second time before its plug-in is
// loaded. A service added through register_api alone has no active tag and does not count.
bool cModuleHobbin::has_api_tag(std::string_view tag) const {
    if (is_wanted(tag)) return true;
    return _apis.count(tag) != 0 && is_active(tag);
}

iApi& cModuleHobbin::get_active_api(std::string_view tag) const {
    // The common case first, in one look-up: a service made and active (wanted or not).
    const auto found = _apis.find(tag);
    if (found != _apis.end() && is_active(tag)) return *found->second;
    if (!has_api_tag(tag)) throw std::runtime_error("Requesting an inactive or nonexistant api");
    // Reached only for a wanted tag whose service is not made yet, since wanted tags are active
    // too; find_api then throws with the tag in its message.
    return *find_api(tag);
}

iApi* cModuleHobbin::find_api(std::string_view tag, bool quiet) const {
    const auto found = _apis.find(tag);
    if (found != _apis.end()) return found->second.get();
    if (quiet) return nullptr;
    throw std::runtime_error("Could not find hobbin API with the tag: " + std::string(tag));
}

void cModuleHobbin::activate_api(std::unique_ptr<iApi> api) {
    // Copied first, because api is null once it has been moved into register_api. The tag becomes
    // active only after registration, so a throw there leaves _active_tags unchanged.
    const std::string tag = api->get_api_tag();
    if (is_active(tag)) throw std::runtime_error("Attempt to activate an already active api tag");
    register_api(std::move(api));
    _active_tags.push_back(tag);
}

// Has to run before init to have an effect on loading, because wanted tags are matched with
// libraries only while load_libraries runs.
void cModuleHobbin::activate_api_tag(const std::string& tag) {
    if (is_active(tag)) throw std::runtime_error("Attempt to activate an already active api tag");
    _wanted_tags.push_back(tag);
    _active_tags.push_back(tag);
}

// Puts the service in the registry without making its tag active. On a duplicate tag the throw
// destroys the new service and the registered one stays.
void cModuleHobbin::register_api(std::unique_ptr<iApi> api) {
    std::string tag = api->get_api_tag();
    if (_apis.count(tag) != 0) throw std::runtime_error("Already implementing an API with the tag: " + tag);
    _apis.emplace(std::move(tag), std::move(api));
}

std::vector<iDynamicLibrary*> cModuleHobbin::find_libraries_with_tag(const std::string& tag) const {
    std::vector<iDynamicLibrary*> found;
    for (const auto& [name, library] : _libraries)
        if (library->implements_tag(tag)) found.push_back(library.get());
    return found;
}

std::vector<std::unique_ptr<iDynamicLibrary>> cModuleHobbin::open_libraries(const std::string& folder,
                                                                            const cDovValue& settings) {
    std::vector<std::string> files = get_files_in_folder(folder, ".so");
    // Holds file names, so a setting of "audio" matches "audio.so" exactly. Being first matters:
    // the first library to connect a wanted tag supplies that service.
    std::vector<std::string> preferred;
    if (settings.has_key("prefermodules"))
        for (const cDovValue& name : settings.at("prefermodules").values()) preferred.push_back(name.to_string() + ".so");
    // Preferred names first; the listing's order stays within both groups.
    std::stable_partition(files.begin(), files.end(), [&](const std::string& file) { return contains(preferred, file); });

    std::vector<std::unique_ptr<iDynamicLibrary>> candidates;
    // A file for which open gives no library is left out, and the rest are still tried.
    for (const std::string& file : files)
        if (auto library = chDynamicLibrary::open(folder, file)) candidates.push_back(std::move(library));
    return candidates;
}

void cModuleHobbin::load_libraries(const std::string& folder, const cDovValue& settings) {
    std::vector<std::unique_ptr<iDynamicLibrary>> candidates = open_libraries(folder, settings);
    while (!candidates.empty()) {
        std::unique_ptr<iDynamicLibrary> library = std::move(candidates.front());
        const std::string name = library->get_name();
        // A prerequisite is met by an accepted library or by a candidate not yet examined.
        std::string unmet;
        // A library may name itself. If A needs B, A passes when B waits behind it or is already
        // accepted, but not when B was examined earlier and turned down.
        for (const std::string& prerequisite : library->get_prereqs()) {
            bool met = _libraries.count(prerequisite) != 0 || prerequisite == name;
            // Starts at 1 because the move above left slot 0 null.
            for (std::size_t i = 1; !met && i < candidates.size(); ++i) met = candidates[i]->get_name() == prerequisite;
            if (!met) unmet = prerequisite;
        }
        if (!unmet.empty()) {
            LOG(WARNING) << "Could not load library " << name << " because requirement " << unmet << " was not met";
            library.reset();
        } else if (_libraries.count(name) != 0) {
            LOG(WARNING) << "Could not load library " << name << " because a library with that name already exists";
            library.reset();
        } else {
            // Connects before the move, after which this pointer is null. The library is kept even
            // when it connects no service.
            connect_library(*library);
            _libraries.emplace(name, std::move(library));
        }
        candidates.erase(candidates.begin());
    }
}

// Offers each listed tag to the library, so one library can supply several services. A new plug-in
// service needs its own line here; otherwise its tag stays wanted and init throws.
void cModuleHobbin::connect_library(iDynamicLibrary& library) {
    connect_api(library, cApiAudio::get_tag(), &make_api<cApiAudio>);
    connect_api(library, cApiGraphics::get_tag(), &make_api<cApiGraphics>);
    connect_api(library, cApiInput::get_tag(), &make_api<cApiInput>);
    connect_api(library, cApiNetwork::get_tag(), &make_api<cApiNetwork>);
    connect_api(library, cApiWeb::get_tag(), &make_api<cApiWeb>);
    connect_api(library, cApiProfiler::get_tag(), &make_api<cApiProfiler>);
}

void cModuleHobbin::connect_api(iDynamicLibrary& library, const std::string& tag, tApiFactory factory) {
    // Since a connected tag is no longer wanted, later libraries that implement it are passed over
    // here.
    if (!library.implements_tag(tag) || !is_wanted(tag)) return;
    const std::string connector = connector_name(tag);
    // Without its connector the library cannot fill the table: the tag stays wanted.
    if (library.get_function(connector) == nullptr) {
        LOG(ERROR) << "Library " << library.get_name() << " implements " << tag << " but has no entry point "
                   << connector;
        return;
    }
    // The service has to exist first, because the connector writes into the table it holds.
    std::unique_ptr<iApi> api = factory(*this);
    library.call<void(void**)>(connector, api->get_plugin_table());
    register_api(std::move(api));
    // The is_wanted test at the top is what lets find's result be erased unchecked. The tag stays
    // in _active_tags.
    _wanted_tags.erase(std::find(_wanted_tags.begin(), _wanted_tags.end(), tag));
}

}  // namespace Ivra
