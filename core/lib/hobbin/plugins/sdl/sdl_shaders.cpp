// The sdl plug-in's shaders and programs. A text that does not compile or link gives -1 and
// logs the compiler's words; ids the plug-in did not issue, or freed, are ignored. The
// tangent attribute "ivra_tangent" is bound to one location before every link.
#include <glog/logging.h>

#include <fstream>
#include <iterator>

#include "sdl.h"

namespace Ivra::sdl {

namespace {

using cTable = cGraphicsTable;

cIds<GLuint>& shaders() {
    static cIds<GLuint> table;
    return table;
}
cIds<GLuint>& programs() {
    static cIds<GLuint> table;
    return table;
}

std::string info_log(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.c_str();
}

// A previous shader that is live is replaced under its id.
std::int32_t compile(GLenum kind, const char* text, std::int32_t previous) {
    if (!on_main_thread() || !text || !*text) return -1;
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        LOG(ERROR) << "sdl: the " << (kind == GL_VERTEX_SHADER ? "vertex" : "fragment")
                   << " shader did not compile:\n" << info_log(shader, false);
        glDeleteShader(shader);
        return -1;
    }
    if (GLuint* old = shaders().find(previous)) {
        glDeleteShader(*old);
        *old = shader;
        return previous;
    }
    return shaders().add(shader);
}

std::int32_t load(GLenum kind, const char* path, std::int32_t previous) {
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) {
        LOG(ERROR) << "sdl: no shader file " << (path ? path : "");
        return -1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return compile(kind, text.c_str(), previous);
}

std::int32_t load_vertex_shader(const char* path, std::int32_t previous) { return load(GL_VERTEX_SHADER, path, previous); }
std::int32_t load_fragment_shader(const char* path, std::int32_t previous) {
    return load(GL_FRAGMENT_SHADER, path, previous);
}
std::int32_t compile_vertex_shader(const char* text, std::int32_t previous) {
    return compile(GL_VERTEX_SHADER, text, previous);
}
std::int32_t compile_fragment_shader(const char* text, std::int32_t previous) {
    return compile(GL_FRAGMENT_SHADER, text, previous);
}

std::int32_t link_program(std::int32_t vertex, std::int32_t fragment, std::int32_t previous) {
    if (!on_main_thread()) return -1;
    const GLuint* v = shaders().find(vertex);
    const GLuint* f = shaders().find(fragment);
    if (!v || !f) return -1;
    const GLuint program = glCreateProgram();
    glAttachShader(program, *v);
    glAttachShader(program, *f);
    glBindAttribLocation(program, tangent_location, "ivra_tangent");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        LOG(ERROR) << "sdl: the program did not link:\n" << info_log(program, true);
        glDeleteProgram(program);
        return -1;
    }
    if (GLuint* old = programs().find(previous)) {
        glDeleteProgram(*old);
        *old = program;
        return previous;
    }
    return programs().add(program);
}

std::int32_t get_uniform_location(std::int32_t program, const char* name) {
    const GLuint* p = programs().find(program);
    return p && name ? glGetUniformLocation(*p, name) : -1;
}
// An unknown id (-1 included) goes back to the fixed-function pipeline.
void use_program(std::int32_t program) {
    flush_batch();
    const GLuint* p = programs().find(program);
    glUseProgram(p ? *p : 0);
}
void delete_shader(std::int32_t shader) {
    if (const GLuint* s = shaders().find(shader)) {
        glDeleteShader(*s);
        shaders().live.erase(shader);
    }
}
void delete_program(std::int32_t program) {
    if (const GLuint* p = programs().find(program)) {
        flush_batch();
        glDeleteProgram(*p);
        programs().live.erase(program);
    }
}

// Uniforms of the program in use; location -1 is ignored by OpenGL itself.
void set_uniform_float(std::int32_t location, float value) {
    flush_batch();
    glUniform1f(location, value);
}
void set_uniform_vector(std::int32_t location, const cVector2D<double>* value) {
    flush_batch();
    if (value) glUniform2f(location, static_cast<float>(value->x), static_cast<float>(value->y));
}
void set_uniform_color(std::int32_t location, const cColor* value) {
    flush_batch();
    if (value) glUniform4f(location, value->r, value->g, value->b, value->a);
}
void set_uniform_int(std::int32_t location, std::int32_t value) {
    flush_batch();
    glUniform1i(location, value);
}
void set_uniform_array(std::int32_t location, std::uint16_t count, const std::int32_t* values) {
    flush_batch();
    if (values) glUniform1iv(location, count, values);
}
// Floats, count of them.
void set_uniform_array_ex(std::int32_t location, std::int32_t count, const void* values) {
    flush_batch();
    if (values && count > 0) glUniform1fv(location, count, static_cast<const float*>(values));
}

}  // namespace

void reset_shaders() {
    glUseProgram(0);
    for (auto& [id, program] : programs().live) glDeleteProgram(program);
    for (auto& [id, shader] : shaders().live) glDeleteShader(shader);
    programs().live.clear();
    shaders().live.clear();
}

void connect_shaders(void** table) {
    IVRA_GRAPHICS_SHADER_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::sdl
