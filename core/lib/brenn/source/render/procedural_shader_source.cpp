// The vertex program, the unlit fragment program and the parts every fragment program shares.
#include "render/procedural_shader_source.h"

#include "dov_value.h"
#include "graphics/api_graphics.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Component 0 must give an empty string: a zero character inside the text would end the source
// early for readers of c_str().
std::string component_text(char component) { return component ? std::string(1, component) : std::string(); }

}  // namespace

// Keeps references to both arguments, so they have to outlive the object. The version test is made
// once here, and the derived constructors then fill _text.
cProceduralShaderSource::cProceduralShaderSource(const cApiGraphics& graphics, const cDovValue& templates)
    : _templates(templates), _graphics(graphics), _new_version(is_new_version(graphics)) {}

bool cProceduralShaderSource::is_new_version(const cApiGraphics& graphics) {
    return to_real(graphics.get_shading_version()) >= 1.3;
}

// Called while the constructors run, so a missing key aborts construction and no object with half
// a program is left.
std::string cProceduralShaderSource::snippet(const char* group, const char* key) const {
    return _templates.at("frag").at(group).at(key).to_string();
}

// The varyings declared here have to match what the fragment program reads, so the flags must be
// chosen together with it.
cProceduralVertexSource::cProceduralVertexSource(const cApiGraphics& graphics, const cDovValue& templates,
                                                 bool with_normals, bool with_tangents, bool with_fog)
    : cProceduralShaderSource(graphics, templates) {
    std::string declarations = "varying vec4 v_color;varying vec2 v_uv;";
    std::string assignments = "v_uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;v_color = gl_Color;";
    // Position and normal go to eye space, the space in which the lit programs compare them with
    // the light.
    if (with_normals) {
        declarations += "varying vec3 v_pos, v_normal;";
        assignments += "v_pos = vec3(gl_ModelViewMatrix * gl_Vertex);"
                       "v_normal = normalize(gl_NormalMatrix * gl_Normal);";
    }
    // Needs with_normals too, since v_normal is declared and assigned only there and must be set
    // before these statements. With normal (0,0,1), a tangent of (0.6, 0, 0.8) loses its 0.8 along
    // the normal and becomes (1, 0, 0).
    if (with_tangents) {
        declarations += "attribute vec3 ivra_tangent;varying vec3 v_tangent, v_binormal;";
        // Gram-Schmidt: the tangent made orthogonal to the normal.
        assignments += "v_tangent = normalize(gl_NormalMatrix * ivra_tangent);"
                       "v_tangent = normalize( v_tangent - v_normal * dot(v_tangent, v_normal) );"
                       "v_binormal = cross( v_tangent, v_normal );";
    }
    std::string position = "gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;";
    // The fragment side computes fog from gl_FogFragCoord, so with_fog has to be set whenever its
    // fog option is.
    if (with_fog)
        position += "gl_FogFragCoord = gl_Position.z;";

    // The version line has to lead the text, as GLSL allows no statement before it.
    _text = version_line() + "%DEF% void main() { %CAL% %EXP% }";
    _text = replace_all(_text, "%DEF%", declarations);
    _text = replace_all(_text, "%CAL%", assignments);
    _text = replace_all(_text, "%EXP%", position);
}

// The parts in main work one after another: base colour, then paint, then emission, and last the
// export, which applies fog and writes the outputs.
cProceduralFragmentSource::cProceduralFragmentSource(
    const cApiGraphics& graphics, const cDovValue& templates, const std::vector<std::string>& samplers,
    const Channel& base, const Channel& paint, const Channel& normal, const Channel& emission,
    bool discard_transparent, bool has_si_colors, const cShaderSet::ProceduralOptions& options,
    const cShaderSet::EmissionOptions& emission_options)
    : cProceduralShaderSource(graphics, templates) {
    // Must precede the calls below, which read _config. The two false values after the emission
    // options are the light flags, and the one after has_si_colors is has_paint_color.
    _config = {samplers, options, emission_options, false, false, has_si_colors, false, discard_transparent};

    // The number of emission fields, 6 for a 2 by 3 grid. It sizes the declaration and, when above
    // 1, selects the subdivided snippets.
    const int grid = emission_options.emission_size_x * emission_options.emission_size_y;
    _text = version_line() + declarations(false, options.export_normals, options.export_normals && normal.present(),
                                          emission.present() ? grid : 0, emission.component != 0);
    // export_part calls get_fragment_normal under this same option, so the definition and the call
    // must stay under one condition. An absent normal channel is allowed here.
    if (options.export_normals)
        _text += normal_function(normal);

    std::string parts = colour_part(
        "ambient_tail_component",
        snippet("finalcolor", emission_options.use_ambient_light_value ? "ambient_use_ambient_light" : "ambient"),
        base);
    if (paint.present())
        parts += colour_part("basic_tail_component",
                             snippet("finalcolor", paint.component ? "paint_component" : "paint") +
                                 snippet("finalcolor", "paint_apply"),
                             paint);
    // An emission texture with a 4 by 1 grid and colours picks "si_subdivided_c"; a 1 by 1 grid
    // without colours picks "si".
    const char* emission_key = !emission.present() ? "si_notexture"
                               : grid > 1          ? (has_si_colors ? "si_subdivided_c" : "si_subdivided")
                                                   : (has_si_colors ? "si_c" : "si");
    // Added even when there is no emission channel; the "si_notexture" body is then used and the
    // sampler placeholder is filled with nothing.
    parts += colour_part("basic_tail_component", snippet("finalcolor", emission_key) + snippet("finalcolor", "si_apply"),
                         emission);

    std::string main = "void main()      {         %CAL%         %EXP%      }";
    main = replace_all(main, "%CAL%", parts);
    main = replace_all(main, "%EXP%", export_part(true));
    _text += main;
}

// Collects the global declarations, choosing the "_130" snippets on new versions. Each flag must
// cover whatever the later functions use, or the shader refers to undeclared names.
std::string cProceduralFragmentSource::declarations(bool paint, bool lit, bool tangents, int emission_count,
                                                    bool emission_multi) const {
    std::string text = snippet("defines", _new_version ? "uvcolor_130" : "uvcolor");
    text += snippet("defines", "finalColor");
    if (paint)
        text += snippet("defines", "paint");
    if (lit)
        text += snippet("defines", _new_version ? "normal_130" : "normal") + snippet("defines", "light");
    if (tangents)
        text += snippet("defines", _new_version ? "tangent_130" : "tangent");
    const std::string texture = snippet("defines", "texture");
    // One declaration per list entry, so a name listed twice would be declared twice.
    for (const std::string& sampler : _config.samplers)
        text += replace_all(texture, "%TEXTURE%", sampler);
    // A count of 0 means no emission texture and no declaration; a grid of 6 puts 6 in place of
    // %COUNT%.
    if (emission_count >= 1)
        text += replace_all(snippet("defines", emission_multi ? "si_multi" : "si"), "%COUNT%",
                            build_string(emission_count));
    return text;
}

// Fills the body of get_fragment_normal in one of three ways: no texture, a single component
// sampled around the fragment, or a whole-colour texture.
std::string cProceduralFragmentSource::normal_function(const Channel& normal) const {
    std::string body;
    if (!normal.present()) {
        body = snippet("get_fragment_normal", "body_notexture");
    } else if (normal.component) {
        body = snippet("get_fragment_normal", "body_withcomponent");
        body = replace_all(body, "%TEXTURESIZE%",
                           snippet("get_fragment_normal", _new_version ? "texture_size_130" : "texture_size"));
        const std::string element = snippet("get_fragment_normal", "bump_loop_element");
        std::string loop;
        // Unrolls the 3 by 3 neighbourhood into nine statements, row by row. %X% and %Y% are
        // offsets from -1 to 1, %I% and %J% the same shifted to 1 to 3: x = -1, y = 0 gives I = 1,
        // J = 2.
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                std::string one = replace_all(element, "%X%", build_string(x));
                one = replace_all(one, "%Y%", build_string(y));
                one = replace_all(one, "%I%", build_string(x + 2));
                loop += replace_all(one, "%J%", build_string(y + 2)) + "\n";
            }
        body = replace_all(body, "%BUMP_LOOP%", loop);
    } else {
        body = snippet("get_fragment_normal", "body_default");
    }
    // Comes after the loop and the size snippet are inserted, so that sampler placeholders inside
    // them are filled as well.
    body = replace_all(body, "%TEXTURE%", normal.sampler);
    body = replace_all(body, "%COMPONENT%", component_text(normal.component));
    return replace_all(snippet("get_fragment_normal", "func"), "%BODY%", body);
}

// Turns a snippet into statements for one channel. The tail goes in first because its own
// %TEXTURE% and %COMPONENT% marks are filled by the replacements that follow.
std::string cProceduralFragmentSource::colour_part(const char* tail_key, const std::string& body,
                                                   const Channel& channel) const {
    // A whole-colour channel has no tail, and its tail key is then not looked up at all.
    const std::string tail = channel.component ? snippet("finalcolor", tail_key) : std::string();
    std::string part = replace_all(body, "%TAIL%", tail);
    part = replace_all(part, "%TEXTURE%", channel.sampler);
    return replace_all(part, "%COMPONENT%", component_text(channel.component));
}

// Ends main in both kinds of fragment program. With real_values false the extra outputs still
// exist, in the same positions, but hold zeros.
std::string cProceduralFragmentSource::export_part(bool real_values) const {
    const cShaderSet::ProceduralOptions& options = _config.options;
    // Here fog is the share of the surface colour that remains. With fog from 10 to 30 the scale
    // is 0.05, so a coordinate of 20 gives 0.5, and anything past 30 shows pure fog colour.
    std::string text = options.fog ? "float fog = clamp((gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale, 0.0, 1.0);"
                                     "vec4 mainColorOut = mix(gl_Fog.color, v_color * finalColor, fog);"
                                   : "vec4 mainColorOut = v_color * finalColor;";
    // Tests the final alpha, after vertex colour and fog, so a fog colour with alpha above 0 can
    // keep a transparent texel alive.
    if (_config.discard_transparent)
        text += "if( mainColorOut.a <= 0.0 ) discard;";
    text += "gl_FragData[0] = mainColorOut;";
    // Extra outputs are numbered without gaps: normals take 1 and positions 2, but positions alone
    // take 1. The render targets have to follow the same order.
    int output = 1;
    // Moves the normal from the range -1 to 1 into 0 to 1, so (0, 0, 1) is stored as (0.5, 0.5,
    // 1). A reader has to undo this; positions are stored unscaled.
    if (options.export_normals)
        text += build_string("gl_FragData[", output++, "] = ",
                             real_values ? "vec4((get_fragment_normal() + vec3(1.0))/2.0, 1.0);" : "vec4(0.0);");
    if (options.export_positions)
        text += build_string("gl_FragData[", output++, "] = ",
                             real_values ? "vec4(v_pos.x, v_pos.y, v_pos.z, 1.0);" : "vec4(0.0);");
    return text;
}

}  // namespace Ivra
