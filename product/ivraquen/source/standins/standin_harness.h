// Stand-in harness module: logs the project folder it was given and ends the run.
#pragma once

#include <string>

#include "app/module.h"

namespace Ivra {

class cModuleQuenHarness : public iModule {
public:
    IVRA_MODULE_ID("Quen Harness Module")
    cModuleQuenHarness(cApplication& application, const std::string& project_folder);
    int get_priority() const override { return 6000; }
    void pre_init() override {}
    void init() override {}
    bool update() override;
    const std::string& get_project_folder() const { return _project_folder; }

private:
    std::string _project_folder;
};

}  // namespace Ivra
