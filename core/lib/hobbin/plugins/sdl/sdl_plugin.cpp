// The sdl plug-in's entry points: library "sdl", no prerequisites; implements Graphics and
// Input when a window with an OpenGL (2.1 or later, compatibility profile) context opened at
// load, so that another library (headless) supplies them on a machine without a display.
#include <glog/logging.h>

#include <cstdlib>
#include <cstring>

#include "sdl.h"

namespace Ivra::sdl {

namespace {

bool video_open = false;
// SDL's video stays initialised for the life of the process, as the library stays loaded: the
// system libraries it brings in (X11, D-Bus, the GL driver) keep allocations that quitting
// would orphan, and a new window then opens at once.
bool video_initialised = false;

bool make_context(cSdlGraphics& g) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    g.window = SDL_CreateWindow("ivraquen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, g.width, g.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!g.window) {
        LOG(WARNING) << "sdl: could not open a window: " << SDL_GetError();
        return false;
    }
    g.context = SDL_GL_CreateContext(g.window);
    if (!g.context) {
        LOG(WARNING) << "sdl: could not make an OpenGL context: " << SDL_GetError();
        return false;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21) {
        LOG(WARNING) << "sdl: OpenGL 2.1 or later is needed, the driver gives " << (version ? version : "none");
        return false;
    }
    g.main_thread = std::this_thread::get_id();
    return true;
}

// Without an X or Wayland display (and no driver asked for by SDL_VIDEODRIVER) SDL video is
// not tried at all: its failed start prints the system libraries' complaints and leaves their
// allocations behind.
bool may_have_display() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

bool open_window() {
    if (video_open) return true;
    if (!video_initialised && !may_have_display()) {
        LOG(INFO) << "sdl: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    if (!video_initialised && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        LOG(INFO) << "sdl: no display: " << SDL_GetError();
        return false;
    }
    video_initialised = true;
    graphics() = cSdlGraphics();
    if (!make_context(graphics())) {
        video_open = true;
        close_window();
        return false;
    }
    video_open = true;
    return true;
}

void close_window() {
    if (!video_open) return;
    cSdlGraphics& g = graphics();
    if (g.context) {
        reset_resources();
        SDL_GL_DeleteContext(g.context);
    }
    if (g.window) SDL_DestroyWindow(g.window);
    g.context = nullptr;
    g.window = nullptr;
    video_open = false;
}

bool has_window() { return video_open && graphics().context != nullptr; }

}  // namespace Ivra::sdl

using namespace Ivra;

extern "C" {

__attribute__((visibility("default"))) void initialize() { sdl::open_window(); }

__attribute__((visibility("default"))) void shutdown() { sdl::close_window(); }

__attribute__((visibility("default"))) const char* get_library_name() { return "sdl"; }

__attribute__((visibility("default"))) bool get_library_implements_tag(const char* tag) {
    return (std::strcmp(tag, "Graphics") == 0 || std::strcmp(tag, "Input") == 0) && sdl::has_window();
}

__attribute__((visibility("default"))) void get_library_prereqs(std::vector<std::string>*) {}

__attribute__((visibility("default"))) void connect_graphics_interface(void** table) { sdl::connect_graphics(table); }

__attribute__((visibility("default"))) void connect_input_interface(void** table) { sdl::connect_input(table); }

}  // extern "C"
