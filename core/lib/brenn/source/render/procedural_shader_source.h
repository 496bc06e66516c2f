// The GLSL texts of procedural shader sets: one vertex program, the unlit fragment program and
// the lit fragment programs, built from fixed statements and the template document's snippets.
#pragma once

#include <string>
#include <vector>

#include "render/shader_set.h"

namespace Ivra {

class cApiGraphics;
class cDovValue;

class cProceduralShaderSource {
public:
    const char* c_str() const { return _text.c_str(); }
    const std::string& text() const { return _text; }

    // "#version 130\n" and the "_130" snippets from shading-language version 1.3 on.
    static bool is_new_version(const cApiGraphics& graphics);

protected:
    cProceduralShaderSource(const cApiGraphics& graphics, const cDovValue& templates);
    // frag / group / key of the template document, as text; a missing key throws.
    std::string snippet(const char* group, const char* key) const;
    std::string version_line() const { return _new_version ? "#version 130\n" : ""; }

    std::string _text;
    const cDovValue& _templates;
    const cApiGraphics& _graphics;
    bool _new_version;
};

class cProceduralVertexSource : public cProceduralShaderSource {
public:
    cProceduralVertexSource(const cApiGraphics& graphics, const cDovValue& templates, bool with_normals,
                            bool with_tangents, bool with_fog);
};

class cProceduralFragmentSource : public cProceduralShaderSource {
public:
    // An empty sampler is an absent channel; component 'r', 'g', 'b', 'a', or 0 for the whole colour.
    struct Channel {
        std::string sampler;
        char component = 0;
        bool present() const { return !sampler.empty(); }
    };

    struct Config {
        std::vector<std::string> samplers;
        cShaderSet::ProceduralOptions options;
        cShaderSet::EmissionOptions emission;
        bool light_positional = false;
        bool light_spot = false;
        bool has_si_colors = false;
        bool has_paint_color = false;
        bool discard_transparent = false;
    };

    // The unlit program: base colour, paint, emission, fog and the exported normal and position.
    cProceduralFragmentSource(const cApiGraphics& graphics, const cDovValue& templates,
                              const std::vector<std::string>& samplers, const Channel& base, const Channel& paint,
                              const Channel& normal, const Channel& emission, bool discard_transparent,
                              bool has_si_colors, const cShaderSet::ProceduralOptions& options,
                              const cShaderSet::EmissionOptions& emission_options);
    // A lit program: the contribution of light 0 (directional, point or spot).
    cProceduralFragmentSource(const cApiGraphics& graphics, const cDovValue& templates,
                              const std::vector<std::string>& samplers, const Channel& ambient,
                              const Channel& diffuse, const Channel& specular, const Channel& gloss,
                              const Channel& paint, const Channel& normals, bool discard_transparent,
                              bool has_paint_color, const cShaderSet::ProceduralOptions& options,
                              bool light_positional, bool light_spot);

private:
    std::string declarations(bool paint, bool lit, bool tangents, int emission_count, bool emission_multi) const;
    std::string normal_function(const Channel& normal) const;
    std::string export_part(bool real_values) const;
    std::string colour_part(const char* tail_key, const std::string& body, const Channel& channel) const;
    std::string lighting_function(const Channel& ambient, const Channel& diffuse, const Channel& specular,
                                  const Channel& gloss, const Channel& paint, const Channel& normals) const;
    std::string cell_shading() const;

    Config _config;
};

}  // namespace Ivra
