// cApiShaderGenerator: the "Shader" service: owner of the shader template document, maker of
// procedural shader sets, keeper of the four default sets.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "module/api.h"
#include "render/shader_set.h"

namespace Ivra {

class cDovValue;
class cLight;

class cApiShaderGenerator : public iApi {
public:
    static constexpr bool from_plugin = false;
    static constexpr const char* default_source = "data/+ivra/shader/default.dov";

    explicit cApiShaderGenerator(cModuleHobbin& owner);
    ~cApiShaderGenerator() override;

    static const char* get_tag() { return "Shader"; }
    std::string get_api_tag() const override { return get_tag(); }
    std::int32_t query() const override { return -1; }
    // Reads the template document named by "shadersource" and builds the default sets; failures
    // throw.
    bool initialize(const cDovValue& settings) override;
    void shutdown() override;
    void update(float delta) override;

    // Empty before initialize and after shutdown.
    std::shared_ptr<cShaderSet> get_basic_set() const { return _basic_set; }
    std::shared_ptr<cShaderSet> get_unlit_set() const { return _unlit_set; }
    std::shared_ptr<cShaderSet> get_masked_fade_set() const { return _masked_fade_set; }
    std::shared_ptr<cShaderSet> get_recolor_set() const { return _recolor_set; }
    // Null before initialize.
    const std::shared_ptr<const cDovValue>& get_templates() const { return _templates; }

    // Sets made to order: empty when a slot the kind needs has no program.
    std::shared_ptr<cShaderSet> create_unlit(int unlit_flags, bool discard_transparent);
    std::shared_ptr<cShaderSet> create_unlit(const cShaderSet::ProceduralOptions& options, int unlit_flags,
                                             const cShaderSet::EmissionOptions& emission, bool discard_transparent);
    std::shared_ptr<cShaderSet> create_basic_multitex(unsigned channel_flags, bool discard_transparent);
    std::shared_ptr<cShaderSet> create_basic_multitex(const cShaderSet::ProceduralOptions& options,
                                                      unsigned channel_flags,
                                                      const cShaderSet::EmissionOptions& emission,
                                                      std::int32_t* paint_color_location, bool discard_transparent);
    std::shared_ptr<cShaderSet> create_composite_multitex(const cShaderSet::CompositeLayout& layout,
                                                          bool discard_transparent);
    std::shared_ptr<cShaderSet> create_composite_multitex(const cShaderSet::ProceduralOptions& options,
                                                          const cShaderSet::CompositeLayout& layout,
                                                          const cShaderSet::EmissionOptions& emission,
                                                          std::int32_t* paint_color_location,
                                                          bool discard_transparent);

    // The slot that draws the light: 3 spot, 1 directional, 2 point.
    static int get_light_slot(const cLight& light);

private:
    std::shared_ptr<cShaderSet> _new_set() const;

    std::shared_ptr<const cDovValue> _templates;
    std::shared_ptr<cShaderSet> _basic_set;
    std::shared_ptr<cShaderSet> _unlit_set;
    std::shared_ptr<cShaderSet> _masked_fade_set;
    std::shared_ptr<cShaderSet> _recolor_set;
};

}  // namespace Ivra
