// Stand-in harness module.
#include "standins/standin_harness.h"

#include <glog/logging.h>

namespace Ivra {

cModuleQuenHarness::cModuleQuenHarness(cApplication& application, const std::string& project_folder)
    : iModule(application), _project_folder(project_folder) {}

bool cModuleQuenHarness::update() {
    if (_project_folder.empty())
        LOG(INFO) << "Quen harness: no project folder given";
    else
        LOG(INFO) << "Quen harness: project folder `" << _project_folder << "`";
    return false;
}

}  // namespace Ivra
