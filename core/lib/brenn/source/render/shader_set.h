// cShaderSet: four program slots (unlit, lit directional, lit point, lit spot) sharing one list
// of texture samplers, filled procedurally, from files, by adoption or as a fixed effect.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ivra {

class cApiGraphics;
class cDovValue;

class cShaderSet {
public:
    struct ProceduralOptions {
        bool export_normals = false;
        bool export_positions = false;
        bool fog = true;
        std::int32_t cell_count = 0;
        float cell_threshold = 0.0f;
    };

    struct EmissionOptions {
        bool use_ambient_light_value = true;
        // When given, the unlit program tints its emission and the build stores here the
        // location of "ivra_si_colors".
        std::int32_t* si_colors_location = nullptr;
        std::int16_t emission_size_x = 1;
        std::int16_t emission_size_y = 1;
    };

    // texture_index -1: the channel is absent; component 'r', 'g', 'b', 'a' or 0 (whole colour).
    struct CompositeChannel {
        std::int32_t texture_index = -1;
        char component = 0;
    };

    struct CompositeLayout {
        CompositeChannel diffuse, ambient, specular, gloss, paint, normals, emission;
    };

    // Channel flags of the basic multitexture build; the diffuse texture is always there.
    enum : unsigned {
        CHANNEL_AMBIENT = 0x01,
        CHANNEL_EMISSION = 0x02,
        CHANNEL_SPECULAR = 0x04,
        CHANNEL_GLOSS = 0x08,
        CHANNEL_PAINT = 0x10,
        CHANNEL_NORMALS = 0x20,
    };
    // The unlit build's one flag: a separate emission texture.
    static constexpr int UNLIT_EMISSION_TEXTURE = 0x01;

    using tTemplates = std::shared_ptr<const cDovValue>;
    using tHandlePair = std::pair<std::int32_t, std::int32_t>;

    cShaderSet(cApiGraphics& graphics, tTemplates templates);
    cShaderSet(cApiGraphics& graphics, tTemplates templates, const std::array<std::int16_t, 4>& programs);
    cShaderSet(cApiGraphics& graphics, tTemplates templates, const std::array<std::int16_t, 4>& programs,
               const std::vector<std::string>& samplers);
    // A null path is an absent shader.
    cShaderSet(cApiGraphics& graphics, tTemplates templates, const std::array<const char*, 4>& vertex_paths,
               const std::array<const char*, 4>& fragment_paths, const std::vector<std::string>& samplers);
    virtual ~cShaderSet();
    cShaderSet(const cShaderSet&) = delete;
    cShaderSet& operator=(const cShaderSet&) = delete;

    // Slot above 3 throws std::out_of_range.
    std::int32_t get_program(unsigned slot) const;
    std::int32_t get_sampler_count() const { return _sampler_count; }
    bool owns_programs() const { return _owns_programs; }
    tHandlePair get_shader_handles(unsigned slot) const { return _shader_handles.at(slot); }

    void release();
    void set_programs(const std::array<std::int16_t, 4>& programs);
    void load_programs(const std::array<const char*, 4>& vertex_paths, const std::array<const char*, 4>& fragment_paths,
                       const std::vector<std::string>& samplers);
    void bind_samplers(unsigned slot, const std::vector<std::string>& samplers);

    void build_unlit(const ProceduralOptions& options, int unlit_flags, const EmissionOptions& emission,
                     bool discard_transparent);
    void build_unlit(int unlit_flags, bool discard_transparent);
    void build_basic_multitex(const ProceduralOptions& options, unsigned channel_flags,
                              const EmissionOptions& emission, std::int32_t* paint_color_location,
                              bool discard_transparent);
    void build_basic_multitex(unsigned channel_flags, bool discard_transparent);
    void build_composite_multitex(const ProceduralOptions& options, const CompositeLayout& layout,
                                  const EmissionOptions& emission, std::int32_t* paint_color_location,
                                  bool discard_transparent);
    void build_composite_multitex(const CompositeLayout& layout, bool discard_transparent);
    void build_masked_fade();
    void build_recolor();

private:
    class cBuild;
    // The release and the checks every builder starts with; false without shader support.
    bool _begin_build();
    const cDovValue& _template_document() const;
    void _store(unsigned slot, std::int32_t program, std::int32_t vertex, std::int32_t fragment);
    void _build_fixed(const std::string& fragment_text, const std::vector<std::string>& samplers);

    std::array<std::int32_t, 4> _programs;
    cApiGraphics& _graphics;
    std::int32_t _sampler_count = 0;
    bool _owns_programs = false;
    tTemplates _templates;
    std::array<tHandlePair, 4> _shader_handles;
};

}  // namespace Ivra
