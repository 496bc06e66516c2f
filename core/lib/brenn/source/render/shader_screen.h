// cShaderScreen: a full-screen post-processing program a render buffer runs when it draws its
// framebuffer: generated from settings, made from a caller's fragment text, or around a program.
#pragma once

#include <cstdint>
#include <string>

#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {

class cApiGraphics;

// Owns the program and any shaders it compiled. The settings are fixed at construction because the
// generated text has them built in: another sample count or screen size needs a new object. Only
// the values passed to the set_ methods can change later.
class cShaderScreen {
public:
    struct ScreenOptions {
        // Written into the text as literals that turn pixel distances into texture coordinates, so
        // both sides must be nonzero when text is generated from settings.
        cVector2D<long long> screen_size{0, 0};
        // The depth bounds enter the generated text only when depth is needed, and are then used
        // to turn a stored depth into a distance. The shader divides by max_z - min_z, so the two
        // must differ.
        float min_z = 0;
        float max_z = 0;
    };
    struct ColorOptions {
        bool color_grading = false;
        bool color_balance = false;
    };
    struct BlurOptions {
        // Samples per kernel direction. The shader has four directions, so 3 means 12 texture
        // reads per pixel; 0 turns the blur off.
        int cartesian_samples = 0;
        // Scales the cartesian blur by depth, and affects the picture only when cartesian_samples
        // is above 0.
        bool depth_of_field = false;
        bool radial = false;
        bool cartesian_noise = false;
    };
    struct BloomOptions {
        int bloom_samples = 0;
        // Chooses how the threshold applies: to the mean of red, green and blue when set,
        // otherwise to each channel by itself.
        bool luminance = false;
        bool bloom_noise = true;
    };
    struct DistortionOptions {
        bool fisheye = false;
    };
    struct EdgeOptions {
        bool depth_edges = false;
    };
    struct OcclusionOptions {
        bool darken = false;
        bool brighten = false;
        // Counted per direction as well, so the default of 6 costs 24 position reads per pixel.
        int occlusion_samples = 6;
        bool occlusion_noise = true;
        // A zero sample count turns the pass off even with darken set, which also keeps the shader
        // from dividing by zero samples.
        bool is_enabled() const { return (darken || brighten) && occlusion_samples > 0; }
        // The occluder bias applies when exactly one of darken and brighten is set.
        bool has_bias() const { return darken != brighten; }
    };
    struct CustomOptions {
        // GLSL statements run before the colour is first read; %UV% in them becomes the texture
        // coordinate variable they may change.
        std::string uv_code;
        // GLSL statements run after the built-in passes; %COL% becomes the output colour.
        std::string color_code;
        // Length of the ext_floats array the custom code can read; at 0 the array is not declared.
        int ext_float_count = 0;
        bool use_depth = false;
        bool use_normal = false;
        bool use_position = false;
        bool use_noise = false;
        bool use_extra = false;
    };
    struct Settings {
        // The pointer is kept and not owned. It is dereferenced without a check, so it must be
        // non-null and outlive the cShaderScreen.
        Settings(cApiGraphics* graphics_service, const ScreenOptions& screen_options)
            : graphics(graphics_service), screen(screen_options) {}
        cApiGraphics* graphics;
        ScreenOptions screen;
        ColorOptions color;
        BlurOptions blur;
        BloomOptions bloom;
        DistortionOptions distortion;
        EdgeOptions edges;
        OcclusionOptions occlusion;
        CustomOptions custom;
    };

    // Flag word bits of the constructor around a program.
    enum : unsigned { USE_DEPTH = 1, USE_NORMAL = 2, USE_POSITION = 4, USE_EXTRA = 8, USE_NOISE = 16 };

    explicit cShaderScreen(const Settings& settings);
    cShaderScreen(cApiGraphics& graphics, const std::string& fragment_text, bool depth, bool normal, bool position,
                  bool extra, bool noise);
    // Takes ownership of the program.
    cShaderScreen(cApiGraphics& graphics, std::int32_t program, unsigned flags);
    virtual ~cShaderScreen();
    // A copy would hold the same handles, and both destructors would delete them.
    cShaderScreen(const cShaderScreen&) = delete;
    cShaderScreen& operator=(const cShaderScreen&) = delete;

    std::int32_t get_program() const { return _program; }
    const Settings& get_settings() const { return _settings; }
    // The fragment text as compiled; empty around an adopted program.
    const std::string& get_fragment_text() const { return _fragment_text; }

    // Which textures must be bound besides colour when the program runs, on the units set by
    // _finish.
    bool needs_depth() const;
    bool needs_normal() const;
    bool needs_position() const;
    bool needs_extra() const;
    bool needs_noise() const;

    // The setters write straight to the program and keep nothing here, so a value cannot be read
    // back. When the pass is off they write nothing but still unbind the current program.
    void set_cartesian_blur(float size, float focus, float range);
    void set_bloom(float size, float scaling, float quadratic_factor, float threshold);
    void set_radial_blur(int size, int bands, float band_width, float band_magnitude);
    void set_fisheye(float exponent);
    void set_depth_edges(int width, float lower_threshold, float upper_threshold, const cColor& color);
    void set_occlusion(float radius_at_aperture, float constant_attenuation, float linear_attenuation,
                       float occluder_bias);
    void set_color(float brightness, float contrast, float gamma);
    void set_color_balance(const cColor& shadow, const cColor& midtone, const cColor& highlight);
    // Null writes zeros.
    void set_ext_floats(const float* values);

private:
    // Uniform locations, looked up once.
    struct tLocations {
        // A location stays -1 when its pass is off; the setters test the settings, not the
        // location.
        std::int32_t cartesian_size = -1, dof_focus = -1, dof_range = -1;
        std::int32_t bloom_size = -1, bloom_scaling = -1, bloom_quadratic = -1, bloom_threshold = -1;
        std::int32_t radial_size = -1, radial_bands = -1, radial_band_width = -1, radial_band_magnitude = -1;
        std::int32_t fisheye_exponent = -1;
        std::int32_t edge_width = -1, edge_threshold = -1, edge_color = -1;
        std::int32_t occluder_bias = -1, sample_radius = -1, attenuation = -1;
        std::int32_t brightness = -1, contrast = -1, invgamma = -1;
        std::int32_t balance_shadow = -1, balance_midtone = -1, balance_highlight = -1;
        std::int32_t ext_floats = -1;
    };

    // Reads only _settings, so it can run before any handle exists.
    std::string _generate_fragment() const;
    void _create_vertex();
    // Creates the fragment shader, checks both, links and sets the sampler units.
    void _finish(const std::string& fragment_text);
    void _look_up_uniforms();
    const cApiGraphics& _graphics() const { return *_settings.graphics; }

    // A copy of the caller's settings, though the graphics pointer inside still refers to the
    // caller's object.
    Settings _settings;
    // For the three handles -1 means there is nothing to delete.
    std::int32_t _program = -1;
    std::int32_t _vertex = -1;
    std::int32_t _fragment = -1;
    tLocations _locations;
    std::string _fragment_text;
};

}  // namespace Ivra
