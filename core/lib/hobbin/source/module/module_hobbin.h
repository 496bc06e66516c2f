// cModuleHobbin: the platform module. Loads the service plug-ins of plugin/debug, connects
// their tables to the service objects, and keeps the registry of services by tag.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/module.h"
#include "dov_value.h"
#include "module/api.h"
#include "module/dynamic_library.h"

namespace Ivra {

class cModuleHobbin : public iModule {
public:
    IVRA_MODULE_ID("Hobbin Module")
    // Where the setting "bitmapfont" points unless set, from the working folder.
    static constexpr const char* default_font_path = "data/+ivra/font/garamondExport.png";
    using tApiFactory = std::unique_ptr<iApi> (*)(cModuleHobbin& owner);

    explicit cModuleHobbin(cApplication& application);
    // Shuts the services down in the reverse of their initialisation, destroys them, then
    // unloads the libraries.
    ~cModuleHobbin() override;

    int get_priority() const override { return 2000; }
    void pre_init() override {}
    void init() override;
    bool update() override;

    // Makes service T active: a plug-in service's tag becomes wanted, any other is made now.
    template <class T>
    void add_api() {
        if (has_api<T>()) return;
        if constexpr (T::from_plugin)
            activate_api_tag(T::get_tag());
        else
            activate_api(std::make_unique<T>(*this));
    }
    // True while T's tag is wanted, or when T exists and is active.
    template <class T>
    bool has_api() const {
        return has_api_tag(T::get_tag());
    }
    template <class T>
    T& get_api() const {
        return static_cast<T&>(get_active_api(T::get_tag()));
    }
    // Views, so that a tag longer than a short string costs no allocation per look-up.
    bool has_api_tag(std::string_view tag) const;
    // What get_api answers: "Requesting an inactive or nonexistant api" unless has_api_tag, then
    // what find_api throws.
    iApi& get_active_api(std::string_view tag) const;
    // The service under tag; when there is none, null if quiet, else a throw.
    iApi* find_api(std::string_view tag, bool quiet = false) const;
    void activate_api(std::unique_ptr<iApi> api);
    void activate_api_tag(const std::string& tag);
    void register_api(std::unique_ptr<iApi> api);

    // Accepted libraries implementing tag, by ascending name; the module keeps them.
    std::vector<iDynamicLibrary*> find_libraries_with_tag(const std::string& tag) const;

    // Where init looks for plug-ins; plugin/debug beside the executable unless set.
    void set_plugin_folder(const std::string& folder) { _plugin_folder = folder; }
    const std::vector<std::string>& get_active_tags() const { return _active_tags; }
    const std::vector<std::string>& get_wanted_tags() const { return _wanted_tags; }

private:
    void load_libraries(const std::string& folder, const cDovValue& settings);
    std::vector<std::unique_ptr<iDynamicLibrary>> open_libraries(const std::string& folder,
                                                                 const cDovValue& settings);
    void connect_library(iDynamicLibrary& library);
    void connect_api(iDynamicLibrary& library, const std::string& tag, tApiFactory factory);
    void order_for_init();
    void load_default_font();
    bool is_active(std::string_view tag) const;
    bool is_wanted(std::string_view tag) const;

    std::vector<std::string> _active_tags;
    std::vector<std::string> _wanted_tags;
    std::map<std::string, std::unique_ptr<iApi>, std::less<>> _apis;
    std::map<std::string, std::unique_ptr<iDynamicLibrary>> _libraries;
    // The services in initialisation order, and those whose initialize has run.
    std::vector<iApi*> _init_order;
    std::vector<iApi*> _initialised;
    std::string _plugin_folder;
};

}  // namespace Ivra
