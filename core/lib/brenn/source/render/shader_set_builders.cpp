// cShaderSet's builders: the procedural unlit and multitexture sets and the two fixed effects.
#include <algorithm>
#include <stdexcept>

#include "dov_value.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "render/procedural_shader_source.h"
#include "render/shader_set.h"
#include "util/strings.h"

namespace Ivra {

using tChannel = cProceduralFragmentSource::Channel;

// The shaders and programs of one build; unless the build is kept, they are deleted, so that a
// failed build leaves nothing behind in the graphics service.
class cShaderSet::cBuild {
public:
    // Holds a reference to the graphics service's shader interface, so a build is a local object
    // of one builder and must not outlive that service.
    explicit cBuild(const cApiGraphics::Shaders& shaders) : _shaders(shaders) {}
    // Runs on a normal return and also when an exception unwinds the builder, so a throw after a
    // successful compile or link still gives the handles back. Programs go first, then the shaders
    // they were linked from.
    ~cBuild() {
        if (_kept)
            return;
        for (std::int32_t program : _made_programs)
            _shaders.delete_program(program);
        for (std::int32_t shader : _made_shaders)
            _shaders.delete_shader(shader);
    }
    // A copy would hold the same handles, and both destructors would delete them.
    cBuild(const cBuild&) = delete;
    cBuild& operator=(const cBuild&) = delete;

    // Takes the source object, while fragment() takes plain text, because _build_fixed writes its
    // fragment stage by hand. The formatted string is a temporary that lives until the compile
    // call returns, so the pointer must not be kept longer.
    std::int32_t vertex(const cProceduralShaderSource& source, const char* failure) {
        return _keep_shader(_shaders.compile_vertex(format_code(source.text()).c_str(), -1), failure);
    }
    std::int32_t fragment(const std::string& text, const char* failure) {
        return _keep_shader(_shaders.compile_fragment(format_code(text).c_str(), -1), failure);
    }
    // Unlike the compile steps, a failed link does not throw: it returns -1 and records nothing,
    // and the caller decides what that means. The unlit, basic and fixed builders turn it into an
    // exception.
    std::int32_t link(std::int32_t vertex, std::int32_t fragment) {
        const std::int32_t program = _shaders.link(vertex, fragment, -1);
        if (program != -1)
            _made_programs.push_back(program);
        return program;
    }
    // Binds the program and sets each present sampler to its unit.
    void bind(std::int32_t program, const std::vector<std::pair<std::string, int>>& units) const {
        // set_uniform_int is given a location but no program, so the program has to be in use
        // before the loop. It stays in use afterwards; nothing here restores the one that was
        // current before.
        _shaders.use_program(program);
        for (const auto& [name, unit] : units) {
            const std::int32_t location = _shaders.get_uniform_location(program, name);
            // A GLSL compiler may drop a uniform that the shader declares but does not use, so a
            // missing location is normal and the sampler is skipped.
            if (location != -1)
                _shaders.set_uniform_int(location, unit);
        }
    }
    // A null pointer means the caller did not ask for the location. Otherwise the value is written
    // even when the program lacks the uniform, and the caller then finds -1 in it.
    void report(std::int32_t program, const char* uniform, std::int32_t* location) const {
        if (location)
            *location = _shaders.get_uniform_location(program, uniform);
    }
    // Call this after the last step that can throw. From then on the destructor deletes nothing
    // and the handles must already be on their way into the set.
    void keep() { _kept = true; }

private:
    // The test comes before the push, so the list holds valid handles alone and the destructor has
    // no -1 to delete.
    std::int32_t _keep_shader(std::int32_t shader, const char* failure) {
        if (shader == -1)
            throw std::runtime_error(failure);
        _made_shaders.push_back(shader);
        return shader;
    }

    const cApiGraphics::Shaders& _shaders;
    // One entry for each compile, not for each slot. A multitexture build compiles six shaders
    // (two vertex, four fragment) for its four programs, and the lit vertex shader, used in slots
    // 1 to 3, is listed and deleted once.
    std::vector<std::int32_t> _made_shaders;
    std::vector<std::int32_t> _made_programs;
    bool _kept = false;
};

namespace {

// Indexed by light kind, which is the slot less one: entry 0 belongs to slot 1.
const char* const lit_fragment_failures[3] = {"Could not compile procedural lit directional frag shader",
                                              "Could not compile procedural lit point frag shader",
                                              "Could not compile procedural lit spot frag shader"};
// Indexed by slot. The unlit build and the fixed effects fill slot 0 and so share entry 0.
const char* const link_failures[4] = {"Could not link procedural unlit shader program",
                                      "Could not link procedural li-D shader program",
                                      "Could not link procedural li-P shader program",
                                      "Could not link procedural li-S shader program"};

// (light_positional, light_spot) of slots 1 to 3.
constexpr bool light_flags[3][2] = {{false, false}, {true, false}, {true, true}};

// The result 0 means either the first entry or a name that is not there, so a caller has to test
// for presence first, as units_of does.
int index_in(const std::vector<std::string>& list, const std::string& name) {
    const auto found = std::find(list.begin(), list.end(), name);
    return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

// The listed names that the sampler list holds, each with its unit.
std::vector<std::pair<std::string, int>> units_of(const std::vector<std::string>& samplers,
                                                  std::initializer_list<const char*> names) {
    // The unit is the name's place in the sampler list, not in the list of names asked for. With
    // samplers texDiff, texSpec, texNorm and the names texDiff, texPaint, texNorm the result is
    // texDiff 0 and texNorm 2; texPaint is left out.
    std::vector<std::pair<std::string, int>> units;
    for (const char* name : names)
        if (std::find(samplers.begin(), samplers.end(), name) != samplers.end())
            units.emplace_back(name, index_in(samplers, name));
    return units;
}

// Component 0 selects the whole colour; a default Channel stands for an absent one.
tChannel channel_if(bool present, const char* sampler) { return present ? tChannel{sampler, 0} : tChannel{}; }

}  // namespace

// Without shader support the method returns before the release, so the set keeps what it had. With
// support the release comes ahead of the later checks and compiles, so a build that throws does
// not bring the former programs back.
bool cShaderSet::_begin_build() {
    if (!_graphics.supports_shaders())
        return false;
    release();
    return true;
}

// The reference stays valid as long as the set holds its shared pointer to the document.
const cDovValue& cShaderSet::_template_document() const {
    if (!_templates)
        throw std::runtime_error("Shader set has no template document");
    return *_templates;
}

// Overwrites the slot without deleting what it held, which relies on _begin_build having released
// the set. The slot is not range checked and must be 0 to 3. After a multitexture build slots 1 to
// 3 carry the same vertex handle, so code that walks the pairs meets it three times.
void cShaderSet::_store(unsigned slot, std::int32_t program, std::int32_t vertex, std::int32_t fragment) {
    _programs[slot] = program;
    _shader_handles[slot] = {vertex, fragment};
}

// The default options mean fog on, no exported normals or positions, and no emission tint, since
// the location pointer is null.
void cShaderSet::build_unlit(int unlit_flags, bool discard_transparent) {
    build_unlit({}, unlit_flags, {}, discard_transparent);
}

// Fills slot 0 and stores nothing in the lit slots. The caller's si_colors_location pointer does
// two jobs: being non-null it switches the tint on in the generated fragment shader, and it
// receives the uniform's location after the link.
void cShaderSet::build_unlit(const ProceduralOptions& options, int unlit_flags, const EmissionOptions& emission,
                             bool discard_transparent) {
    if (!_begin_build())
        return;
    const cDovValue& templates = _template_document();
    const bool separate_emission = (unlit_flags & UNLIT_EMISSION_TEXTURE) != 0;
    // The order of this list is the order of the texture units: texAmb is unit 0, and texSi is
    // unit 1 when the flag asks for it.
    std::vector<std::string> samplers = {"texAmb"};
    if (separate_emission)
        samplers.emplace_back("texSi");

    const cProceduralVertexSource vertex_text(_graphics, templates, options.export_normals, options.export_normals,
                                              options.fog);
    // Without a separate emission texture the emission channel reads texAmb, the same texture as
    // the main colour.
    const cProceduralFragmentSource fragment_text(
        _graphics, templates, samplers, {"texAmb", 0}, {}, {}, {separate_emission ? "texSi" : "texAmb", 0},
        discard_transparent, emission.si_colors_location != nullptr, options, emission);

    // The shader interface is dereferenced here, after _begin_build has found shaders to be
    // supported.
    cBuild build(*_graphics.shaders);
    const std::int32_t vertex = build.vertex(vertex_text, "Could not compile procedural vert shader");
    const std::int32_t fragment = build.fragment(fragment_text.text(), "Could not compile procedural frag shader");
    const std::int32_t program = build.link(vertex, fragment);
    if (program == -1)
        throw std::runtime_error(link_failures[0]);
    build.bind(program, units_of(samplers, {"texAmb", "texSi"}));
    build.report(program, "ivra_si_colors", emission.si_colors_location);

    // Linking, binding and reporting are done, and _store merely copies integers, so no exception
    // can come between giving up the clean-up and recording the handles.
    build.keep();
    _store(0, program, vertex, fragment);
    _owns_programs = true;
    _sampler_count = static_cast<std::int32_t>(samplers.size());
}

// Passes no paint location, so where shaders are supported CHANNEL_PAINT makes the full version
// throw. Callers that want paint have to use the full version.
void cShaderSet::build_basic_multitex(unsigned channel_flags, bool discard_transparent) {
    build_basic_multitex({}, channel_flags, {}, nullptr, discard_transparent);
}

// Builds one unlit and three lit programs over a single sampler list, so that a texture keeps its
// unit whichever of the four slots draws.
void cShaderSet::build_basic_multitex(const ProceduralOptions& options, unsigned channel_flags,
                                      const EmissionOptions& emission, std::int32_t* paint_color_location,
                                      bool discard_transparent) {
    if (!_begin_build())
        return;
    const auto has = [&](unsigned flag) { return (channel_flags & flag) != 0; };
    // The test follows _begin_build, so by the time it throws the set has already been released.
    if (has(CHANNEL_PAINT) && !paint_color_location)
        throw std::runtime_error("Paint channel requested with no paintColor Uniform supplied");
    const cDovValue& templates = _template_document();

    std::vector<std::string> samplers = {"texDiff"};
    // The order of this table, not the value of the flags, gives the units. CHANNEL_EMISSION with
    // CHANNEL_GLOSS gives texDiff 0, texGloss 1, texSi 2, although the emission flag is the lower
    // bit. Reordering the rows changes the units callers must bind their textures to.
    const std::pair<unsigned, const char*> optional[] = {{CHANNEL_AMBIENT, "texAmb"},   {CHANNEL_SPECULAR, "texSpec"},
                                                         {CHANNEL_GLOSS, "texGloss"},   {CHANNEL_PAINT, "texPaint"},
                                                         {CHANNEL_NORMALS, "texNorm"}, {CHANNEL_EMISSION, "texSi"}};
    for (const auto& [flag, name] : optional)
        if (has(flag))
            samplers.emplace_back(name);

    const cProceduralVertexSource unlit_vertex(_graphics, templates, options.export_normals, options.export_normals,
                                               options.fog);
    // The main colour is the ambient texture if there is one, else the diffuse texture. The
    // normals texture is passed on just when normals are exported, as this program computes no
    // lighting that would need it.
    const cProceduralFragmentSource unlit_fragment(
        _graphics, templates, samplers, {has(CHANNEL_AMBIENT) ? "texAmb" : "texDiff", 0},
        channel_if(has(CHANNEL_PAINT), "texPaint"), channel_if(has(CHANNEL_NORMALS) && options.export_normals, "texNorm"),
        channel_if(has(CHANNEL_EMISSION), "texSi"), discard_transparent, emission.si_colors_location != nullptr,
        options, emission);
    // One vertex source serves the three light kinds, because the light flags go to the fragment
    // sources alone. Its second flag is set for a normals texture as well as for exported normals.
    const cProceduralVertexSource lit_vertex(_graphics, templates, true, options.export_normals || has(CHANNEL_NORMALS),
                                             options.fog);

    cBuild build(*_graphics.shaders);
    std::int32_t vertex[4], fragment[4], program[4];
    vertex[0] = build.vertex(unlit_vertex, "Could not compile procedural unlit vert shader");
    fragment[0] = build.fragment(unlit_fragment.text(), "Could not compile procedural unlit frag shader");
    // Compiled once and shared by three slots, so the handle is recorded a single time in the
    // build.
    vertex[1] = vertex[2] = vertex[3] = build.vertex(lit_vertex, "Could not compile procedural lit vert shader");
    for (int light = 0; light < 3; ++light) {
        // Light 0, 1 and 2 become slots 1, 2 and 3; light 2 has both flags set and gives the spot
        // light. The paint tint depends on the location pointer, not on the paint flag.
        const cProceduralFragmentSource lit_fragment(
            _graphics, templates, samplers, channel_if(has(CHANNEL_AMBIENT), "texAmb"), {"texDiff", 0},
            channel_if(has(CHANNEL_SPECULAR), "texSpec"), channel_if(has(CHANNEL_GLOSS), "texGloss"),
            channel_if(has(CHANNEL_PAINT), "texPaint"), channel_if(has(CHANNEL_NORMALS), "texNorm"),
            discard_transparent, paint_color_location != nullptr, options, light_flags[light][0], light_flags[light][1]);
        fragment[light + 1] = build.fragment(lit_fragment.text(), lit_fragment_failures[light]);
    }
    // The four links come before the test, so the exception names the lowest slot that failed, and
    // the destructor then deletes the programs that did link.
    for (int slot = 0; slot < 4; ++slot)
        program[slot] = build.link(vertex[slot], fragment[slot]);
    for (int slot = 0; slot < 4; ++slot)
        if (program[slot] == -1)
            throw std::runtime_error(link_failures[slot]);

    // Names just the textures that the unlit source was given; the units still come from the
    // shared list.
    build.bind(program[0], units_of(samplers, {has(CHANNEL_AMBIENT) ? "texAmb" : "texDiff", "texPaint", "texNorm", "texSi"}));
    build.report(program[0], "ivra_si_colors", emission.si_colors_location);
    for (int slot = 1; slot < 4; ++slot) {
        // texSi is missing here because the lit sources get no emission channel.
        build.bind(program[slot], units_of(samplers, {"texAmb", "texDiff", "texSpec", "texGloss", "texPaint", "texNorm"}));
        build.report(program[slot], "ivra_paint", paint_color_location);
    }

    build.keep();
    for (unsigned slot = 0; slot < 4; ++slot)
        _store(slot, program[slot], vertex[slot], fragment[slot]);
    _owns_programs = true;
    // Counts the textures of the whole set, including those that a single slot may not read.
    _sampler_count = static_cast<std::int32_t>(samplers.size());
}

void cShaderSet::build_composite_multitex(const CompositeLayout& layout, bool discard_transparent) {
    build_composite_multitex({}, layout, {}, nullptr, discard_transparent);
}

// Works like the basic build, but the samplers are numbered instead of named by purpose, and a
// channel may read one component of a texture it shares with others.
void cShaderSet::build_composite_multitex(const ProceduralOptions& options, const CompositeLayout& layout,
                                          const EmissionOptions& emission, std::int32_t* paint_color_location,
                                          bool discard_transparent) {
    if (!_begin_build())
        return;
    if (layout.diffuse.texture_index == -1)
        throw std::runtime_error("Cannot build composite shader without a DiffuseTexture");
    const cDovValue& templates = _template_document();

    // "tex0" up to the highest index used; channels may share a texture.
    const CompositeChannel* in_order[] = {&layout.diffuse, &layout.ambient, &layout.specular, &layout.gloss,
                                          &layout.paint,   &layout.normals, &layout.emission};
    // Keeps samplers[i] equal to "tex" followed by i, and fills gaps. With diffuse 0, specular 2
    // and gloss 2, the diffuse channel adds tex0, specular adds tex1 and tex2, and gloss adds
    // nothing. tex1 takes up a unit although no channel reads it.
    std::vector<std::string> samplers;
    for (const CompositeChannel* channel : in_order)
        while (channel->texture_index >= 0 && static_cast<std::int32_t>(samplers.size()) <= channel->texture_index)
            samplers.push_back("tex" + std::to_string(samplers.size()));
    const auto channel_of = [](const CompositeChannel& c) {
        return c.texture_index < 0 ? tChannel{} : tChannel{"tex" + std::to_string(c.texture_index), c.component};
    };

    const cProceduralVertexSource unlit_vertex(_graphics, templates, options.export_normals, options.export_normals,
                                               options.fog);
    const cProceduralFragmentSource unlit_fragment(
        _graphics, templates, samplers, channel_of(layout.ambient.texture_index >= 0 ? layout.ambient : layout.diffuse),
        channel_of(layout.paint), channel_of(layout.normals), channel_of(layout.emission), discard_transparent,
        emission.si_colors_location != nullptr, options, emission);
    const cProceduralVertexSource lit_vertex(_graphics, templates, true,
                                             options.export_normals || layout.normals.texture_index >= 0, options.fog);

    cBuild build(*_graphics.shaders);
    std::int32_t vertex[4], fragment[4], program[4];
    vertex[0] = build.vertex(unlit_vertex, "Could not compile procedural unlit vert shader");
    fragment[0] = build.fragment(unlit_fragment.text(), "Could not compile procedural unlit frag shader");
    vertex[1] = vertex[2] = vertex[3] = build.vertex(lit_vertex, "Could not compile procedural lit vert shader");
    for (int light = 0; light < 3; ++light) {
        const cProceduralFragmentSource lit_fragment(
            _graphics, templates, samplers, channel_of(layout.ambient), channel_of(layout.diffuse),
            channel_of(layout.specular), channel_of(layout.gloss), channel_of(layout.paint), channel_of(layout.normals),
            discard_transparent, paint_color_location != nullptr, options, light_flags[light][0], light_flags[light][1]);
        fragment[light + 1] = build.fragment(lit_fragment.text(), lit_fragment_failures[light]);
    }
    // Link results are not tested here: a program that failed to link is stored as -1.
    std::vector<std::pair<std::string, int>> units;
    // As name and position agree, a channel's texture_index is also its texture unit.
    for (std::size_t i = 0; i < samplers.size(); ++i)
        units.emplace_back(samplers[i], static_cast<int>(i));
    for (int slot = 0; slot < 4; ++slot)
        program[slot] = build.link(vertex[slot], fragment[slot]);
    for (int slot = 0; slot < 4; ++slot) {
        build.bind(program[slot], units);
        if (slot == 0)
            build.report(program[0], "ivra_si_colors", emission.si_colors_location);
        else
            build.report(program[slot], "ivra_paint", paint_color_location);
    }

    build.keep();
    for (unsigned slot = 0; slot < 4; ++slot)
        _store(slot, program[slot], vertex[slot], fragment[slot]);
    _owns_programs = true;
    _sampler_count = static_cast<std::int32_t>(samplers.size());
}

// The body must define main and its own extra uniforms, but must not declare texAmb, v_color, v_uv
// or finalColor again, because the text put in front of it does so.
void cShaderSet::_build_fixed(const std::string& fragment_body, const std::vector<std::string>& samplers) {
    if (!_begin_build())
        return;
    const bool new_version = cProceduralShaderSource::is_new_version(_graphics);
    // GLSL 1.30 takes stage inputs with "in" where older versions use "varying". The #version
    // directive has to come before other statements, so it opens the text. The std::string in the
    // middle is needed because two character pointers cannot be added.
    const std::string fragment_text = (new_version ? "#version 130\nin vec4 v_color; in vec2 v_uv;"
                                                   : "varying vec4 v_color; varying vec2 v_uv;") +
                                      std::string("vec4 finalColor = vec4(0.0,0.0,0.0,1.0);\n"
                                                  "uniform sampler2D texAmb;\n") +
                                      fragment_body;
    // The effects use neither normals nor fog, whatever the caller's other sets have.
    const cProceduralVertexSource vertex_text(_graphics, _template_document(), false, false, false);

    cBuild build(*_graphics.shaders);
    const std::int32_t vertex = build.vertex(vertex_text, "Could not compile procedural vert shader");
    const std::int32_t fragment = build.fragment(fragment_text, "Could not compile procedural frag shader");
    const std::int32_t program = build.link(vertex, fragment);
    if (program == -1)
        throw std::runtime_error(link_failures[0]);
    // Units follow the list passed in, so for the masked fade texAmb is 0 and texMask is 1.
    std::vector<std::pair<std::string, int>> units;
    for (std::size_t i = 0; i < samplers.size(); ++i)
        units.emplace_back(samplers[i], static_cast<int>(i));
    build.bind(program, units);

    build.keep();
    _store(0, program, vertex, fragment);
    _owns_programs = true;
    _sampler_count = static_cast<std::int32_t>(samplers.size());
}

// A pixel is drawn where the mask's red is at most fade. At fade 0.3 a mask value of 0.2 is drawn
// and 0.5 is discarded; at 1 the whole image shows. The build sets the samplers alone, so the
// caller has to supply fade.
void cShaderSet::build_masked_fade() {
    _build_fixed("uniform sampler2D texMask;\n"
                 "uniform float fade;\n"
                 "void main() { if( texture2D(texMask, v_uv).r > fade ) discard;"
                 " gl_FragData[0] = v_color * texture2D(texAmb, v_uv); }",
                 {"texAmb", "texMask"});
}

// The blue excess over the grey of the texture is replaced by the recolour colour.
void cShaderSet::build_recolor() {
    // For c = (0.2, 0.3, 0.8, 1) grey is 0.2 and blue is 0.6. Taking blue away leaves (0.2, 0.3,
    // 0.2), and a recolor of (1, 0, 0, 1) adds 0.6 red, giving (0.8, 0.3, 0.2). A grey pixel has
    // no excess and keeps its colour. Alpha is set last, because the sum has also added recolor's
    // alpha; it scales grey pixels too.
    _build_fixed("uniform vec4 recolor;\n"
                 "void main() { vec4 c = v_color * texture2D(texAmb, v_uv);"
                 " float grey = min(c.r, min(c.g, c.b));"
                 " float blue = max(c.b - grey, 0.0);"
                 " vec4 result = (c - vec4(0.0, 0.0, blue, 0.0)) + recolor * blue;"
                 " result.a = c.a * recolor.a;"
                 " gl_FragData[0] = result; }",
                 {"texAmb"});
}

}  // namespace Ivra
