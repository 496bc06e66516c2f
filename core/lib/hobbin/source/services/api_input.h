// cApiInput: the "Input" service over a plug-in's table of 34 entries.
#pragma once

#include <array>

#include "abi/hobbin_abi.h"
#include "module/api.h"

namespace Ivra {

class cApiInput : public iApi {
public:
    static const char* get_tag() { return "Input"; }
    static constexpr bool from_plugin = true;

    explicit cApiInput(cModuleHobbin& owner) : iApi(owner) {}

    std::string get_api_tag() const override { return get_tag(); }
    bool initialize(const cDovValue& settings) override;
    void shutdown() override;
    void update(float elapsed) override;
    void** get_plugin_table() override { return _table.data(); }

private:
    std::array<void*, cInputTable::size> _table{};
};

}  // namespace Ivra
