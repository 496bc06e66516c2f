// Stand-in harness module.
#include "standins/standin_harness.h"

#include <glog/logging.h>

#include "app/application.h"
#include "ivracfg_module_config.h"

namespace Ivra {

// init() settles from the configuration what update() returns for the whole run, and update() logs
// the project folder on its first call only.
cModuleQuenHarness::cModuleQuenHarness(cApplication& application, const std::string& project_folder)
    : iModule(application), _project_folder(project_folder) {}

void cModuleQuenHarness::init() {
    // Without a configuration module the flag stays false, so the first update() already returns
    // false.
    if (!get_application().has_module<cModuleConfig>()) return;
    const cDovValue& values = get_application().get_module<cModuleConfig>().get_values();
    // The aggregate test comes first, so get() runs only on an aggregate.
    _runs_until_quit = values.is_aggregate() && !values.get("headless", cDovValue("")).to_string().empty();
}

bool cModuleQuenHarness::update() {
    if (_logged) return _runs_until_quit;
    _logged = true;
    if (_project_folder.empty())
        LOG(INFO) << "Quen harness: no project folder given";
    else
        LOG(INFO) << "Quen harness: project folder `" << _project_folder << "`";
    return _runs_until_quit;
}

}  // namespace Ivra
