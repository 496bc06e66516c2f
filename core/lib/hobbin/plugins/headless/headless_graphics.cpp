// Headless graphics: the 94 entries the program calls, journalled with their arguments, over a
// screen, textures, shaders, buffers and lists that are only ids and sizes. This file: the
// lifecycle, the screen, the drawing state and the views (headless_graphics.h lists the others).
//
// The screen comes from the settings "resolution" and "fullscreen". Keys of the options file:
//   shaders, vertexbuffers, displaylists, renderbuffers   what the plug-in offers (default true)
//   shadingversion                                        the shading-language version ("1.30";
//                                                         with glsl, the context's)
//   glsl                 compile and link for real (headless_glsl.h); the journal then gets
//                        "graphics.glsl <version>" or "graphics.glsl unavailable <why>"
//   failcompile, faillink  the n-th shader compile or program link answers -1 (0: none)
//   clipdetail           clip lines add texture, overlay, cell, grid and the option flags
// Besides one line per entry call, the journal has "graphics.texture_created <id>" right before
// a creation callback runs, and "graphics.error <command> <what>" for what the plug-in refused
// (a pop below the bottom of a stack, a shader without text, an image it could not write).
#include "headless_graphics.h"
#include "plugin_image.h"
#include "headless_glsl.h"

#include <exception>
#include <vector>

#include "classes/light.h"
#include "classes/material.h"
#include "dov_value.h"
#include "graphics/graphics_records.h"
#include "headless_journal.h"
#include "headless_options.h"
#include "headless_services.h"

namespace Ivra::headless {

// An asked id is kept only while it is live; otherwise the counter gives a new one. With 1 and 2
// handed out and 1 freed, take(1) answers 3, because next only grows and a freed id does not come
// back before the next initialize. Asking for -1 therefore means a new id.
int cHeadlessIds::take(int asked, long long width, long long height) {
    const int id = has(asked) ? asked : next++;
    // Overwrites the size of an id that was kept, so a replaced texture reports its new measures.
    live[id] = {width, height};
    return id;
}

// An id that is not live reads as 0 by 0, the same as a live one taken without a size. Either
// pointer may be null when the caller wants only one side.
void cHeadlessIds::size_of(int id, long long* width, long long* height) const {
    const auto found = live.find(id);
    if (width) *width = found == live.end() ? 0 : found->second.first;
    if (height) *height = found == live.end() ? 0 : found->second.second;
}

// Built on the first call and then kept for the life of the process. configure assigns over this
// one object, so references to it stay valid, but everything in it changes.
cHeadlessGraphics& graphics() {
    static cHeadlessGraphics state;
    return state;
}

void put_fields(std::ostream& out, const cColor& c) { out << spaced(c.r, c.g, c.b, c.a); }
void put_fields(std::ostream& out, const cVector2D<double>& v) { out << spaced(v.x, v.y); }
void put_fields(std::ostream& out, const cVector2D<long long>& v) { out << spaced(v.x, v.y); }
void put_fields(std::ostream& out, const cVector3D<double>& v) { out << spaced(v.x, v.y, v.z); }
// Nine elements in the order of get_element, with the gap written before each but the first, so
// the text has no trailing space.
void put_fields(std::ostream& out, const cMatrix3D& m) {
    for (int i = 0; i < 9; ++i) out << (i ? " " : "") << m.get_element(i);
}
void put_fields(std::ostream& out, const cGraphicsClipRequest& r) {
    out << spaced(flat(r.position), flat(r.size), flat(r.color));
    // The nine extra values need the option and both pointers; if one is missing the line falls
    // back to box and colour, so a reader must accept both lengths. This runs while a line is
    // being formatted, which is why it asks graphics() for the option itself.
    if (graphics().clip_detail && r.clip && r.options) {
        const cTextureClip& c = *r.clip;
        const bool* f = r.options->flags;
        out << ' ' << spaced(c.texture, c.overlay, c.column, c.row, c.columns, c.rows, f[0], f[1], f[2]);
    }
}
void put_fields(std::ostream& out, const cGraphicsRenderCacheArrays& a) {
    out << spaced(a.primitive_count, a.vertices_per_primitive);
}
// A list that is present but has a count of 0 writes nothing at all, which keeps it apart from a
// missing one.
std::ostream& operator<<(std::ostream& out, const cIntList& list) {
    if (!list.values) return out << "null";
    for (int i = 0; i < list.count; ++i) out << (i ? " " : "") << list.values[i];
    return out;
}

void journal_error(const char* command, const char* what) { journal().write("graphics.error", command, what); }

namespace {

using cTable = cGraphicsEntries;

// One side of the resolution. A setting that is no list, is too short or holds something other
// than a number gives the fallback, each side for itself: a list with only 1280 in it leads to
// 1280 by 768.
int side(const cDovValue& list, std::size_t index, int fallback) {
    const std::vector<cDovValue> values = list.is_aggregate() ? list.values() : std::vector<cDovValue>{};
    return index < values.size() && values[index].is_numeric() ? values[index].to_int() : fallback;
}

// Reads the host's settings first, then the plug-in's own options, into a fresh state. May throw
// on a value of the wrong kind; initialize catches that.
void configure(const cDovValue& settings) {
    // The reset must come first: it empties the id tables, stack depths and compile counts of an
    // earlier run, and it puts in place the defaults that the reads below use as fallbacks.
    cHeadlessGraphics& g = graphics() = cHeadlessGraphics();
    if (settings.is_aggregate()) {
        const cDovValue resolution = settings.get("resolution", cDovValue());
        g.width = side(resolution, 0, g.width);
        g.height = side(resolution, 1, g.height);
        g.fullscreen = settings.get<bool>("fullscreen", false);
    }
    const cDovValue& own = options();
    if (own.is_aggregate()) {
        // The order of the keys is the order of offers, and the supports_ entries pick their
        // answer by the same index, 0 to 3. Change one and the others must follow.
        const char* keys[4] = {"shaders", "vertexbuffers", "displaylists", "renderbuffers"};
        for (int i = 0; i < 4; ++i) g.offers[i] = own.get<bool>(keys[i], true);
        g.shading_version = own.get<std::string>("shadingversion", g.shading_version);
        g.fail_compile = own.get<int>("failcompile", 0);
        g.fail_link = own.get<int>("faillink", 0);
        g.glsl = own.get<bool>("glsl", false);
        g.clip_detail = own.get<bool>("clipdetail", false);
    }
    if (g.glsl) {
        std::string why;
        // From here on the flag says whether the context really started, not whether it was asked
        // for. When it did not, make_shader and link_program see false and go on with ids only, so
        // a missing libEGL does not make compiles fail.
        g.glsl = glsl_start(&why);
        if (!g.glsl) {
            journal().write("graphics.glsl", "unavailable", why);
        } else {
            // A version written in the options wins over the context's, but the journal line below
            // names the context's own either way.
            if (!own.has_key("shadingversion")) g.shading_version = glsl_version();
            journal().write("graphics.glsl", glsl_version());
        }
    }
    // The first view is the whole screen, so this waits until the resolution is read: at 1280 by
    // 720, get_view answers 0, 0, 1280, 720 before any view is set. Left and top are already 0
    // from the reset.
    g.view[2] = g.width;
    g.view[3] = g.height;
}

// ---- Lifecycle, screen and switches ----

bool initialize(const cDovValue* settings) {
    // The entry's answer is settled here: a setting that fails below is journalled but does not
    // change what is returned.
    const bool accepted = begin_initialize(settings, "Graphics", "graphics.initialize");
    try {
        configure(*settings);
        // Shares the try block, so a throw here also drops what configure has just read.
        plugin_image::configure_image_limits(*settings);
    } catch (const std::exception& failure) {
        // A setting of the wrong kind leaves the defaults; nothing is thrown into the host.
        graphics() = cHeadlessGraphics();
        journal_error("graphics.initialize", failure.what());
    }
    return accepted;
}

// Only the context is stopped. Ids, sizes and stack depths stay readable until the next initialize
// replaces them.
void shutdown() {
    journal().write("graphics.shutdown");
    glsl_stop();
}

void update(float elapsed, std::int32_t* state) {
    journal().count_update(eService::graphics);
    journal().write("graphics.update", elapsed);
    *state = 0;
}

// The answer only informs the program. An entry of a kind that is not offered still works and
// hands out ids if it is called.
bool offer(int index, const char* command) {
    journal().write(command);
    return graphics().offers[index];
}
bool supports_shaders() { return offer(0, "graphics.supports_shaders"); }
bool supports_vertex_buffers() { return offer(1, "graphics.supports_vertex_buffers"); }
bool supports_display_lists() { return offer(2, "graphics.supports_display_lists"); }
bool supports_render_buffers() { return offer(3, "graphics.supports_render_buffers"); }

bool is_fullscreen() {
    journal().write("graphics.is_fullscreen");
    return graphics().fullscreen;
}
std::int32_t get_width() {
    journal().write("graphics.get_width");
    return graphics().width;
}
std::int32_t get_height() {
    journal().write("graphics.get_height");
    return graphics().height;
}
bool get_load_switch() {
    journal().write("graphics.get_load_switch");
    return graphics().load_switch;
}
// Kept so that get_load_switch can hand it back; nothing else in the graphics entries depends on
// it.
void set_load_switch(bool on) {
    journal().write("graphics.set_load_switch", on);
    graphics().load_switch = on;
}
// The same numbers as get_width and get_height in a wider type; a null pointer is skipped.
void get_extent(long long* x, long long* y) {
    journal().write("graphics.get_extent");
    if (x) *x = graphics().width;
    if (y) *y = graphics().height;
}
void get_shading_version(std::string* out) {
    journal().write("graphics.get_shading_version");
    if (out) *out = graphics().shading_version;
}

// The setters from here to set_pass_switch leave a journal line and keep no value, so pushing or
// popping the state has nothing of theirs to restore. A null colour is written as "null".
void set_scene_color(const cColor* c) { journal().write("graphics.set_scene_color", flat(c)); }
void set_base_color(const cColor* c) { journal().write("graphics.set_base_color", flat(c)); }
void set_fog(const cColor* c, float density, float start, float end) {
    journal().write("graphics.set_fog", flat(c), density, start, end);
}
// The pointer is tested first because the getters are called on it before anything is written. A
// refused call leaves only the error line, not its own.
void set_material(const cMaterial* m) {
    if (!m) return journal_error("graphics.set_material", "no material");
    journal().write("graphics.set_material", flat(&m->get_ambient()), flat(&m->get_diffuse()),
                    flat(&m->get_specular()), flat(&m->get_emission()), m->get_shininess());
}
// As in set_material, the fields are read here, so a missing light must be turned away before the
// line is built.
void set_light(std::int32_t index, const cLight* l) {
    if (!l) return journal_error("graphics.set_light", "no light");
    journal().write("graphics.set_light", index, flat(&l->get_diffuse()), flat(&l->get_position()),
                    flat(&l->get_direction()), l->get_enabled());
}
void set_blend_mode(std::uint16_t mode) { journal().write("graphics.set_blend_mode", mode); }
void set_line_width(double width) { journal().write("graphics.set_line_width", width); }
void set_lighting(bool on) { journal().write("graphics.set_lighting", on); }
void set_pass_switch(bool on) { journal().write("graphics.set_pass_switch", on); }
// Kept as given, without checking the order of the two values, for get_range_pair to return. Until
// the first call that pair is 0 and 1.
void set_depth_range(double near_plane, double far_plane) {
    journal().write("graphics.set_depth_range", near_plane, far_plane);
    graphics().range[0] = near_plane;
    graphics().range[1] = far_plane;
}
void get_range_pair(double* a, double* b) {
    journal().write("graphics.get_range_pair");
    if (a) *a = graphics().range[0];
    if (b) *b = graphics().range[1];
}

// ---- Views ----

void keep_view(double left, double top, double width, double height) {
    // The three view setters all end here, so get_view answers with the last one called, whichever
    // kind it was.
    graphics().view[0] = left;
    graphics().view[1] = top;
    graphics().view[2] = width;
    graphics().view[3] = height;
}
// No projection is done: the screen point passes through with depth 0, so 100, 50 becomes 100, 50,
// 0. If either pointer is null, the output keeps what it held.
void unproject(cVector3D<double>* out, const cVector2D<long long>* screen) {
    journal().write("graphics.unproject", flat(screen));
    if (out && screen) out->set(static_cast<double>(screen->x), static_cast<double>(screen->y), 0);
}
void get_view(double* left, double* top, double* width, double* height) {
    journal().write("graphics.get_view");
    // The same order as the view array, so one loop can copy the values and skip the null
    // pointers.
    double* out[4] = {left, top, width, height};
    for (int i = 0; i < 4; ++i)
        if (out[i]) *out[i] = graphics().view[i];
}
void set_view(double left, double top, double width, double height) {
    journal().write("graphics.set_view", left, top, width, height);
    keep_view(left, top, width, height);
}
void set_view_3d(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, double fov,
                 const cVector3D<double>* position, const cMatrix3D* orientation) {
    journal().write("graphics.set_view_3d", x, y, width, height, fov, flat(position), flat(orientation));
    // Only the rectangle is kept; the field of view, position and orientation go no further than
    // the journal.
    keep_view(x, y, width, height);
}
void set_view_2d(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    journal().write("graphics.set_view_2d", x, y, width, height);
    keep_view(x, y, width, height);
}

}  // namespace

// Fills the whole table for the three source files.
void connect_graphics(void** table) {
    IVRA_GRAPHICS_STATE_ENTRIES(IVRA_SET_ENTRY)
    set_entry<cTable, cTable::set_pass_switch>(table, &set_pass_switch);
    set_entry<cTable, cTable::unproject>(table, &unproject);
    // The other two files connect their own entries, since those functions sit in unnamed
    // namespaces and cannot be named from here.
    connect_graphics_resources(table);
    connect_graphics_drawing(table);
}

}  // namespace Ivra::headless
