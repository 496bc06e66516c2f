// Headless graphics: images (PNG only), textures, shaders and programs, vertex buffers,
// display lists and render buffers, as ids and sizes.
#include <fstream>
#include <iterator>
#include <mutex>

#include "classes/bitmap.h"
#include "headless_graphics.h"
#include "headless_glsl.h"
#include "headless_journal.h"
#include "headless_png.h"
#include "plugin_image.h"

namespace Ivra::headless {

namespace {

using cTable = cGraphicsEntries;

// ---- Images and textures ----

// Loader threads make and free textures while the main thread does: the texture table is
// guarded as the sdl plug-in guards its own.
std::mutex& texture_mutex() {
    // Made on first use, which C++ guarantees to happen once even when several threads arrive
    // together. It covers the texture table alone: the shader, program, buffer and list entries
    // take no lock, so they must not run on two threads at once.
    static std::mutex mutex;
    return mutex;
}

// An index other than 0, negative ones too, gives an empty text rather than null. This must agree
// with the count of 1 below. The texts are literals, so the pointer stays valid.
const char* get_image_extension(std::int32_t index) {
    journal().write("graphics.get_image_extension", index);
    return index == 0 ? "png" : "";
}
std::int32_t get_image_extension_count() {
    journal().write("graphics.get_image_extension_count");
    return 1;
}

// The caller owns the bitmap; null when the file holds no readable PNG.
cBitmap* load_bitmap(const char* path) {
    // Written before the attempt, so a file that cannot be read still shows up as a call. No
    // texture id is taken here; that happens only in create_texture.
    journal().write("graphics.load_bitmap", path);
    return plugin_image::load_bitmap("headless", path, nullptr);
}

void save_bitmap(const char* path, std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels,
                 std::int32_t format) {
    journal().write("graphics.save_bitmap", path, width, height, format);
    // The entry returns nothing, so the journal is the only place where a failed write shows. A
    // null path is caught before write_png sees it.
    if (path == nullptr || !write_png(path, width, height, pixels))
        journal_error("graphics.save_bitmap", "could not write the image");
}

// `replace` names a texture to give the new image (a live one keeps its id) or -1 for a new
// one; the callback hears of the id before the entry returns.
std::int32_t create_texture(std::uint16_t width, std::uint16_t height, const std::uint8_t* pixels, std::uint8_t a,
                            std::uint8_t b, std::uint8_t c, std::int32_t replace, tTextureCallback callback) {
    journal().write("graphics.create_texture", width, height, a, b, c, replace, callback != nullptr);
    // Missing pixels are refused only when there should be some: 16 by 16 with null answers -1,
    // while 0 by 16 with null gets an id. The pixels themselves are not read or kept.
    if (pixels == nullptr && width != 0 && height != 0) {
        journal_error("graphics.create_texture", "no pixels");
        return -1;
    }
    int id;
    {
        // The lock ends with this block, before the callback runs. The callback may call
        // free_texture or get_texture_size, which take the same mutex, and std::mutex must not be
        // locked twice by one thread.
        std::lock_guard lock(texture_mutex());
        id = graphics().textures.take(replace, width, height);
    }
    if (callback) {
        // Written first, so that whatever the callback journals comes after the line that names
        // its texture.
        journal().write("graphics.texture_created", id);
        callback(id);
    }
    return id;
}

// An id that is not live is ignored without an error line. A freed id is not given to a later
// texture, so an old id held by the program cannot come to mean another image.
void free_texture(std::int32_t id) {
    journal().write("graphics.free_texture", id);
    std::lock_guard lock(texture_mutex());
    graphics().textures.free(id);
}
// A freed or unknown id answers 0 by 0.
void get_texture_size(std::int32_t id, long long* width, long long* height) {
    journal().write("graphics.get_texture_size", id);
    std::lock_guard lock(texture_mutex());
    graphics().textures.size_of(id, width, height);
}
// The id is not looked up, so binding a freed texture looks the same in the journal as binding a
// live one.
void bind_texture(std::int32_t id, std::uint16_t unit) { journal().write("graphics.bind_texture", id, unit); }

// ---- Shaders and programs ----

// An empty text gives no shader; the option "failcompile" refuses one; with "glsl" the text
// must compile.
std::int32_t make_shader(const char* command, bool vertex, const char* text, std::int32_t previous) {
    // The common end of the four shader entries; command is the entry's name, for the error lines.
    // Each refusal returns before an id is taken, so the shader behind previous stays live and
    // keeps its GL object when its replacement fails.
    cHeadlessGraphics& g = graphics();
    // Tested before the count, so an empty text does not use up a turn of "failcompile".
    if (text == nullptr || *text == '\0') {
        journal_error(command, "empty shader");
        return -1;
    }
    // Vertex and fragment shaders share one count. With "failcompile" 2 the first compile makes it
    // 1 and passes, the second makes it 2 and is refused, the third passes again. The count is at
    // least 1 here, so 0 refuses none.
    if (++g.compiles == g.fail_compile) {
        journal_error(command, "failcompile");
        return -1;
    }
    // Stays 0 without "glsl", which tells the code below that there is no GL object to keep.
    unsigned real = 0;
    if (g.glsl) {
        std::string log;
        real = glsl_compile(vertex, text, &log);
        if (!real) {
            journal_error(command, log.c_str());
            return -1;
        }
    }
    const int id = g.shaders.take(previous);
    if (real) {
        // The old object goes only now that the new one has compiled. For a new id the lookup
        // creates an entry of 0, so glsl_delete_shader gets 0 then and has to accept it.
        glsl_delete_shader(g.real_shaders[id]);
        g.real_shaders[id] = real;
    }
    return id;
}
std::int32_t load_shader(const char* command, bool vertex, const char* path, std::int32_t previous) {
    journal().write(command, path, previous);
    // A null path must not reach std::ifstream, hence the swap. Binary mode keeps the bytes of the
    // file as they are, line ends included.
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) {
        journal_error(command, "no shader file");
        return -1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The text is passed as a C string, so it ends at the first zero byte. An empty file gets as
    // far as make_shader and is refused there; neither it nor a missing file counts as a compile.
    return make_shader(command, vertex, text.c_str(), previous);
}
std::int32_t load_vertex_shader(const char* path, std::int32_t previous) {
    return load_shader("graphics.load_vertex_shader", true, path, previous);
}
std::int32_t load_fragment_shader(const char* path, std::int32_t previous) {
    return load_shader("graphics.load_fragment_shader", false, path, previous);
}
std::int32_t compile_vertex_shader(const char* text, std::int32_t previous) {
    // The whole source goes into the line, whereas the load entries write only the path.
    journal().write("graphics.compile_vertex_shader", text, previous);
    return make_shader("graphics.compile_vertex_shader", true, text, previous);
}
std::int32_t compile_fragment_shader(const char* text, std::int32_t previous) {
    journal().write("graphics.compile_fragment_shader", text, previous);
    return make_shader("graphics.compile_fragment_shader", false, text, previous);
}

std::int32_t link_program(std::int32_t vertex, std::int32_t fragment, std::int32_t previous) {
    cHeadlessGraphics& g = graphics();
    journal().write("graphics.link_program", vertex, fragment, previous);
    // Both ids must be live, even without "glsl". This comes before the count, so a link with a
    // deleted shader does not use up a turn of "faillink".
    if (!g.shaders.has(vertex) || !g.shaders.has(fragment)) {
        journal_error("graphics.link_program", "no such shader");
        return -1;
    }
    // Counted like the compiles, but separately: "faillink" 1 refuses the first link that has two
    // live shaders.
    if (++g.links == g.fail_link) {
        journal_error("graphics.link_program", "faillink");
        return -1;
    }
    unsigned real = 0;
    if (g.glsl) {
        std::string log;
        // While "glsl" is on, a live shader id has a real object, because make_shader gives no id
        // without one; these lookups therefore find what they ask for.
        real = glsl_link(g.real_shaders[vertex], g.real_shaders[fragment], &log);
        if (!real) {
            journal_error("graphics.link_program", log.c_str());
            return -1;
        }
    }
    // Relinking over a live program keeps its id, and with it the uniform locations already handed
    // out, since those are stored by program id.
    const int id = g.programs.take(previous);
    if (real) {
        // As with shaders, the former object is deleted only after a good link, and 0 is passed
        // for a new id.
        glsl_delete_program(g.real_programs[id]);
        g.real_programs[id] = real;
    }
    return id;
}

// One location per name of a live program, the same every time it is asked.
std::int32_t get_uniform_location(std::int32_t program, const char* name) {
    journal().write("graphics.get_uniform_location", program, name);
    // Any other name gets a location, whether or not the program's text has such a uniform; the GL
    // program is not asked, even with "glsl" on.
    if (!graphics().programs.has(program) || name == nullptr || *name == '\0') return -1;
    auto& uniforms = graphics().uniforms;
    const auto key = std::make_pair(program, std::string(name));
    const auto found = uniforms.find(key);
    if (found != uniforms.end()) return found->second;
    // Numbered over all programs together: "a" in program 1 gets 1, "a" in program 2 gets 2, and
    // asking program 1 again gives 1. This stays unique only because single entries are not
    // erased, not even by delete_program.
    const int location = static_cast<int>(uniforms.size()) + 1;
    uniforms.emplace(key, location);
    return location;
}

void use_program(std::int32_t program) { journal().write("graphics.use_program", program); }
// The GL object behind an id goes with it.
void forget_real(std::map<int, unsigned>& reals, int id, void (*remove)(unsigned)) {
    // Uses find so that an unknown id adds no entry. Without "glsl" the map is empty and the GL
    // function is not called.
    const auto found = reals.find(id);
    if (found == reals.end()) return;
    // The object's name is read from the entry, so the delete must come before the erase.
    remove(found->second);
    reals.erase(found);
}
// Programs linked from this shader keep their ids; only new links with it are refused.
void delete_shader(std::int32_t shader) {
    journal().write("graphics.delete_shader", shader);
    graphics().shaders.free(shader);
    forget_real(graphics().real_shaders, shader, glsl_delete_shader);
}
void delete_program(std::int32_t program) {
    journal().write("graphics.delete_program", program);
    graphics().programs.free(program);
    forget_real(graphics().real_programs, program, glsl_delete_program);
}
// The uniform setters only journal: neither the location nor a program in use is checked, and no
// value can be read back.
void set_uniform_float(std::int32_t location, float value) {
    journal().write("graphics.set_uniform_float", location, value);
}
void set_uniform_vector(std::int32_t location, const cVector2D<double>* value) {
    journal().write("graphics.set_uniform_vector", location, flat(value));
}
void set_uniform_color(std::int32_t location, const cColor* value) {
    journal().write("graphics.set_uniform_color", location, flat(value));
}
void set_uniform_int(std::int32_t location, std::int32_t value) {
    journal().write("graphics.set_uniform_int", location, value);
}
void set_uniform_array(std::int32_t location, std::uint16_t count, const std::int32_t* values) {
    // Reads count values from the pointer, so the caller's array must be at least that long.
    journal().write("graphics.set_uniform_array", location, count, cIntList{values, count});
}
void set_uniform_array_ex(std::int32_t location, std::int32_t count, const void* values) {
    // The values come without a type, so only their presence can be written.
    journal().write("graphics.set_uniform_array_ex", location, count, values != nullptr);
}

// ---- Vertex buffers and display lists ----

void update_vertex_buffer(const cGraphicsRenderCacheArrays* arrays, std::int32_t id) {
    // Takes no id and does not test the one given; a null record is written as "null".
    journal().write("graphics.update_vertex_buffer", flat(arrays), id);
}
std::int32_t upload_vertex_buffer(const cGraphicsRenderCacheArrays* arrays, std::int32_t id) {
    journal().write("graphics.upload_vertex_buffer", flat(arrays), id);
    // The call is already in the journal, so this refusal adds no error line and shows only in the
    // answer.
    if (arrays == nullptr) return -1;
    // A live id is kept, so a program can upload again into the same buffer; anything else gets a
    // new one.
    return graphics().vertex_buffers.take(id);
}
void draw_vertex_buffer(std::int32_t id) { journal().write("graphics.draw_vertex_buffer", id); }
void free_vertex_buffer(std::int32_t id) {
    journal().write("graphics.free_vertex_buffer", id);
    graphics().vertex_buffers.free(id);
}

std::int32_t new_display_list() {
    journal().write("graphics.new_display_list");
    // Ids start at 1, so -1 is not live and the answer is a new id.
    return graphics().display_lists.take(-1);
}
// Begin and end are not matched or remembered. Entries called between them are journalled as
// usual, and draw_display_list writes just its own line, without repeating them.
void begin_display_list(std::int32_t id) { journal().write("graphics.begin_display_list", id); }
void end_display_list() { journal().write("graphics.end_display_list"); }
void delete_display_list(std::int32_t id) {
    journal().write("graphics.delete_display_list", id);
    graphics().display_lists.free(id);
}
void draw_display_list(std::int32_t id) { journal().write("graphics.draw_display_list", id); }

// ---- Render buffers ----

std::int32_t create_render_buffer(std::int32_t width, std::int32_t height, const void* parameters, bool depth,
                                  bool normal, bool position, bool extra) {
    journal().write("graphics.create_render_buffer", width, height, parameters != nullptr, depth, normal, position,
                    extra);
    // A side of 0 or less gives -1 without an error line, and no id is used up. The parameters and
    // the four flags matter only to the journal.
    if (width <= 0 || height <= 0) return -1;
    return graphics().render_buffers.take(-1, width, height);
}
void free_render_buffer(std::int32_t id) {
    journal().write("graphics.free_render_buffer", id);
    graphics().render_buffers.free(id);
}
void bind_render_buffer(std::int32_t id, bool flag) { journal().write("graphics.bind_render_buffer", id, flag); }
void draw_render_buffer_quad(std::int32_t id, const cVector3D<double>* corners, std::int32_t value) {
    // The pointer must lead to four vectors in a row. The test on each keeps the code from adding
    // to a null pointer, and a missing array is written as four times "null".
    journal().write("graphics.draw_render_buffer_quad", id, flat(corners), flat(corners ? corners + 1 : nullptr),
                    flat(corners ? corners + 2 : nullptr), flat(corners ? corners + 3 : nullptr), value);
}
void draw_render_buffer(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        const cColor* tint) {
    journal().write("graphics.draw_render_buffer", id, x, y, width, height, flat(tint));
}
// The size given at creation, or 0 by 0 once the buffer is freed.
void get_render_buffer_size(std::int32_t id, long long* width, long long* height) {
    journal().write("graphics.get_render_buffer_size", id);
    graphics().render_buffers.size_of(id, width, height);
}

}  // namespace

// Called by connect_graphics with the same table; the three macros follow the sections above.
void connect_graphics_resources(void** table) {
    IVRA_GRAPHICS_TEXTURE_ENTRIES(IVRA_SET_ENTRY)
    IVRA_GRAPHICS_SHADER_ENTRIES(IVRA_SET_ENTRY)
    IVRA_GRAPHICS_BUFFER_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::headless
