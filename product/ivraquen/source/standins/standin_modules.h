// Stand-in for the scene-manager module: the real class name, display name and priority, and no
// behaviour. Replaced when that module lands.
#pragma once

#include "app/module.h"

namespace Ivra {

// Holds no scenes, so with exit-on-empty on its first update ends the run.
class cModuleSceneManager : public iModule {
public:
    IVRA_MODULE_ID("Scene Manager Module")
    explicit cModuleSceneManager(cApplication& application) : iModule(application) {}
    int get_priority() const override { return 5000; }
    void pre_init() override {}
    void init() override {}
    bool update() override { return !_exit_on_empty; }
    void set_exit_on_empty(const bool& exit_on_empty) { _exit_on_empty = exit_on_empty; }
    bool get_exit_on_empty() const { return _exit_on_empty; }

private:
    bool _exit_on_empty = true;
};

}  // namespace Ivra
