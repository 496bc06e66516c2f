// cFakeInput: an input table of plain functions over sets the test fills, recording each query.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "abi/hobbin_abi.h"
#include "app/application.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"

namespace Ivra::test {

struct cFakeInput {
    static inline std::set<int> held, pressed, hold_pressed, released, double_pressed;
    static inline std::map<int, double> values, deltas;
    static inline std::vector<std::string> calls;

    static bool in(const std::set<int>& set, const char* what, int id) {
        calls.push_back(std::string(what) + " " + std::to_string(id));
        return set.count(id) != 0;
    }
    static double of(const std::map<int, double>& map, const char* what, int id) {
        calls.push_back(std::string(what) + " " + std::to_string(id));
        const auto found = map.find(id);
        return found == map.end() ? 0.0 : found->second;
    }

    static void reset() {
        for (auto* set : {&held, &pressed, &hold_pressed, &released, &double_pressed}) set->clear();
        values.clear();
        deltas.clear();
        calls.clear();
    }
    // Fills every digital and analog query of a table; the other entries stay as they are.
    static void fill(void** table) {
        using T = cInputTable;
        set_entry<T, T::hold>(table, [](std::int32_t id) { return in(held, "hold", id); });
        set_entry<T, T::is_pressed>(table, [](std::int32_t id) { return in(pressed, "is_pressed", id); });
        set_entry<T, T::hold_press>(table, [](std::int32_t id) { return in(hold_pressed, "hold_press", id); });
        set_entry<T, T::release>(table, [](std::int32_t id) { return in(released, "release", id); });
        set_entry<T, T::double_press>(table, [](std::int32_t id) { return in(double_pressed, "double_press", id); });
        set_entry<T, T::analog>(table, [](std::int32_t id) { return of(values, "analog", id); });
        set_entry<T, T::analog_delta>(table, [](std::int32_t id) { return of(deltas, "analog_delta", id); });
    }

    // A service of its own, not registered with the platform module.
    cFakeInput() : hobbin(application.add_module<cModuleHobbin>()), input(hobbin) {
        reset();
        fill(input.get_plugin_table());
    }

    cApplication application;
    cModuleHobbin& hobbin;
    cApiInput input;
};

}  // namespace Ivra::test
