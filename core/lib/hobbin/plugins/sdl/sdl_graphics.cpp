// The sdl plug-in's graphics: the lifecycle, the frame, the screen, the fixed-function state
// (material, lights, fog, lighting, depth test, blending) and the views.
//
// Settings: "resolution" < width height >, "fullscreen", and "screenshot" (a PNG path that
// receives the last presented frame when graphics shuts down, and the next one on SIGUSR1).
// Entry 15 writes the number of draw calls of the frame it presented into the state it is handed.
#include <glog/logging.h>

#include <algorithm>
#include <exception>

#include "classes/light.h"
#include "classes/material.h"
#include "classes/matrix.h"
#include "dov_value.h"
#include "plugin_image.h"
#include "sdl.h"

namespace Ivra::sdl {

cSdlGraphics& graphics() {
    static cSdlGraphics state;
    return state;
}

bool on_main_thread() { return std::this_thread::get_id() == graphics().main_thread; }

void count_draw() { ++graphics().draw_calls; }

void reset_resources() {
    flush_batch();
    reset_buffers();
    reset_shaders();
    reset_textures();
    cSdlGraphics& g = graphics();
    if (g.white) glDeleteTextures(1, &g.white);
    g.white = 0;
}

// The view's rectangle with y up, as OpenGL counts it; a zero view is the whole target.
void apply_view(const cView& view) {
    cSdlGraphics& g = graphics();
    g.view = view;
    if (view.width <= 0 || view.height <= 0)
        g.view = {0, 0, static_cast<double>(g.target_width), static_cast<double>(g.target_height)};
    const int x = static_cast<int>(g.view.left);
    const int y = g.target_height - static_cast<int>(g.view.top) - static_cast<int>(g.view.height);
    glViewport(x, y, static_cast<int>(g.view.width), static_cast<int>(g.view.height));
    glScissor(x, y, static_cast<int>(g.view.width), static_cast<int>(g.view.height));
}

// Shader programs read the fog range whether fog is on or not: off, the range is moved so far
// away that their fog factor is 1 and they show the colour as drawn, as the fixed pipeline does.
void disable_fog() {
    glDisable(GL_FOG);
    glFogf(GL_FOG_START, 0);
    glFogf(GL_FOG_END, 1e30f);
}

// The window in pixels, y down, whatever the view: a smaller view shows it scaled, which
// the clipped-view transform undoes.
void set_2d_projection() {
    cSdlGraphics& g = graphics();
    g.projection = cMatrix4::ortho(0, g.width, g.height, 0);
    if (g.modelview.size() == 1) g.modelview[0] = cMatrix4::identity();
    disable_fog();
    load_matrices();
}

namespace {

using cTable = cGraphicsTable;

int side(const cDovValue& list, std::size_t index, int fallback) {
    const std::vector<cDovValue> values = list.is_aggregate() ? list.values() : std::vector<cDovValue>{};
    return index < values.size() && values[index].is_numeric() ? values[index].to_int() : fallback;
}

void configure(const cDovValue& settings) {
    cSdlGraphics& g = graphics();
    if (!settings.is_aggregate()) return;
    const cDovValue resolution = settings.get("resolution", cDovValue());
    g.width = std::max(1, side(resolution, 0, g.width));
    g.height = std::max(1, side(resolution, 1, g.height));
    g.fullscreen = settings.get<bool>("fullscreen", false);
    g.screenshot = settings.get<std::string>("screenshot", "");
}

void set_defaults() {
    cSdlGraphics& g = graphics();
    const char* language = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    g.shading_version = language ? language : "";
    g.shaders = !g.shading_version.empty();
    g.render_buffers = SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object") || g.shading_version >= "1.30";
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_NORMALIZE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    g.batch.reserve(4 * 4096);
    apply_view({});
    set_2d_projection();
}

// ---- Lifecycle, frame and screen ----

// Fullscreen covers the desktop at its own mode; a window keeps the resolution. A second
// initialisation without the setting leaves fullscreen again.
void apply_fullscreen() {
    cSdlGraphics& g = graphics();
    if (!g.fullscreen && SDL_SetWindowFullscreen(g.window, 0) != 0)
        LOG(ERROR) << "sdl: could not leave fullscreen: " << SDL_GetError();
    SDL_SetWindowSize(g.window, g.width, g.height);
    // The window was made centred at its first size: centred again at this one.
    if (!g.fullscreen) SDL_SetWindowPosition(g.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    if (g.fullscreen && SDL_SetWindowFullscreen(g.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        LOG(ERROR) << "sdl: could not go fullscreen: " << SDL_GetError();
}

bool initialize(const cDovValue* settings) {
    cSdlGraphics& g = graphics();
    if (!g.window || !on_main_thread()) return false;
    try {
        if (settings) {
            configure(*settings);
            plugin_image::configure_image_limits(*settings);
        }
    } catch (const std::exception& failure) {
        LOG(ERROR) << "sdl: a graphics setting could not be read: " << failure.what();
    }
    apply_fullscreen();
    SDL_ShowWindow(g.window);
    SDL_GL_GetDrawableSize(g.window, &g.width, &g.height);
    g.target_width = g.width;
    g.target_height = g.height;
    SDL_GL_SetSwapInterval(0);
    set_defaults();
    start_screenshots();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void shutdown() {
    finish_screenshots();
    reset_resources();
}

// Presents the frame, then starts the next one cleared to the base colour.
void update(float, std::int32_t* state) {
    cSdlGraphics& g = graphics();
    run_queued_work();
    flush_batch();
    if (g.bound_render_buffer != -1) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    g.bound_render_buffer = -1;
    capture_screenshot();
    SDL_GL_SwapWindow(g.window);
    g.frame_draw_calls = g.draw_calls;
    g.draw_calls = 0;
    if (state) *state = g.frame_draw_calls;
    SDL_GL_GetDrawableSize(g.window, &g.width, &g.height);
    g.target_width = g.width;
    g.target_height = g.height;
    apply_view({});
    glDisable(GL_SCISSOR_TEST);
    glClearColor(g.base_color.r, g.base_color.g, g.base_color.b, g.base_color.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    g.modelview.assign(1, cMatrix4::identity());
    g.states.clear();
    g.scene_cleared.clear();
    set_2d_projection();
}

// What the window is, which a refused fullscreen leaves windowed.
bool is_fullscreen() {
    SDL_Window* window = graphics().window;
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}
std::int32_t get_width() { return graphics().width; }
std::int32_t get_height() { return graphics().height; }
bool supports_shaders() { return graphics().shaders; }
bool supports_vertex_buffers() { return true; }
bool supports_display_lists() { return true; }
bool supports_render_buffers() { return graphics().render_buffers; }
bool get_load_switch() { return graphics().load_switch; }
void set_load_switch(bool on) { graphics().load_switch = on; }
void get_extent(long long* x, long long* y) {
    if (x) *x = graphics().width;
    if (y) *y = graphics().height;
}
void get_shading_version(std::string* out) {
    if (out) *out = graphics().shading_version;
}

// ---- Drawing state ----

// Clears the current view to the colour once a frame per target and view, and again only for
// another colour: the opaque pass comes after the backdrop and before the translucent one, and
// neither may wipe it.
void set_scene_color(const cColor* c) {
    if (!c) return;
    flush_batch();
    cSdlGraphics& g = graphics();
    glClearColor(c->r, c->g, c->b, c->a);
    const auto here = [&g](const cSdlGraphics::cSceneClear& e) {
        return e.buffer == g.bound_render_buffer && e.view.left == g.view.left && e.view.top == g.view.top &&
               e.view.width == g.view.width && e.view.height == g.view.height;
    };
    const auto found = std::find_if(g.scene_cleared.begin(), g.scene_cleared.end(), here);
    const auto same_colour = [&] {
        const cColor& e = found->colour;
        return e.r == c->r && e.g == c->g && e.b == c->b && e.a == c->a;
    };
    if (found != g.scene_cleared.end()) {
        if (same_colour()) return;
        found->colour = *c;
    } else {
        g.scene_cleared.push_back({g.bound_render_buffer, g.view, *c});
    }
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
void set_base_color(const cColor* c) {
    if (c) graphics().base_color = *c;
}
void set_fog(const cColor* c, float density, float start, float end) {
    flush_batch();
    if (c) {
        const float colour[4] = {c->r, c->g, c->b, c->a};
        glFogfv(GL_FOG_COLOR, colour);
    }
    glFogf(GL_FOG_DENSITY, density);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glEnable(GL_FOG);
}

void put(GLenum face_or_light, GLenum name, const cColor& c, bool light, float factor = 1) {
    const float v[4] = {c.r * factor, c.g * factor, c.b * factor, c.a};
    if (light)
        glLightfv(face_or_light, name, v);
    else
        glMaterialfv(face_or_light, name, v);
}
void set_material(const cMaterial* m) {
    if (!m) return;
    flush_batch();
    put(GL_FRONT_AND_BACK, GL_AMBIENT, m->get_ambient(), false);
    put(GL_FRONT_AND_BACK, GL_DIFFUSE, m->get_diffuse(), false);
    put(GL_FRONT_AND_BACK, GL_SPECULAR, m->get_specular(), false);
    put(GL_FRONT_AND_BACK, GL_EMISSION, m->get_emission(), false);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m->get_shininess(), 0.0f, 128.0f));
}
// Positions and directions are the scene's, placed by the camera of set_view_3d (the bottom of
// the modelview stack), not by the transform a draw has pushed: renderers set their lights inside
// each draw's transform, and through it the lights would turn with every object.
// A light without attenuation and cone is directional: the generated directional program reads
// its position as the direction the light travels, unscaled. It goes to OpenGL as a unit
// direction (w 0), so that its length does not scale the light, and turned round when no
// program is bound: OpenGL's own pipeline takes that vector as the way towards the light, and
// must light the same faces as the programs. Every other light goes as its position (w 1), its
// direction as the spot direction.
void set_light(std::int32_t index, const cLight* l) {
    if (!l || index < 0 || index > 7) return;
    flush_batch();
    const GLenum light = GL_LIGHT0 + index;
    if (!l->get_enabled()) return glDisable(light);
    put(light, GL_AMBIENT, l->get_ambient(), true, l->get_intensity());
    put(light, GL_DIFFUSE, l->get_diffuse(), true, l->get_intensity());
    put(light, GL_SPECULAR, l->get_specular(), true, l->get_intensity());
    const bool directional = !l->is_spotlight() && l->get_const_attenuation() == 0 &&
                             l->get_linear_attenuation() == 0 && l->get_quadratic_attenuation() == 0;
    cVector3D<double> p = l->get_position();
    if (directional) {
        p = bound_program() != 0 ? p.normalized() : -p.normalized();
    }
    const cVector3D<double>& d = l->get_direction();
    const float position[4] = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                               directional ? 0.0f : 1.0f};
    const float direction[3] = {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
    cSdlGraphics& g = graphics();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(g.modelview.front().m);
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_SPOT_DIRECTION, direction);
    glLoadMatrixd(g.modelview.back().m);
    const float cutoff = l->get_spot_cutoff();
    glLightf(light, GL_SPOT_CUTOFF, cutoff >= 0 && cutoff <= 90 ? cutoff : 180);
    glLightf(light, GL_SPOT_EXPONENT, std::clamp(l->get_spot_exponent(), 0.0f, 128.0f));
    glLightf(light, GL_CONSTANT_ATTENUATION, l->get_const_attenuation());
    glLightf(light, GL_LINEAR_ATTENUATION, l->get_linear_attenuation());
    glLightf(light, GL_QUADRATIC_ATTENUATION, l->get_quadratic_attenuation());
    glEnable(light);
}
// 1 None, 2 Mix, 3 Additive, 4 Subtractive.
void set_blend_mode(std::uint16_t mode) {
    flush_batch();
    glBlendEquation(mode == 4 ? GL_FUNC_REVERSE_SUBTRACT : GL_FUNC_ADD);
    // 1 (None) keeps the textures' own transparency, as 2 (Mix) does: scenes set 1 for every
    // camera pass, 2D ones included, and their text and sprites must not turn into solid boxes.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, mode == 3 || mode == 4 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}
void set_line_width(double width) {
    flush_batch();
    glLineWidth(static_cast<float>(std::max(width, 1.0)));
}
void set_lighting(bool on) {
    flush_batch();
    on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
}
void set_depth_test(bool on) {
    flush_batch();
    on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}
// The near and far planes of the next perspective view.
void set_depth_range(double near_plane, double far_plane) {
    graphics().near_plane = near_plane;
    graphics().far_plane = far_plane;
}
void get_range_pair(double* a, double* b) {
    if (a) *a = graphics().near_plane;
    if (b) *b = graphics().far_plane;
}

// ---- Views ----

void get_view(double* left, double* top, double* width, double* height) {
    const cView& v = graphics().view;
    if (left) *left = v.left;
    if (top) *top = v.top;
    if (width) *width = v.width;
    if (height) *height = v.height;
}
void set_view(double left, double top, double width, double height) {
    flush_batch();
    apply_view({left, top, width, height});
    set_2d_projection();
}
void set_view_2d(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    set_view(x, y, width, height);
}
// The camera looks down its orientation's negative third column; the modelview starts anew
// from the camera's inverse.
void set_view_3d(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, double fov,
                 const cVector3D<double>* position, const cMatrix3D* orientation) {
    flush_batch();
    cSdlGraphics& g = graphics();
    apply_view({static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
                static_cast<double>(height)});
    const double aspect = g.view.height > 0 ? g.view.width / g.view.height : 1;
    g.projection = cMatrix4::perspective(fov > 0 ? fov : 45, aspect, g.near_plane, g.far_plane);
    double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (orientation)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) rows[row * 3 + column] = orientation->get_element(column * 3 + row);
    cMatrix4 camera = cMatrix4::from_rows(rows);
    if (position) camera = camera * cMatrix4::translation(-position->x, -position->y, -position->z);
    g.modelview.assign(1, camera);
    load_matrices();
}

}  // namespace

void connect_graphics_state(void** table) {
    IVRA_GRAPHICS_STATE_ENTRIES(IVRA_SET_ENTRY)
    set_entry<cTable, cTable::set_pass_switch>(table, &set_depth_test);
}

void connect_graphics(void** table) {
    connect_graphics_state(table);
    connect_transform(table);
    connect_textures(table);
    connect_shaders(table);
    connect_buffers(table);
    connect_drawing(table);
}

}  // namespace Ivra::sdl
