// The lit fragment programs: the contribution of light 0 of the fixed-function light model,
// directional, point or spot, with optional cell shading.
#include "render/procedural_shader_source.h"

#include <sstream>

#include "util/strings.h"

namespace Ivra {

namespace {

// A texture read as a colour; a single component becomes a grey with alpha 1.
std::string texture_colour(const char* name, const cProceduralFragmentSource::Channel& channel) {
    // Every read uses v_uv, so all channels of one material share a single set of texture
    // coordinates.
    const std::string read = "texture2D(" + channel.sampler + ", v_uv)";
    if (!channel.component)
        return build_string("vec4 ", name, " = ", read, ";");
    // Selecting one component yields a float, and the product with a vec4 of ones spreads it over
    // all four. A green value of 0.4 ends as (0.4, 0.4, 0.4, 1.0), the alpha being set last.
    return build_string("vec4 ", name, " = vec4(1.0,1.0,1.0,1.0) * ", read, ".", channel.component, "; ", name,
                        ".a = 1.0;");
}

// Without a version line GLSL has no int-to-float conversion: a real must never print as "1".
std::string float_literal(float value) {
    std::ostringstream stream;
    stream << value;
    std::string text = stream.str();
    // 1 prints as "1" and becomes "1.0"; 0.5 has its point, and 1e-05 is already a real through
    // its exponent, where an added ".0" would break it.
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

// Reads lightDistance, which main sets before it calls this. With factors 1, 0 and 0.25 and a
// distance of 2 the denominator is 2 and the intensity 0.5; all factors zero means full intensity
// instead of a division by zero.
const char* attenuation_function =
    "float get_light_intensity_from_attenuation() {"
    "float denominator = gl_LightSource[0].constantAttenuation"
    " + gl_LightSource[0].linearAttenuation * lightDistance"
    " + gl_LightSource[0].quadraticAttenuation * lightDistance * lightDistance;"
    "if( denominator != 0.0 ) return 1.0 / denominator;"
    "return 1.0;"
    "}";

// The squared spot exponent is the part of the cone, from its edge inwards, over which the light fades in.
const char* spot_function =
    "float get_light_intensity_from_spot( in float spotlightDotProduct ) {"
    "float percent = 1.0;"
    "if( spotCosCutoff != -1.0 && spotCosCutoff != 1.0 )"
    " percent = (spotlightDotProduct - spotCosCutoff) / (1.0 - spotCosCutoff);"
    "float inner = gl_LightSource[0].spotExponent * gl_LightSource[0].spotExponent;"
    "float result = get_light_intensity_from_attenuation();"
    "if( inner > 0.0 && percent < inner ) result *= percent / inner;"
    "return result;"
    "}";

}  // namespace

// Builds the program in the order GLSL needs: version, declarations, helper functions, then main.
// Diffuse is the one colour channel without a fallback, so its sampler must be named.
cProceduralFragmentSource::cProceduralFragmentSource(
    const cApiGraphics& graphics, const cDovValue& templates, const std::vector<std::string>& samplers,
    const Channel& ambient, const Channel& diffuse, const Channel& specular, const Channel& gloss,
    const Channel& paint, const Channel& normals, bool discard_transparent, bool has_paint_color,
    const cShaderSet::ProceduralOptions& options, bool light_positional, bool light_spot)
    : cProceduralShaderSource(graphics, templates) {
    // Set before any text is built, because declarations, lighting_function and export_part read
    // it. The values follow Config's member order, and two swapped bools would still compile.
    _config = {samplers, options, {}, light_positional, light_spot, false, has_paint_color, discard_transparent};

    // The paint channel's statements use ivra_paint, so it is declared with the channel too.
    _text = version_line() + declarations(has_paint_color || paint.present(), true, normals.present(), 0, false);
    // directional_light calls get_fragment_normal, so that function has to stand earlier in the
    // text.
    if (normals.present())
        _text += normal_function(normals);
    _text += lighting_function(ambient, diffuse, specular, gloss, paint, normals);
    if (light_positional)
        _text += attenuation_function;
    // The spot function calls the attenuation function and hands directional_light an intensity,
    // so light_spot needs light_positional as well, and this text must come second.
    if (light_spot)
        _text += spot_function;

    // For a positional light the vector runs from the light to the fragment, in the eye space of
    // v_pos. A directional light has no distance, so lightDistance stays unset and nothing
    // attenuates.
    const std::string to_vertex = light_positional
                                      ? "lightToVert = normalize(v_pos - gl_LightSource[0].position.xyz);"
                                        "lightDistance = length(v_pos - gl_LightSource[0].position.xyz);"
                                      : "lightToVert = gl_LightSource[0].position.xyz;";
    // The cutoff arrives in degrees and becomes a cosine: 60 gives 0.5. A cosine of -1 marks a
    // light without a cone, which reaches every fragment. With cutoff 60 and spot exponent 1, a
    // dot product of 0.75 is halfway into the cone and halves the intensity.
    std::string light;
    if (light_spot)
        light = "if( gl_LightSource[0].spotCutoff != 0.0 && gl_LightSource[0].spotCutoff != 180.0 )"
                " spotCosCutoff = cos(gl_LightSource[0].spotCutoff * 0.0174532925);"
                "else spotCosCutoff = -1.0;"
                "float spotDotProd = dot(lightToVert, gl_LightSource[0].spotDirection);"
                "if( spotCosCutoff == -1.0 || spotDotProd > spotCosCutoff )"
                " directional_light( get_light_intensity_from_spot(spotDotProd) );";
    else if (light_positional)
        light = "directional_light( get_light_intensity_from_attenuation() );";
    else
        light = "directional_light();";

    // main runs the three parts in this order: the light vector is read by the lighting call, and
    // the lighting call changes finalColor, which the export part writes out.
    std::string main = "void main()       {          %LTV%          %LHT%          %EXP%       }";
    main = replace_all(main, "%LTV%", to_vertex);
    main = replace_all(main, "%LHT%", light);
    // False makes the extra outputs zero; the real normals and positions come from the unlit
    // program.
    main = replace_all(main, "%EXP%", export_part(false));
    _text += main;
}

// Writes directional_light, which adds one light's ambient, diffuse and specular terms to
// finalColor. The texture reads come first, paint then changes them, and only after that are the
// terms computed.
std::string cProceduralFragmentSource::lighting_function(const Channel& ambient, const Channel& diffuse,
                                                         const Channel& specular, const Channel& gloss,
                                                         const Channel& paint, const Channel& normals) const {
    const std::string n = normals.present() ? "f_normal" : "v_normal";
    // A missing ambient or specular channel borrows the diffuse colour, which is read in every
    // case.
    const std::string a = ambient.present() ? "amb" : "diff";
    const std::string s = specular.present() ? "specular" : "diff";
    // Appended to all three terms, so distance and cone dim ambient light too. It must agree with
    // the parameter in the signature below, or the name intensity is undeclared.
    const std::string k = _config.light_positional ? " * intensity" : "";

    std::string text = build_string("void directional_light( ", _config.light_positional ? "in float intensity" : "",
                                    " )      {");
    if (normals.present())
        text += "vec3 f_normal = get_fragment_normal();";
    // Gloss ends up as the exponent of the highlight. Without a texture it is the material's
    // shininess scaled down: 100 gives 30.
    if (!gloss.present()) {
        text += "float gloss = gl_FrontMaterial.shininess*0.3;";
    } else {
        if (gloss.component)
            text += build_string("float glossBase = texture2D(", gloss.sampler, ", v_uv).", gloss.component, ";");
        else
            text += build_string("vec4 glossTex = texture2D(", gloss.sampler,
                                 ", v_uv); float glossBase = max(max(glossTex.r,glossTex.g),glossTex.b);");
        // Squaring gives finer control at the low end: a texel of 0.5 gives 32, a full one 128, a
        // black one 0, which switches the highlight off below.
        text += "float gloss = (glossBase*glossBase*128.0);";
    }
    if (ambient.present())
        text += texture_colour("amb", ambient);
    text += texture_colour("diff", diffuse);
    if (specular.present())
        text += texture_colour("specular", specular);
    // Paint blends the texture towards ivra_paint. A single component of 0.25 keeps three quarters
    // of the texture and adds a quarter of the paint colour. A whole-colour texel is masked by its
    // brightest component, so (0.2, 0.6, 0.1) keeps 0.4.
    if (paint.present()) {
        if (paint.component)
            text += build_string("float paint = texture2D(", paint.sampler, ", v_uv).", paint.component,
                                 ";float paintMask = 1.0 - paint;");
        else
            text += build_string("vec4 paint = texture2D(", paint.sampler, ", v_uv);",
                                 "float paintMask = 1.0 - clamp(max(max(paint.r,paint.g),paint.b), 0.0, 1.0);");
        // Only an ambient texture of its own needs painting here; a borrowed one is diff, painted
        // just below. The same holds for specular.
        if (ambient.present())
            text += "amb = (amb * paintMask) + (ivra_paint * paint);";
        text += "diff = (diff * paintMask) + (ivra_paint * paint);";
        if (specular.present())
            text += "specular = (specular * paintMask) + (ivra_paint * paint);";
    }
    text += build_string("vec4 compositeColor = gl_LightSource[0].ambient * gl_FrontMaterial.ambient * ", a, k, ";");
    // lightToVert points away from the light, hence the minus sign: normal (0,0,1) and vector
    // (0,0,-1) give 1. The max keeps surfaces turned away from subtracting light.
    text += build_string("float NdotL = max( -dot(", n, ", lightToVert), 0.0 );");
    text += build_string("compositeColor += (gl_LightSource[0].diffuse * gl_FrontMaterial.diffuse * diff) * NdotL ",
                         k, ";");
    // The eye is the origin, so normalized v_pos is the view ray. The highlight peaks where the
    // light's mirrored direction runs along that ray.
    text += build_string("vec3 reflection = normalize(reflect(-lightToVert, ", n, "));");
    text += "float NdotHV = max( dot(normalize(v_pos), reflection), 0.0 );";
    // Without the gloss test an exponent of 0 would make pow return 1 and light the whole surface
    // with full specular.
    text += build_string("if(gloss > 0.0 && NdotHV > 0.0) compositeColor += (( gl_LightSource[0].specular * "
                         "gl_FrontMaterial.specular * ",
                         s, " ) * pow(NdotHV,gloss) ", k, ");");
    // Runs before the sum into finalColor, so the bands apply to this light's contribution alone.
    if (_config.options.cell_count != 0)
        text += cell_shading();
    // The added colour carries alpha 0, so alpha changes only through the product: 1.0 times 0.5
    // leaves 0.5.
    text += "finalColor += vec4(compositeColor.xyz, 0.0);finalColor.a *= compositeColor.a;}";
    return text;
}

// The mean brightness quantised to cell_count bands, each lit at its upper edge.
std::string cProceduralFragmentSource::cell_shading() const {
    const cShaderSet::ProceduralOptions& options = _config.options;
    // Stands in for the integer clamp, which GLSL has only from 1.30. It stops at cells-1 and the
    // clamp at cells, yet full brightness comes out as 1.0 either way because cellBrightness is
    // clamped too.
    const char* bounds = "if(cellId < 0) cellId = 0;if(cellId > cells-1) cellId = cells-1;";
    std::string text = build_string("int cells = ", options.cell_count, ";", "float cellsF = float(cells);",
                                    "float brightness = (compositeColor.r + compositeColor.g + compositeColor.b)/3.0;");
    // A threshold turns the hard step between bands into a ramp. With 4 cells and threshold 0.2,
    // cellThreshold is 0.1: a cellCenter of 1.05 gives 0.25, 1.2 is half faded and gives 0.375,
    // and 1.5 gives 0.5. Zero takes the other branch, as the fade divides by the threshold.
    if (options.cell_threshold != 0) {
        text += build_string("float cellThreshold = ", float_literal(options.cell_threshold), "/2.0;",
                             "float cellCenter = brightness * cellsF;");
        text += _new_version ? "int cellId = clamp( int(cellCenter+cellThreshold), 0, cells);"
                             : std::string("int cellId = int(cellCenter+cellThreshold);") + bounds;
        text += "float cellFade = clamp( (cellCenter - float(cellId) - cellThreshold) / (cellThreshold*2.0), 0.0, 1.0 );"
                "float cellBrightness = clamp( (float(cellId) + cellFade) / cellsF, 0.0, 1.0 );";
    } else {
        // With 4 cells a brightness of 0.4 gives cellCenter 1.6, cell 1 and a cellBrightness of
        // 0.5.
        text += "float cellCenter = brightness * cellsF;";
        text += _new_version ? "int cellId = clamp( int(cellCenter), 0, cells);"
                             : std::string("int cellId = int(cellCenter);") + bounds;
        text += "float cellBrightness = clamp( (float(cellId) + 1.0) / cellsF, 0.0, 1.0 );";
    }
    // One factor for all three components keeps the hue: (0.6, 0.3, 0.3) with mean 0.4 moved to
    // 0.5 becomes (0.75, 0.375, 0.375). Alpha is left as it was.
    text += "compositeColor.r *= (cellBrightness / brightness);compositeColor.g *= (cellBrightness / brightness);"
            "compositeColor.b *= (cellBrightness / brightness);";
    return text;
}

}  // namespace Ivra
