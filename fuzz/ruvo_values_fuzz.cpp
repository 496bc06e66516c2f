// Fuzzes the value stream reader with the 3D extension's script types registered: any bytes
// must give a value or a script exception, never a crash, a leak or a huge allocation. The
// first byte picks the trust of the data. Without an asset manager the two asset kinds are
// refused as they are made; RenderConfig's payload is read in full.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "asset/quen_var_mesh.h"
#include "context/quen_context.h"
#include "engine/quen_engine_types.h"
#include "particle/quen_var_particle_config.h"
#include "script/quen_var_asset.h"
#include "script/quen_var_render_config.h"
#include "values/quen_exception.h"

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
    if (size == 0) return 0;
    const auto trust = data[0] & 1 ? eQuenStreamTrust::trusted : eQuenStreamTrust::untrusted;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    try {
        const tQuenVarPtr value = context.deserialize_variable(stream, trust);
        if (!value) return 0;
        std::ostringstream out;
        context.serialize_variable(out, value);
        (void)value->to_string();
        (void)value->clone(context, false, false);
    } catch (const exQuen&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
