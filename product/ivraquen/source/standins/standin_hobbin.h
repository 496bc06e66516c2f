// Stand-in platform module: records the service tags the entry registers; loads no plug-ins.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/module.h"
#include "standins/standin_services.h"

namespace Ivra {

// Keeps the set of active service tags and, for services made in the process, a shared object
// under the same tag. add_api() picks between the two at compile time by the type's from_plugin.
class cModuleHobbin : public iModule {
public:
    IVRA_MODULE_ID("Hobbin Module")
    explicit cModuleHobbin(cApplication& application);

    int get_priority() const override { return 2000; }
    void pre_init() override {}
    void init() override {}
    bool update() override { return true; }

    template <class T>
    void add_api() {
        // A repeated add_api() returns quietly here, while activate_api_tag() itself throws on an
        // active tag.
        if (is_api_tag_active(T::get_tag())) return;
        if constexpr (T::from_plugin)
            activate_api_tag(T::get_tag());
        else
            activate_api(T::get_tag(), std::make_shared<T>(*this));
    }

    void activate_api_tag(const std::string& tag);
    void activate_api(const std::string& tag, std::shared_ptr<iApiStandin> api);
    bool is_api_tag_active(const std::string& tag) const { return _active_tags.count(tag) != 0; }
    const std::set<std::string>& get_active_tags() const { return _active_tags; }

private:
    std::set<std::string> _active_tags;
    // A tag activated without an object stands in _active_tags alone and has no entry here.
    std::map<std::string, std::shared_ptr<iApiStandin>> _apis;
};

}  // namespace Ivra
