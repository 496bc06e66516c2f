// The sdl plug-in's shared state: the window and its OpenGL context, the matrices, the 2D
// batch, the id tables and the main-thread work queue. Files: sdl_plugin.cpp (entry points,
// window), sdl_graphics.cpp (lifecycle, frame, views, state), sdl_transform.cpp (matrix
// stack), sdl_textures.cpp (images, textures, the queue), sdl_shaders.cpp, sdl_buffers.cpp
// (caches, vertex buffers, display lists, render buffers), sdl_drawing.cpp (2D and 3D
// drawing), sdl_input.cpp.
#pragma once

#include <SDL2/SDL.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "abi/hobbin_abi.h"
#include "classes/color.h"

namespace Ivra::sdl {

// Where the caches put their tangents, bound to "ivra_tangent" before every link.
inline constexpr GLuint tangent_location = 6;

// A 4x4 matrix in OpenGL's column-major order.
struct cMatrix4 {
    double m[16];

    static cMatrix4 identity();
    static cMatrix4 translation(double x, double y, double z);
    static cMatrix4 scaling(double x, double y, double z);
    // Rows of a 3x3 matrix (row-major, as cMatrix3D holds it).
    static cMatrix4 from_rows(const double rows[9]);
    static cMatrix4 ortho(double left, double right, double bottom, double top);
    static cMatrix4 perspective(double fov_degrees, double aspect, double near_plane, double far_plane);
    cMatrix4 operator*(const cMatrix4& b) const;
    // False when the matrix has no inverse.
    bool invert(cMatrix4& out) const;
};

// Ids handed out by the plug-in: never reused, so a freed id stays unknown.
template <class T>
struct cIds {
    std::map<int, T> live;
    int next = 1;

    T* find(int id) {
        const auto found = live.find(id);
        return found == live.end() ? nullptr : &found->second;
    }
    int add(const T& value) {
        live.emplace(next, value);
        return next++;
    }
};

struct cTexture {
    GLuint name = 0;
    int width = 0;
    int height = 0;
};

// One vertex of the 2D batch: position, texture coordinates, colour.
struct cBatchVertex {
    float x, y, u, v, r, g, b, a;
};

struct cView {
    double left = 0, top = 0, width = 0, height = 0;
};

struct cSdlGraphics {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::thread::id main_thread;
    int width = 1024;
    int height = 768;
    bool fullscreen = false;  // as the setting asks; the window answers what it is
    bool load_switch = false;
    bool shaders = false;
    bool render_buffers = false;
    std::string shading_version;
    std::string screenshot;  // the PNG path of the last frame, or empty
    cColor base_color{0, 0, 0, 1};
    cView view;
    int target_width = 1024;  // of the window, or of the bound render buffer
    int target_height = 768;
    double near_plane = 0.25;
    double far_plane = 1000;
    std::vector<cMatrix4> modelview{cMatrix4::identity()};
    cMatrix4 projection = cMatrix4::identity();
    struct cSaved {
        std::vector<cMatrix4> modelview;
        cMatrix4 projection;
        cView view;
    };
    std::vector<cSaved> states;
    GLuint white = 0;       // a 1x1 white texture: what "no texture" draws with
    int bound_texture = 0;  // the id on unit 0
    int draw_calls = 0;     // in the frame being drawn
    int frame_draw_calls = 0;
    std::vector<cBatchVertex> batch;
    int bound_render_buffer = -1;
    // The targets and views the scene colour has cleared this frame, and to what: a scene sets
    // the same colour for every camera pass, and only the first of a view may clear what the
    // others drew; another colour is a new background and clears again.
    struct cSceneClear {
        int buffer;
        cView view;
        cColor colour;
    };
    std::vector<cSceneClear> scene_cleared;
};

cSdlGraphics& graphics();
bool on_main_thread();

// The 2D batch: quads of unit 0's texture, drawn in one call when anything else happens.
void flush_batch();
void count_draw();
// The current top of the modelview stack and the projection, loaded into OpenGL.
void load_matrices();
// The viewport and scissor of a view, in the current target's pixels.
void apply_view(const cView& view);
void set_2d_projection();

// Textures: the GL name of an id, 0 for none (after running the work queued from other threads).
GLuint texture_name(int id);
void run_queued_work();
void bind_texture_name(GLuint name, int unit);
// Each frees what its file made; reset_resources all of it (before the context goes).
void reset_textures();
void reset_shaders();
// The program use_program bound last (0: the fixed-function pipeline), kept so that no draw asks GL.
GLuint bound_program();
void reset_buffers();
void reset_resources();
// The screenshot setting: the handler of requests, each presented frame kept, the last written.
void start_screenshots();
void capture_screenshot();
void finish_screenshots();

void connect_graphics_state(void** table);
void connect_transform(void** table);
void connect_textures(void** table);
void connect_shaders(void** table);
void connect_buffers(void** table);
void connect_drawing(void** table);
void connect_graphics(void** table);
void connect_input(void** table);

// The window: opened hidden when the plug-in loads, so that a machine without a display or an
// OpenGL driver leaves Graphics and Input to another library.
bool open_window();
void close_window();
bool has_window();

}  // namespace Ivra::sdl
