// cParticleCountingTable: the graphics entries a particle draw uses replaced by counters, over a
// platform module in the runnable tree (headless plug-in, shader generator, asset manager).
#pragma once

#include <cstdint>

#include "abi/hobbin_abi.h"
#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "util/files.h"

namespace Ivra::Ruvo::test {

// Constructing this brings up a real module and then overwrites five entries of its graphics table
// with functions that only increment a counter, so draws can be counted without reaching the
// plug-in. The entries are replaced after init(), so calls made during start-up are not counted.
struct cParticleCountingTable {
    // Static because the captureless lambdas have no object to refer to. All instances therefore
    // share the totals and construction does not reset them, so measure by difference or clear
    // them first.
    static inline unsigned long long triangles = 0, binds = 0, programs = 0, blend_modes = 0, materials = 0;

    explicit cParticleCountingTable(const char* run_dir) {
        // This changes the directory for the whole process, which affects relative paths used
        // elsewhere.
        set_working_directory(run_dir);
        hobbin.set_plugin_folder(std::string(run_dir) + "/plugin/debug");
        hobbin.add_api<cApiGraphics>();
        hobbin.add_api<cApiAssetManager>();
        hobbin.add_api<cApiShaderGenerator>();
        hobbin.init();
        using T = cGraphicsTable;
        void** table = hobbin.get_api<cApiGraphics>().get_plugin_table();
        set_entry<T, T::set_material>(table, [](const cMaterial*) { ++materials; });
        set_entry<T, T::set_blend_mode>(table, [](std::uint16_t) { ++blend_modes; });
        set_entry<T, T::bind_texture>(table, [](std::int32_t, std::uint16_t) { ++binds; });
        set_entry<T, T::use_program>(table, [](std::int32_t) { ++programs; });
        set_entry<T, T::draw_triangle_3d>(
            table, [](const cVector3D<double>*, const cVector3D<double>*, const cVector2D<double>*, const cColor*,
                      const cVector3D<double>*, const cVector3D<double>*, const cVector2D<double>*, const cColor*,
                      const cVector3D<double>*, const cVector3D<double>*, const cVector2D<double>*,
                      const cColor*) { ++triangles; });
    }

    // Must stay declared before hobbin, whose initializer calls add_module on it.
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
};

}  // namespace Ivra::Ruvo::test
