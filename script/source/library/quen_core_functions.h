// The core library's bound functions and operators.
#pragma once

namespace Ivra {

class cQuenContextStated;

// Binds the 127 core functions and operators and the one description; the core
// types must be registered first.
void register_core_functions(cQuenContextStated& context);

}  // namespace Ivra
