// cModuleQuitKey: the two Alt+F4 bindings, asked every frame.
#include "input/module_quit_key.h"

#include "app/application.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"

namespace Ivra {

namespace {

// Ends the run on Alt+F4 through two And bindings, one for each Alt key, made from these ids in
// the input name table. pre_init asks for the input service, which update then queries every
// frame.
constexpr std::int16_t LEFT_ALT = 87;
constexpr std::int16_t RIGHT_ALT = 88;
constexpr std::int16_t F4 = 55;

}  // namespace

cModuleQuitKey::cModuleQuitKey(cApplication& application) : iModule(application) {
    add_binding(cInputDigital(LEFT_ALT, F4, cInputDigital::INPUT_DIGITAL_MASKING_AND));
    add_binding(cInputDigital(RIGHT_ALT, F4, cInputDigital::INPUT_DIGITAL_MASKING_AND));
}

void cModuleQuitKey::pre_init() { get_application().get_module<cModuleHobbin>().add_api<cApiInput>(); }

bool cModuleQuitKey::update() {
    cApiInput& input = get_application().get_module<cModuleHobbin>().get_api<cApiInput>();
    // A single triggered binding is enough, so either Alt key works alone.
    for (const cInputDigital& binding : _bindings)
        if (binding.is_triggered(input)) return false;
    return true;
}

}  // namespace Ivra
