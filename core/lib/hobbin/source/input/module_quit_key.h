// cModuleQuitKey: ends the run when Alt+F4 is pressed (either Alt key).
#pragma once

#include <vector>

#include "app/module.h"
#include "input/input_digital.h"

namespace Ivra {

class cModuleHobbin;

class cModuleQuitKey : public iModule {
public:
    IVRA_MODULE_ID("Quit Key Module")
    explicit cModuleQuitKey(cApplication& application);

    int get_priority() const override { return 6000; }
    // Makes the input service wanted even when nothing else asks for it.
    void pre_init() override;
    void init() override {}
    // False, ending the frame loop, in the frame one of the bindings is triggered.
    bool update() override;

    void add_binding(const cInputDigital& binding) { _bindings.push_back(binding); }
    const std::vector<cInputDigital>& get_bindings() const { return _bindings; }

private:
    std::vector<cInputDigital> _bindings;
};

}  // namespace Ivra
