// Stand-in for the primitive registry: its tag and order key only, until it lands.
#pragma once

#include "module/api.h"

namespace Ivra {

class cApiPrimitiveRegistry : public iApi {
public:
    explicit cApiPrimitiveRegistry(cModuleHobbin& owner) : iApi(owner) {}
    static const char* get_tag() { return "PrimitiveRegistry"; }
    static constexpr bool from_plugin = false;
    std::string get_api_tag() const override { return get_tag(); }
    std::int32_t query() const override { return -1; }
};

}  // namespace Ivra
