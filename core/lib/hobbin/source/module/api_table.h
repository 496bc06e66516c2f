// _cApiTable: the base of the services whose table starts with initialize and shutdown
// (and update, when the table has one) at positions 0, 1 and 2.
#pragma once

#include <array>

#include "abi/hobbin_abi.h"
#include "module/api.h"

namespace Ivra {

template <class Table>
class _cApiTable : public iApi {
public:
    explicit _cApiTable(cModuleHobbin& owner) : iApi(owner) {}

    bool initialize(const cDovValue& settings) override {
        return call_entry<Table, Table::initialize>(_table.data(), &settings);
    }
    void shutdown() override { call_entry<Table, Table::shutdown>(_table.data()); }
    void update(float elapsed) override {
        if constexpr (requires { Table::update; }) call_entry<Table, Table::update>(_table.data(), elapsed);
    }
    void** get_plugin_table() override { return _table.data(); }

protected:
    std::array<void*, Table::size> _table{};
};

}  // namespace Ivra
