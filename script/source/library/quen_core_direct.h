// Direct bodies of the core's assigning operators over texts and containers: a
// frame runs them on a variable it has not bound yet (see cQuenFunction::set_direct_body).
#pragma once

namespace Ivra {

class cQuenContextStated;

// "=" of String, Array, Dictionary and Set, and "+=" of two Strings; called once
// their bound operators are registered.
void register_core_direct_assignments(cQuenContextStated& context);

}  // namespace Ivra
