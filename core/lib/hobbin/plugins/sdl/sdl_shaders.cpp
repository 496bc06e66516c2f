// The sdl plug-in's shaders and programs. A text that does not compile or link gives -1 and
// logs the compiler's words; ids the plug-in did not issue, or freed, are ignored. The
// tangent attribute "ivra_tangent" is bound to one location before every link. Uniform arrays
// go to GLSL as the program declares them.
#include <glog/logging.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "sdl.h"

namespace Ivra::sdl {

namespace {

// The GL name of the program in use, not the plug-in's id for it; 0 is the fixed-function
// pipeline. It changes together with glUseProgram, so the uniform setters can tell whose types to
// look up without asking the driver.
GLuint sdl_bound_program = 0;

using cTable = cGraphicsTable;

// Callers hold the table's ids and never GL names, which lets a recompiled shader take the place
// of an old one without its id changing. The programs' table works the same way.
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
    // At least one byte, so the buffer is valid even when GL reports a log length of 0.
    std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, text.data())
            : glGetShaderInfoLog(object, length, nullptr, text.data());
    // Going through c_str() cuts the text at its first NUL, which drops the terminator GL counts
    // in the length.
    return text.c_str();
}

// What GLSL declares at each location of a program: its type, read once per program.
std::map<GLuint, std::map<GLint, GLenum>>& uniform_types() {
    // Keyed by GL name, and GL may hand out a deleted name again. An entry therefore has to go
    // whenever its program is deleted, or a new program would be read with the old one's types.
    static std::map<GLuint, std::map<GLint, GLenum>> types;
    return types;
}

// Every element of an array has a location of its own; each is read under its name.
GLenum uniform_type(GLint location) {
    const GLuint program = bound_program();
    if (program == 0 || location < 0) return 0;
    // try_emplace inserts an empty map when the program is new, so a program without uniforms is
    // also asked only once.
    auto [found, missing] = uniform_types().try_emplace(program);
    if (missing) {
        GLint active = 0, longest = 0;
        glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &active);
        glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
        std::string name(static_cast<std::size_t>(std::max(longest, 1)), '\0');
        for (GLint i = 0; i < active; ++i) {
            GLint size = 0;
            GLenum type = 0;
            GLsizei length = 0;
            glGetActiveUniform(program, static_cast<GLuint>(i), longest, &length, &size, &type, name.data());
            std::string base(name.data(), static_cast<std::size_t>(length));
            if (const auto bracket = base.find('['); bracket != std::string::npos) base.resize(bracket);
            for (GLint element = 0; element < size; ++element) {
                // A plain array reported as offsets[0] with size 3 was cut to offsets above, and
                // is looked up here as offsets[0], offsets[1] and offsets[2]. A caller may thus
                // start at an element other than the first.
                const std::string named = size > 1 ? base + "[" + std::to_string(element) + "]" : base;
                const GLint at = glGetUniformLocation(program, named.c_str());
                // GLSL's built-in uniforms are listed as active too but have location -1, so they
                // are left out.
                if (at >= 0) found->second[at] = type;
            }
        }
    }
    const auto type = found->second.find(location);
    // 0 stands for an unknown location; the array setters then send nothing.
    return type == found->second.end() ? 0 : type->second;
}

void forget_uniform_types(GLuint program) { uniform_types().erase(program); }

// A previous shader that is live is replaced under its id.
std::int32_t compile(GLenum kind, const char* text, std::int32_t previous) {
    // Refused here without a log line, before any GL object is made.
    if (!on_main_thread() || !text || !*text) return -1;
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A failed compile returns before the previous shader is touched, so its id goes on naming the
    // old, working one.
    if (!compiled) {
        LOG(ERROR) << "sdl: the " << (kind == GL_VERTEX_SHADER ? "vertex" : "fragment")
                   << " shader did not compile:\n" << info_log(shader, false);
        glDeleteShader(shader);
        return -1;
    }
    // GL only marks a shader for deletion while a program has it attached, so programs linked from
    // the old one keep working. They take up the new text only when linked again.
    if (GLuint* old = shaders().find(previous)) {
        glDeleteShader(*old);
        *old = shader;
        return previous;
    }
    return shaders().add(shader);
}

std::int32_t load(GLenum kind, const char* path, std::int32_t previous) {
    // A stream cannot be built from a null pointer, hence the substitute path.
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
    // Both ids must be live, or nothing is created and a previous program stays as it was.
    if (!v || !f) return -1;
    const GLuint program = glCreateProgram();
    glAttachShader(program, *v);
    glAttachShader(program, *f);
    // A binding takes effect only at the next link, so this has to come before glLinkProgram.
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
        // The new program may place its uniforms differently, so locations fetched from the old
        // one should be fetched again.
        forget_uniform_types(*old);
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
    // The flush comes before the switch, so that what was batched earlier goes out under the
    // program it was meant for.
    flush_batch();
    const GLuint* p = programs().find(program);
    sdl_bound_program = p ? *p : 0;
    glUseProgram(sdl_bound_program);
}
void delete_shader(std::int32_t shader) {
    if (const GLuint* s = shaders().find(shader)) {
        glDeleteShader(*s);
        // Erased last, because s points into the table.
        shaders().live.erase(shader);
    }
}
void delete_program(std::int32_t program) {
    if (const GLuint* p = programs().find(program)) {
        flush_batch();
        forget_uniform_types(*p);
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
    // The components are doubles and narrow to float here; a null value flushes but sends nothing.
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
// Floats per element of the float types, 0 for the others.
int float_components(GLenum type) {
    switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    default: return 0;
    }
}

void send_floats(GLint location, GLenum type, const float* values, int words) {
    // Words count single floats, and a remainder is dropped: 10 words for a vec4 array make 10 / 4
    // = 2 elements, and the last 2 words are not sent.
    const int n = float_components(type);
    if (n == 0 || words < n) return;
    const GLsizei elements = words / n;
    switch (n) {
    case 1: glUniform1fv(location, elements, values); break;
    case 2: glUniform2fv(location, elements, values); break;
    case 3: glUniform3fv(location, elements, values); break;
    default: glUniform4fv(location, elements, values); break;
    }
}

// 32-bit words, sent as the uniform is declared: floats (set_uniform_float_array's) to float
// types, integers to the others.
void set_uniform_array(std::int32_t location, std::uint16_t count, const std::int32_t* values) {
    flush_batch();
    if (!values || count == 0) return;
    const GLenum type = uniform_type(location);
    if (float_components(type) > 0) {
        std::vector<float> floats(count);
        // The words already hold float bits, so they are copied and not converted: 0x3F800000 must
        // arrive as 1.0, where a cast would give 1065353216.
        std::memcpy(floats.data(), values, count * sizeof(float));
        return send_floats(location, type, floats.data(), count);
    }
    if (type != 0) glUniform1iv(location, count, values);
}
// Colours, the program's own cColor objects, count of them: to vec4 (or vec3) arrays.
void set_uniform_array_ex(std::int32_t location, std::int32_t count, const void* values) {
    flush_batch();
    if (!values || count <= 0) return;
    const GLenum type = uniform_type(location);
    const int n = float_components(type);
    // Also turns away unknown locations and non-float types, whose count is 0.
    if (n < 3) return;
    const auto* colours = static_cast<const cColor*>(values);
    std::vector<float> floats;
    floats.reserve(static_cast<std::size_t>(count) * n);
    for (std::int32_t i = 0; i < count; ++i) {
        const float rgba[4] = {colours[i].r, colours[i].g, colours[i].b, colours[i].a};
        // Takes the first n components, so a vec3 loses alpha: 2 colours give 6 floats, which
        // send_floats divides back into 2 elements.
        floats.insert(floats.end(), rgba, rgba + n);
    }
    send_floats(location, type, floats.data(), static_cast<int>(floats.size()));
}

}  // namespace

GLuint bound_program() { return sdl_bound_program; }

// Needs the GL context still current. The program is unbound first, since GL puts off deleting one
// in use, and programs go before the shaders attached to them.
void reset_shaders() {
    sdl_bound_program = 0;
    glUseProgram(0);
    for (auto& [id, program] : programs().live) glDeleteProgram(program);
    uniform_types().clear();
    for (auto& [id, shader] : shaders().live) glDeleteShader(shader);
    programs().live.clear();
    shaders().live.clear();
}

void connect_shaders(void** table) {
    IVRA_GRAPHICS_SHADER_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::sdl
