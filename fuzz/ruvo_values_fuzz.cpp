// Fuzzes the value stream reader with the 3D extension's script types registered
// (value_stream_fuzz.h). Without an asset manager the two asset kinds are refused as they are
// made; RenderConfig's payload is read in full.
#include <cstddef>
#include <cstdint>

#include "asset/quen_var_mesh.h"
#include "context/quen_context.h"
#include "engine/quen_engine_types.h"
#include "particle/quen_var_particle_config.h"
#include "script/quen_var_asset.h"
#include "script/quen_var_render_config.h"
#include "value_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Ivra;
    static cQuenContextStated& context = []() -> cQuenContextStated& {
        static cQuenContextStated made;
        register_engine_value_types(made);
        register_asset_value_types(made);
        made.add_type<cQuenVarRenderConfig>();
        made.add_type<cQuenVarMesh>();
        made.add_type<cQuenVarParticleConfig>();
        return made;
    }();
    fuzz::read_value_stream(context, data, size);
    return 0;
}
