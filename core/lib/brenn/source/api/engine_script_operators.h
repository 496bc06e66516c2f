// The operator defaults of the engine script types: ==, != and = of the asset kinds, and the
// widget kinds' type registrations with ==, !=, = and the child lookup ".".
#pragma once

#include <memory>
#include <string>

#include "values/quen_types.h"

namespace Ivra {

class cApplication;
class cModuleUI;
class cQuenContextStated;
class cQuenVarString;
class iUI;

// equal_to, not_equal_to and assign of the seven asset kinds, kind by kind (21 registrations).
void register_asset_type_operators(cQuenContextStated& context);

// Each widget kind in type-id order: its type, then equal_to, not_equal_to, assign and
// read_property (72 registrations). Uses the context only.
void _register_type_operators(cQuenContextStated& context, cApplication& application, cModuleUI& interface);

// The direct child of host named name, as the child's own value (flags 5). Throws
// exQuenNullReference "host ui is null" without a host, exQuenPropertyNotFound without a child.
tQuenVarPtr find_host_ui(cQuenContextStated& context, const iUI* host, const std::string& name);

}  // namespace Ivra
