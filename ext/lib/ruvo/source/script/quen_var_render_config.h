// cQuenVarRenderConfig: the "RenderConfig" script value holding a render configuration; its
// members are the fourteen _Ctor overloads.
#pragma once

#include <string>

#include "engine/quen_engine_value.h"
#include "script/render_config.h"

namespace Ivra {

class cDovValue;
class cQuenFunctionTable;

inline constexpr uint32_t quen_type_render_config = 0x4001a3;

class cQuenVarRenderConfig
    : public _cQuenVarEngineValue<cQuenVarRenderConfig, Ruvo::crQuenSerializeableRenderConfig> {
public:
    static constexpr uint32_t VarTypeId = quen_type_render_config;
    static const std::string TypeName;
    using _cQuenVarEngineValue::_cQuenVarEngineValue;

    cDovValue to_dov() const override;
    std::string to_string() const override;
    void serialize(cQuenContextStated& context, std::ostream& stream) override;
    // A short or bad payload raises exQuenDeserializeParse and leaves the value as it was.
    void deserialize(cQuenContextStated& context, std::istream& stream) override;
    static cQuenFunctionTable register_members(cQuenContextStated& context);
};

template <>
struct cQuenNativeVar<Ruvo::crQuenSerializeableRenderConfig> {
    using type = cQuenVarRenderConfig;
};

}  // namespace Ivra
