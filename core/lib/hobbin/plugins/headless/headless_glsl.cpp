// Real shader compiles for the headless graphics through a surfaceless EGL context (Mesa).
// The few EGL and GL declarations it needs are its own; every function is looked up at run time.
#include "headless_glsl.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>

namespace Ivra::headless {

namespace {

using tEglDisplay = void*;
using tEglConfig = void*;
using tEglContext = void*;
using tEglInt = std::int32_t;
using tGlUint = unsigned;
using tGlInt = int;

// These numbers go straight to the driver with no header to check them, so each must equal the
// value registered for EGL or OpenGL.
constexpr tEglInt egl_none = 0x3038;
constexpr tEglInt egl_renderable_type = 0x3040;
constexpr tEglInt egl_opengl_bit = 0x0008;
constexpr unsigned egl_opengl_api = 0x30A2;
constexpr tEglInt egl_platform_surfaceless_mesa = 0x31DD;
constexpr tEglInt egl_context_major_version = 0x3098;
constexpr tEglInt egl_context_opengl_profile_mask = 0x30FD;
constexpr tEglInt egl_context_opengl_compatibility_profile_bit = 0x0002;
constexpr unsigned gl_vertex_shader = 0x8B31;
constexpr unsigned gl_fragment_shader = 0x8B30;
constexpr unsigned gl_compile_status = 0x8B81;
constexpr unsigned gl_link_status = 0x8B82;
constexpr unsigned gl_shading_language_version = 0x8B8C;

// Each pointer type must match the real function's signature, because the lookups cast without any
// check. The pointers are usable only after glsl_start has returned true.
struct tApi {
    // Has to be found first: the display function and all the GL functions are looked up through
    // it.
    void* (*get_proc)(const char*);
    tEglDisplay (*get_platform_display)(tEglInt, void*, const tEglInt*);
    unsigned (*initialize)(tEglDisplay, tEglInt*, tEglInt*);
    unsigned (*bind_api)(unsigned);
    unsigned (*choose_config)(tEglDisplay, const tEglInt*, tEglConfig*, tEglInt, tEglInt*);
    tEglContext (*create_context)(tEglDisplay, tEglConfig, tEglContext, const tEglInt*);
    unsigned (*make_current)(tEglDisplay, void*, void*, tEglContext);
    unsigned (*destroy_context)(tEglDisplay, tEglContext);

    tGlUint (*create_shader)(unsigned);
    void (*shader_source)(tGlUint, int, const char* const*, const tGlInt*);
    void (*compile_shader)(tGlUint);
    void (*get_shader)(tGlUint, unsigned, tGlInt*);
    void (*get_shader_log)(tGlUint, int, int*, char*);
    tGlUint (*create_program)();
    void (*attach_shader)(tGlUint, tGlUint);
    void (*link_program)(tGlUint);
    void (*get_program)(tGlUint, unsigned, tGlInt*);
    void (*get_program_log)(tGlUint, int, int*, char*);
    void (*delete_shader)(tGlUint);
    void (*delete_program)(tGlUint);
    const unsigned char* (*get_string)(unsigned);
};

// A non-null context is the mark of a started state. The library and the display stay set after
// glsl_stop, so a later start reuses the open library.
struct tState {
    void* library = nullptr;
    tApi api{};
    tEglDisplay display = nullptr;
    tEglContext context = nullptr;
};

tState& state() {
    static tState s;
    return s;
}

template <class F>
bool find(F& slot, void* library, const char* name) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

// Works only once get_proc is filled in, since it asks EGL and not the library's symbol table.
template <class F>
bool find_gl(F& slot, const char* name) {
    slot = reinterpret_cast<F>(state().api.get_proc(name));
    return slot != nullptr;
}

// Returns false so that callers can record the reason and leave in one statement. The failure text
// may be null.
bool fail(std::string* failure, const char* what) {
    if (failure) *failure = what;
    return false;
}

}  // namespace

bool glsl_start(std::string* failure) {
    tState& s = state();
    // A repeated start succeeds at once and keeps the current context.
    if (s.context) return true;
    // Tests leave nothing behind in the user's cache folder.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // Kept open once opened: Mesa does not survive being unloaded.
    if (!s.library) s.library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!s.library) return fail(failure, "no libEGL.so.1");
    tApi& a = s.api;
    // These are core EGL functions, exported by the library itself, so dlsym finds them. The
    // platform call after them belongs to an extension and has to come from eglGetProcAddress.
    if (!find(a.get_proc, s.library, "eglGetProcAddress") || !find(a.initialize, s.library, "eglInitialize") ||
        !find(a.bind_api, s.library, "eglBindAPI") || !find(a.choose_config, s.library, "eglChooseConfig") ||
        !find(a.create_context, s.library, "eglCreateContext") ||
        !find(a.make_current, s.library, "eglMakeCurrent") ||
        !find(a.destroy_context, s.library, "eglDestroyContext"))
        return fail(failure, "libEGL lacks EGL 1.4");
    if (!find_gl(a.get_platform_display, "eglGetPlatformDisplayEXT"))
        return fail(failure, "no eglGetPlatformDisplayEXT");
    // The surfaceless platform needs no window system, so this also works on a machine without a
    // display server.
    s.display = a.get_platform_display(egl_platform_surfaceless_mesa, nullptr, nullptr);
    tEglInt major = 0, minor = 0;
    if (!s.display || !a.initialize(s.display, &major, &minor)) return fail(failure, "no surfaceless EGL display");
    // Must come before the context is created: EGL creates contexts for the bound API, and its
    // default is OpenGL ES.
    if (!a.bind_api(egl_opengl_api)) return fail(failure, "no desktop OpenGL in EGL");
    // EGL attribute lists are pairs of name and value closed by egl_none; without the end mark the
    // driver would read past the array.
    const tEglInt config_wanted[] = {egl_renderable_type, egl_opengl_bit, egl_none};
    tEglConfig config = nullptr;
    tEglInt configs = 0;
    // A missing config is not treated as a failure. The context is then requested with a null
    // config, which drivers with the extension named below accept.
    if (!a.choose_config(s.display, config_wanted, &config, 1, &configs) || configs < 1)
        config = nullptr;  // EGL_KHR_no_config_context
    const tEglInt context_wanted[] = {egl_context_major_version, 2, egl_context_opengl_profile_mask,
                                      egl_context_opengl_compatibility_profile_bit, egl_none};
    s.context = a.create_context(s.display, config, nullptr, context_wanted);
    if (!s.context) return fail(failure, "no compatibility context");
    // Both surfaces are null because nothing is drawn; compiling and linking need only a current
    // context.
    if (!a.make_current(s.display, nullptr, nullptr, s.context)) {
        a.destroy_context(s.display, s.context);
        // Clearing the context lets a later glsl_start try again instead of taking the state for
        // started.
        s.context = nullptr;
        return fail(failure, "no surfaceless context");
    }
    // The GL functions are looked up only now that a context is current.
    if (!find_gl(a.create_shader, "glCreateShader") || !find_gl(a.shader_source, "glShaderSource") ||
        !find_gl(a.compile_shader, "glCompileShader") || !find_gl(a.get_shader, "glGetShaderiv") ||
        !find_gl(a.get_shader_log, "glGetShaderInfoLog") || !find_gl(a.create_program, "glCreateProgram") ||
        !find_gl(a.attach_shader, "glAttachShader") || !find_gl(a.link_program, "glLinkProgram") ||
        !find_gl(a.get_program, "glGetProgramiv") || !find_gl(a.get_program_log, "glGetProgramInfoLog") ||
        !find_gl(a.delete_shader, "glDeleteShader") || !find_gl(a.delete_program, "glDeleteProgram") ||
        !find_gl(a.get_string, "glGetString")) {
        // Takes the context down again, so a failed start leaves the same state as one that was
        // never made.
        glsl_stop();
        return fail(failure, "no GL 2.0 entry points");
    }
    return true;
}

void glsl_stop() {
    tState& s = state();
    if (!s.context) return;
    // The context is released from the thread first, because EGL puts off destroying a context for
    // as long as it is current.
    s.api.make_current(s.display, nullptr, nullptr, nullptr);
    s.api.destroy_context(s.display, s.context);
    s.context = nullptr;
}

std::string glsl_version() {
    // Without a context get_string may not be filled in yet, so it is not called. Both that case
    // and a null answer from GL give an empty text.
    const unsigned char* text = state().context ? state().api.get_string(gl_shading_language_version) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Needs a successful glsl_start, since the pointers are used without a check. Returns a shader the
// caller must delete, or 0 with the compiler's log.
unsigned glsl_compile(bool vertex, const char* text, std::string* log) {
    const tApi& a = state().api;
    const tGlUint shader = a.create_shader(vertex ? gl_vertex_shader : gl_fragment_shader);
    // A null length array tells GL that the text ends at its zero byte.
    a.shader_source(shader, 1, &text, nullptr);
    a.compile_shader(shader);
    tGlInt compiled = 0;
    a.get_shader(shader, gl_compile_status, &compiled);
    if (compiled) return shader;
    // A longer log is cut to 4095 characters and a terminator. The zero fill leaves an empty text
    // if GL writes nothing.
    char buffer[4096] = {};
    a.get_shader_log(shader, sizeof buffer, nullptr, buffer);
    if (log) *log = buffer;
    // The failed shader is removed here, so a caller that receives 0 has nothing to clean up.
    a.delete_shader(shader);
    return 0;
}

// The shaders remain the caller's, whether or not the link succeeds. GL allows them to be deleted
// after a successful link: they are then only marked, and go away with the program.
unsigned glsl_link(unsigned vertex, unsigned fragment, std::string* log) {
    const tApi& a = state().api;
    const tGlUint program = a.create_program();
    a.attach_shader(program, vertex);
    a.attach_shader(program, fragment);
    a.link_program(program);
    tGlInt linked = 0;
    a.get_program(program, gl_link_status, &linked);
    if (linked) return program;
    char buffer[4096] = {};
    a.get_program_log(program, sizeof buffer, nullptr, buffer);
    if (log) *log = buffer;
    // Deleting the program detaches both shaders but does not delete them.
    a.delete_program(program);
    return 0;
}

void glsl_delete_shader(unsigned shader) {
    // Does nothing for 0, the result of a failed compile, or once glsl_stop has destroyed the
    // context, so cleanup code need not check either.
    if (state().context && shader) state().api.delete_shader(shader);
}

void glsl_delete_program(unsigned program) {
    if (state().context && program) state().api.delete_program(program);
}

}  // namespace Ivra::headless
