// Stand-ins for the interface and scene-manager modules: the real
// class names, display names and priorities, and no behaviour. Replaced as those modules land.
#pragma once

#include "app/module.h"

namespace Ivra {

class cModuleUI : public iModule {
public:
    IVRA_MODULE_ID("UI")
    explicit cModuleUI(cApplication& application) : iModule(application) {}
    int get_priority() const override { return 3000; }
    void pre_init() override {}
    void init() override {}
    bool update() override { return true; }
};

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
