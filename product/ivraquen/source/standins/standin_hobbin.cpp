// Stand-in platform module.
#include "standins/standin_hobbin.h"

#include <stdexcept>

namespace Ivra {

// A single set insert both tests and records a tag, so activating one twice throws.
cModuleHobbin::cModuleHobbin(cApplication& application) : iModule(application) {}

void cModuleHobbin::activate_api_tag(const std::string& tag) {
    if (!_active_tags.insert(tag).second) throw std::runtime_error("Attempt to activate an already active api tag");
}

void cModuleHobbin::activate_api(const std::string& tag, std::shared_ptr<iApiStandin> api) {
    // Runs first so that a duplicate throws before _apis is touched.
    activate_api_tag(tag);
    _apis[tag] = std::move(api);
}

}  // namespace Ivra
