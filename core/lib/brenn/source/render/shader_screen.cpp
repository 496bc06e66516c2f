// cShaderScreen: construction in its three forms, the needs of the render buffer, and the
// uniform setters over locations looked up once.
#include "render/shader_screen.h"

#include <stdexcept>
#include <vector>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// The varying v_uv must keep its name and type, because the generated fragment text declares the
// same one to receive it. The text has no version line and relies on the built-in matrices and
// attributes of old GLSL, so the caller's texture matrix 0 and model-view-projection matrix place
// the screen quad.
const char* const vertex_text =
    "      varying vec2 v_uv;      void main()      {         v_uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;"
    "         gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;      }";

// Black serves two ends here: as the first edge colour, and as the neutral colour balance, where
// adding zero changes nothing.
const cColor opaque_black(0.0f, 0.0f, 0.0f, 1.0f);

// Binds the program for a setter and unbinds it afterwards, whether the pass is on or not.
class cBound {
public:
    // Uniform writes go to the program in use, so a setter must construct this before its first
    // write.
    cBound(const cApiGraphics::Shaders& shaders, std::int32_t program) : _shaders(shaders) {
        _shaders.use_program(program);
    }
    // Handle -1 stands for no program. Running in the destructor means the early returns of the
    // setters unbind as well.
    ~cBound() { _shaders.use_program(-1); }
    cBound(const cBound&) = delete;
    cBound& operator=(const cBound&) = delete;

private:
    // Held by reference, so the shader service must outlive the setter call; each setter takes it
    // from the graphics object just before.
    const cApiGraphics::Shaders& _shaders;
};

}  // namespace

// The order matters: _finish checks and links the vertex shader made first, and uniform locations
// exist only once the program is linked.
cShaderScreen::cShaderScreen(const Settings& settings) : _settings(settings) {
    _create_vertex();
    _finish(format_code(_generate_fragment()));
    _look_up_uniforms();
}

// Apart from the five custom flags the settings keep their defaults, under which no built-in pass
// is on. The needs_ methods therefore answer exactly what the flags say, and no uniform lookup is
// made because the built-in setters return before they would use a location.
cShaderScreen::cShaderScreen(cApiGraphics& graphics, const std::string& fragment_text, bool depth, bool normal,
                             bool position, bool extra, bool noise)
    : _settings(&graphics, {}) {
    // The flags must be stored before the declarations below are chosen, since needs_depth and its
    // siblings read them from the settings.
    CustomOptions& custom = _settings.custom;
    custom.use_depth = depth;
    custom.use_normal = normal;
    custom.use_position = position;
    custom.use_extra = extra;
    custom.use_noise = noise;
    _create_vertex();
    // Each declaration goes in front of the text so far: the colour one ends up last.
    std::string text = "uniform sampler2D ivra_colortexture;\n" + format_code(fragment_text);
    // With depth and noise set, the text starts with the noise declaration, then depth, then
    // colour, then the caller's code. The names must match the sampler list in _finish, and the
    // caller's text should not declare them again.
    const std::pair<bool, const char*> declarations[] = {
        {needs_depth(), "uniform sampler2D ivra_depthtexture;\n"},
        {needs_normal(), "uniform sampler2D ivra_normaltexture;\n"},
        {needs_position(), "uniform sampler2D ivra_positiontexture;\n"},
        {needs_extra(), "uniform sampler2D ivra_extratexture;\n"},
        {needs_noise(), "uniform sampler2D ivra_noisetexture;\n"}};
    for (const auto& [needed, declaration] : declarations)
        if (needed)
            text = declaration + text;
    _finish(text);
}

// An adopted program is neither relinked nor given sampler units here. The vertex and fragment
// handles stay -1, so the destructor deletes the program alone, and the uniform locations stay -1
// because all built-in passes are off.
cShaderScreen::cShaderScreen(cApiGraphics& graphics, std::int32_t program, unsigned flags)
    : _settings(&graphics, {}), _program(program) {
    CustomOptions& custom = _settings.custom;
    // For example, flags of 17 are 16 + 1 and turn on noise and depth, leaving the other three
    // off.
    custom.use_depth = (flags & USE_DEPTH) != 0;
    custom.use_normal = (flags & USE_NORMAL) != 0;
    custom.use_position = (flags & USE_POSITION) != 0;
    custom.use_extra = (flags & USE_EXTRA) != 0;
    custom.use_noise = (flags & USE_NOISE) != 0;
}

// The graphics object is used once more here, so it must outlive this object. Each handle is
// tested against -1 because an adopted program comes without shaders of its own.
cShaderScreen::~cShaderScreen() {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    if (_program != -1)
        shaders.delete_program(_program);
    if (_fragment != -1)
        shaders.delete_shader(_fragment);
    if (_vertex != -1)
        shaders.delete_shader(_vertex);
}

// A failed compile leaves -1 in _vertex; it is not reported here but by the check in _finish.
void cShaderScreen::_create_vertex() { _vertex = _graphics().shaders->compile_vertex(vertex_text, -1); }

// Shared by the two constructors that compile text. _create_vertex must have run before, and the
// settings must be complete, because the needs_ methods decide which samplers get a unit.
void cShaderScreen::_finish(const std::string& fragment_text) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    _fragment_text = fragment_text;
    _fragment = shaders.compile_fragment(_fragment_text.c_str(), -1);
    // Both shaders are checked before linking, the vertex one first, so when both fail the message
    // names the vertex shader.
    if (_vertex == -1)
        throw std::runtime_error("Could not load vert shader");
    if (_fragment == -1)
        throw std::runtime_error("Could not load frag shader");
    _program = shaders.link(_vertex, _fragment, -1);
    // The sampler units below are written to the program in use, so it is bound first. It is still
    // bound when this method returns.
    shaders.use_program(_program);
    // The position in this list is the texture unit: colour 0, depth 1, normal 2, position 3,
    // extra 4, noise 5. Whoever binds the textures has to follow the same order, so an entry
    // cannot move on its own.
    const std::pair<bool, const char*> samplers[] = {
        {true, "ivra_colortexture"},         {needs_depth(), "ivra_depthtexture"},
        {needs_normal(), "ivra_normaltexture"}, {needs_position(), "ivra_positiontexture"},
        {needs_extra(), "ivra_extratexture"},   {needs_noise(), "ivra_noisetexture"}};
    // Skipped samplers leave a gap instead of moving the later ones up: with colour and noise
    // alone, the units are 0 and 5.
    for (int unit = 0; unit < 6; ++unit)
        if (samplers[unit].first)
            shaders.set_uniform_int(shaders.get_uniform_location(_program, samplers[unit].second), unit);
}

// Each condition mirrors the one under which _generate_fragment declares the uniforms, and the
// names must match that text letter for letter. In each block the locations are stored before the
// setter runs, because the setter writes through them. A new uniform needs its declaration, its
// lookup and its setter changed together.
void cShaderScreen::_look_up_uniforms() {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    const auto find = [&](const char* name) { return shaders.get_uniform_location(_program, name); };
    const Settings& s = _settings;
    tLocations& l = _locations;
    if (s.blur.cartesian_samples > 0) {
        l.cartesian_size = find("blur_cartesianSize");
        if (s.blur.depth_of_field) {
            l.dof_focus = find("blur_cartesianDOFFocus");
            l.dof_range = find("blur_cartesianDOFRange");
        }
        // Without depth of field, size 0 collapses the kernel, so all samples land on the pixel
        // itself until a real size is set.
        set_cartesian_blur(0, 0, 0);
    }
    if (s.bloom.bloom_samples > 0) {
        l.bloom_size = find("blur_bloomSize");
        l.bloom_scaling = find("blur_bloomScaling");
        l.bloom_quadratic = find("blur_bloomQuadraticFactor");
        l.bloom_threshold = find("blur_bloomThreshold");
        set_bloom(0, 0, 0, 0);
    }
    if (s.blur.radial) {
        l.radial_size = find("blur_radialSize");
        l.radial_bands = find("blur_radialBands");
        l.radial_band_width = find("blur_radialBandWidth");
        l.radial_band_magnitude = find("blur_radialBandMagnitude");
        set_radial_blur(0, 0, 0, 0);
    }
    if (s.distortion.fisheye) {
        l.fisheye_exponent = find("dist_fisheyeExponent");
        // Exponent 1 is neutral: an offset of 0.3 from the centre gives radius 0.6, and 0.6 / 2 is
        // 0.3 again.
        set_fisheye(1.0f);
    }
    if (s.edges.depth_edges) {
        l.edge_width = find("edge_depthWidth");
        l.edge_threshold = find("edge_threshold");
        l.edge_color = find("edge_color");
        set_depth_edges(1, 0.1f, 0.2f, opaque_black);
    }
    if (s.occlusion.is_enabled()) {
        // The generated text declares the bias only when has_bias holds, so otherwise the location
        // stays -1 and set_occlusion skips it too.
        if (s.occlusion.has_bias())
            l.occluder_bias = find("ssao_occluderBias");
        l.sample_radius = find("ssao_sampleRadiusAtApeture");
        l.attenuation = find("ssao_attenuation");
        // Constant 1 with linear 0 keeps the shader's attenuation divisor at 1; two zeros would
        // make it 0.
        set_occlusion(0, 1.0f, 0, 0);
    }
    if (s.color.color_grading) {
        l.brightness = find("color_brightness");
        l.contrast = find("color_contrast");
        l.invgamma = find("color_invgamma");
        // All ones are neutral: brightness adds 0, contrast scales by 1 and the gamma exponent is
        // 1.
        set_color(1, 1, 1);
    }
    if (s.color.color_balance) {
        l.balance_shadow = find("balance_shadow");
        l.balance_midtone = find("balance_midtone");
        l.balance_highlight = find("balance_highlight");
        set_color_balance(opaque_black, opaque_black, opaque_black);
    }
    if (s.custom.ext_float_count > 0) {
        l.ext_floats = find("ext_floats");
        set_ext_floats(nullptr);
    }
}

// True for a caller's flag or for a built-in pass that reads depth. Depth of field counts by
// itself, whatever the number of blur samples. _generate_fragment also relies on this answer to
// fill in the depth range, so a new pass that calls get_depth has to be added here.
bool cShaderScreen::needs_depth() const {
    const Settings& s = _settings;
    return s.custom.use_depth || s.edges.depth_edges || s.blur.depth_of_field || s.occlusion.is_enabled();
}

// Occlusion reads the normal of the shaded pixel as well as positions, which is why it also
// appears in needs_position.
bool cShaderScreen::needs_normal() const { return _settings.custom.use_normal || _settings.occlusion.is_enabled(); }

bool cShaderScreen::needs_position() const {
    return _settings.custom.use_position || _settings.occlusion.is_enabled();
}

bool cShaderScreen::needs_extra() const { return _settings.custom.use_extra; }

// A pass asks for noise only when it is on and its own noise option is set. Since occlusion_noise
// and bloom_noise default to true, turning on either pass brings in the texture, while cartesian
// blur has to ask for it.
bool cShaderScreen::needs_noise() const {
    const Settings& s = _settings;
    return s.custom.use_noise || (s.occlusion.is_enabled() && s.occlusion.occlusion_noise) ||
           (s.blur.cartesian_samples > 0 && s.blur.cartesian_noise) || (s.bloom.bloom_samples > 0 && s.bloom.bloom_noise);
}

// size is a radius in pixels. With depth of field it is the upper limit, reached once the depth
// differs from focus by range; the shader divides by range, so range must not be 0.
void cShaderScreen::set_cartesian_blur(float size, float focus, float range) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (_settings.blur.cartesian_samples <= 0)
        return;
    shaders.set_uniform_float(_locations.cartesian_size, size);
    if (_settings.blur.depth_of_field) {
        shaders.set_uniform_float(_locations.dof_focus, focus);
        shaders.set_uniform_float(_locations.dof_range, range);
    }
}

// The shader divides by 1 - threshold, so threshold has to stay below 1.
void cShaderScreen::set_bloom(float size, float scaling, float quadratic_factor, float threshold) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (_settings.bloom.bloom_samples <= 0)
        return;
    shaders.set_uniform_float(_locations.bloom_size, size);
    shaders.set_uniform_float(_locations.bloom_scaling, scaling);
    shaders.set_uniform_float(_locations.bloom_quadratic, quadratic_factor);
    shaders.set_uniform_float(_locations.bloom_threshold, threshold);
}

// size is the streak length in pixels at half a screen from the centre. A band_magnitude of 1
// gives the same strength at all angles, whatever the bands.
void cShaderScreen::set_radial_blur(int size, int bands, float band_width, float band_magnitude) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (!_settings.blur.radial)
        return;
    shaders.set_uniform_int(_locations.radial_size, size);
    shaders.set_uniform_int(_locations.radial_bands, bands);
    shaders.set_uniform_float(_locations.radial_band_width, band_width);
    shaders.set_uniform_float(_locations.radial_band_magnitude, band_magnitude);
}

// The edge of the unit circle stays put for any exponent. Above 1 the lookup moves towards the
// centre and magnifies it: with exponent 2, radius 0.5 reads from radius 0.25.
void cShaderScreen::set_fisheye(float exponent) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (_settings.distortion.fisheye)
        shaders.set_uniform_float(_locations.fisheye_exponent, exponent);
}

// Below the lower threshold there is no tint and above the upper one the full colour. In between
// it is linear: 0.15 between 0.1 and 0.2 mixes in half. The shader divides by the difference, so
// the two must not be equal.
void cShaderScreen::set_depth_edges(int width, float lower_threshold, float upper_threshold, const cColor& color) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (!_settings.edges.depth_edges)
        return;
    shaders.set_uniform_int(_locations.edge_width, width);
    shaders.set_uniform_vector(_locations.edge_threshold, cVector2D<double>(lower_threshold, upper_threshold));
    shaders.set_uniform_color(_locations.edge_color, color);
}

// The shader divides a sample's intensity by constant + linear * distance: with 1 and 0.5, a
// sample at distance 2 counts half. radius_at_aperture is in pixels and shrinks with depth.
// occluder_bias is ignored when darken and brighten are both set.
void cShaderScreen::set_occlusion(float radius_at_aperture, float constant_attenuation, float linear_attenuation,
                                  float occluder_bias) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (!_settings.occlusion.is_enabled())
        return;
    if (_settings.occlusion.has_bias())
        shaders.set_uniform_float(_locations.occluder_bias, occluder_bias);
    shaders.set_uniform_float(_locations.sample_radius, radius_at_aperture);
    shaders.set_uniform_vector(_locations.attenuation, cVector2D<double>(constant_attenuation, linear_attenuation));
}

void cShaderScreen::set_color(float brightness, float contrast, float gamma) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (!_settings.color.color_grading)
        return;
    // Callers give 1 as the neutral brightness but the shader adds its value, so 1.2 is sent as
    // 0.2.
    shaders.set_uniform_float(_locations.brightness, brightness - 1.0f);
    shaders.set_uniform_float(_locations.contrast, contrast);
    // The shader raises the colour to this power, so gamma 2 is sent as 0.5 and gamma must not be
    // 0.
    shaders.set_uniform_float(_locations.invgamma, 1.0f / gamma);
}

// The colours are added, weighted by how bright the pixel is; the shader does not read their
// alpha.
void cShaderScreen::set_color_balance(const cColor& shadow, const cColor& midtone, const cColor& highlight) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    if (!_settings.color.color_balance)
        return;
    shaders.set_uniform_color(_locations.balance_shadow, shadow);
    shaders.set_uniform_color(_locations.balance_midtone, midtone);
    shaders.set_uniform_color(_locations.balance_highlight, highlight);
}

// A non-null pointer must lead to at least ext_float_count floats, as that many are always
// written.
void cShaderScreen::set_ext_floats(const float* values) {
    const cApiGraphics::Shaders& shaders = *_graphics().shaders;
    cBound bound(shaders, _program);
    const int count = _settings.custom.ext_float_count;
    if (count <= 0)
        return;
    // Stays empty when the caller gives values, so memory is taken only for the null case.
    const std::vector<float> zeros(values ? 0 : static_cast<std::size_t>(count), 0.0f);
    // The count is passed in 16 bits, so ext_float_count has to stay within 65535.
    shaders.set_uniform_float_array(_locations.ext_floats, static_cast<std::uint16_t>(count),
                                    values ? values : zeros.data());
}

}  // namespace Ivra
