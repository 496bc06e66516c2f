// Stand-in harness module: logs the project folder it was given and ends the run; in a run
// with headless options it runs on until the quit key ends it, as the harness does with a
// project, so that a headless script plays out.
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
    void init() override;
    bool update() override;
    const std::string& get_project_folder() const { return _project_folder; }

private:
    std::string _project_folder;
    bool _runs_until_quit = false;
    bool _logged = false;
};

}  // namespace Ivra
