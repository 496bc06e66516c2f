// Stand-ins for the services made in the process: their tags and order keys only.
// Replaced as the shader generator and the primitive registry land.
#pragma once

#include "module/api.h"

namespace Ivra {

class cApiShaderGenerator : public iApi {
public:
    explicit cApiShaderGenerator(cModuleHobbin& owner) : iApi(owner) {}
    static const char* get_tag() { return "Shader"; }
    static constexpr bool from_plugin = false;
    std::string get_api_tag() const override { return get_tag(); }
    std::int32_t query() const override { return -1; }
};

class cApiPrimitiveRegistry : public iApi {
public:
    explicit cApiPrimitiveRegistry(cModuleHobbin& owner) : iApi(owner) {}
    static const char* get_tag() { return "PrimitiveRegistry"; }
    static constexpr bool from_plugin = false;
    std::string get_api_tag() const override { return get_tag(); }
    std::int32_t query() const override { return -1; }
};

}  // namespace Ivra
