// cApiProfiler: the "Profile" service; a table of six entries of which the host calls three.
#pragma once

#include <array>

#include "abi/hobbin_abi.h"
#include "module/api.h"

namespace Ivra {

class cApiProfiler : public iApi {
public:
    static const char* get_tag() { return "Profile"; }
    static constexpr bool from_plugin = true;

    explicit cApiProfiler(cModuleHobbin& owner) : iApi(owner) {}

    std::string get_api_tag() const override { return get_tag(); }
    bool initialize(const cDovValue& settings) override;
    void shutdown() override;
    void update(float elapsed) override;
    void** get_plugin_table() override { return _table.data(); }

private:
    std::array<void*, cProfileTable::size> _table{};
};

}  // namespace Ivra
