// The sdl plug-in's render caches (client arrays), vertex buffers, display lists and render
// buffers (framebuffers with colour, depth, normal, position and extra attachments).
#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "sdl.h"

namespace Ivra::sdl {

namespace {

using cTable = cGraphicsTable;

// A size outside 1 to 4 is drawn as triangles, not refused.
GLenum primitive_mode(int vertices_per_primitive) {
    switch (vertices_per_primitive) {
    case 1: return GL_POINTS;
    case 2: return GL_LINES;
    case 3: return GL_TRIANGLES;
    case 4: return GL_QUADS;
    default: return GL_TRIANGLES;
    }
}

// The arrays of a cache, in client memory or at offsets of a bound buffer.
struct cLayout {
    // Stays null for client arrays and buffers alike; the offsets below then hold either whole
    // addresses or byte positions in the bound buffer.
    const char* base = nullptr;
    std::size_t positions = 0, normals = 0, tangents = 0, uvs = 0, colours = 0;
    // Positions have no flag, because the entries that take arrays refuse a cache without them.
    bool has_normals = false, has_tangents = false, has_uvs = false, has_colours = false;
};

// With a buffer bound, GL takes offsets dressed as pointers; adding them to a null base
// in pointer arithmetic would be undefined, so the sum is made in integers.
const void* at(const cLayout& l, std::size_t offset) {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(l.base) + offset);
}

// Each array is tightly packed floats (stride 0): three per position, normal and tangent, two per
// texture coordinate, four per colour. The caller must have bound the right buffer, or none for
// client memory, since the pointer calls capture that binding.
void enable_arrays(const cLayout& l) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, at(l, l.positions));
    if (l.has_normals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, at(l, l.normals));
    }
    if (l.has_uvs) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, at(l, l.uvs));
    }
    if (l.has_colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, at(l, l.colours));
    } else {
        // Without a colour array GL uses the current colour, which an earlier draw may have left
        // tinted.
        glColor4f(1, 1, 1, 1);
    }
    if (l.has_tangents) {
        // The fixed-function pipeline has no tangent array, so tangents travel as a generic
        // attribute at the location the shaders are linked with.
        glEnableVertexAttribArray(tangent_location);
        glVertexAttribPointer(tangent_location, 3, GL_FLOAT, GL_FALSE, 0, at(l, l.tangents));
    }
}

// Needs the same layout enable_arrays was given. An array left enabled would be read by the next
// draw through a pointer that may no longer be valid.
void disable_arrays(const cLayout& l) {
    glDisableClientState(GL_VERTEX_ARRAY);
    if (l.has_normals) glDisableClientState(GL_NORMAL_ARRAY);
    if (l.has_uvs) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (l.has_colours) glDisableClientState(GL_COLOR_ARRAY);
    if (l.has_tangents) glDisableVertexAttribArray(tangent_location);
}

// Stores the addresses themselves as offsets from a null base, so at() gives back the original
// pointers. Nothing is copied: the caller's arrays must stay alive until glDrawArrays has
// returned.
cLayout client_layout(const cGraphicsRenderCacheArrays& a) {
    cLayout l;
    l.base = nullptr;
    l.positions = reinterpret_cast<std::size_t>(a.positions);
    l.normals = reinterpret_cast<std::size_t>(a.normals);
    l.tangents = reinterpret_cast<std::size_t>(a.tangents);
    l.uvs = reinterpret_cast<std::size_t>(a.uvs);
    l.colours = reinterpret_cast<std::size_t>(a.colours);
    l.has_normals = a.normals, l.has_tangents = a.tangents, l.has_uvs = a.uvs, l.has_colours = a.colours;
    return l;
}

// count 0 draws every primitive; more than the cache holds draws what it holds.
void draw_cache(const cGraphicsRenderCacheArrays* arrays, std::int32_t count) {
    if (!arrays || !arrays->positions || arrays->vertices_per_primitive <= 0) return;
    // Quads batched earlier must reach GL first, or they would be drawn over what was meant to
    // follow them.
    flush_batch();
    // For a cache of 12 primitives, a count of 5 draws 5, while 0, -1 and 20 all draw 12.
    const int primitives = count <= 0 || count > arrays->primitive_count ? arrays->primitive_count : count;
    if (primitives <= 0) return;
    const cLayout layout = client_layout(*arrays);
    enable_arrays(layout);
    // GL counts vertices, not primitives: 12 triangles become 36.
    glDrawArrays(primitive_mode(arrays->vertices_per_primitive), 0, primitives * arrays->vertices_per_primitive);
    count_draw();
    disable_arrays(layout);
    // Drawing with a colour array leaves GL's current colour undefined, so it is set back to
    // white.
    glColor4f(1, 1, 1, 1);
}

// ---- Vertex buffers: the cache's arrays one after another in one buffer ----

struct cVertexBuffer {
    GLuint name = 0;
    cLayout layout;
    // Vertices, not primitives; 0 until fill has run, and draw_vertex_buffer then draws nothing.
    int vertices = 0;
    GLenum mode = GL_TRIANGLES;
};

cIds<cVertexBuffer>& vertex_buffers() {
    static cIds<cVertexBuffer> table;
    return table;
}

// Works in two passes: place assigns each present array its offset and adds up the size, then the
// storage is allocated once and copy fills it. Two triangles give n = 6; with positions, texture
// coordinates and colours, these start at bytes 0, 72 and 120, and the total is 216. The order of
// the place calls sets the order in the buffer.
void fill(cVertexBuffer& buffer, const cGraphicsRenderCacheArrays& a) {
    const int n = a.primitive_count * a.vertices_per_primitive;
    buffer.vertices = n;
    buffer.mode = primitive_mode(a.vertices_per_primitive);
    cLayout& l = buffer.layout;
    l = cLayout{};
    std::size_t size = 0;
    auto place = [&](const float* source, int components, std::size_t& offset, bool* present) {
        if (present) *present = source != nullptr;
        if (!source) return;
        offset = size;
        size += static_cast<std::size_t>(n) * components * sizeof(float);
    };
    place(a.positions, 3, l.positions, nullptr);
    place(a.normals, 3, l.normals, &l.has_normals);
    place(a.tangents, 3, l.tangents, &l.has_tangents);
    place(a.uvs, 2, l.uvs, &l.has_uvs);
    place(a.colours, 4, l.colours, &l.has_colours);
    glBindBuffer(GL_ARRAY_BUFFER, buffer.name);
    // Replaces whatever storage the name had, so a live buffer can be refilled with a cache of
    // another size.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STATIC_DRAW);
    auto copy = [&](const float* source, int components, std::size_t offset) {
        if (source)
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                            static_cast<GLsizeiptr>(static_cast<std::size_t>(n) * components * sizeof(float)), source);
    };
    copy(a.positions, 3, l.positions);
    copy(a.normals, 3, l.normals);
    copy(a.tangents, 3, l.tangents);
    copy(a.uvs, 2, l.uvs);
    copy(a.colours, 4, l.colours);
    // Left bound, the buffer would make the next draw_cache go wrong: GL would take its client
    // addresses as offsets into this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void update_vertex_buffer(const cGraphicsRenderCacheArrays* arrays, std::int32_t id) {
    cVertexBuffer* buffer = vertex_buffers().find(id);
    // An id that is not live is ignored here, whereas upload_vertex_buffer makes a new buffer for
    // it.
    if (!arrays || !arrays->positions || !buffer) return;
    flush_batch();
    fill(*buffer, *arrays);
}

// -1, or an id that is not live, makes a new buffer.
std::int32_t upload_vertex_buffer(const cGraphicsRenderCacheArrays* arrays, std::int32_t id) {
    if (!arrays || !arrays->positions || !on_main_thread()) return -1;
    flush_batch();
    cVertexBuffer* buffer = vertex_buffers().find(id);
    if (!buffer) {
        // The record is added first and then found again, so that glGenBuffers writes the name
        // into the stored record and not into a copy. The caller must keep the returned id, which
        // differs from the one passed in.
        id = vertex_buffers().add({});
        buffer = vertex_buffers().find(id);
        glGenBuffers(1, &buffer->name);
    }
    fill(*buffer, *arrays);
    return id;
}

void draw_vertex_buffer(std::int32_t id) {
    const cVertexBuffer* buffer = vertex_buffers().find(id);
    if (!buffer || buffer->vertices == 0) return;
    flush_batch();
    // Must come before enable_arrays, whose offsets mean positions in this buffer only while it is
    // bound.
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    enable_arrays(buffer->layout);
    glDrawArrays(buffer->mode, 0, buffer->vertices);
    count_draw();
    disable_arrays(buffer->layout);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glColor4f(1, 1, 1, 1);
}

void free_vertex_buffer(std::int32_t id) {
    // Ids are not reused, so freeing one twice finds nothing the second time. The GL name is
    // deleted before the erase, which destroys the record holding it.
    if (cVertexBuffer* buffer = vertex_buffers().find(id)) {
        glDeleteBuffers(1, &buffer->name);
        vertex_buffers().live.erase(id);
    }
}

// ---- Display lists: the list's GL name is its id ----

// Recompiling frees a list and begins it again under its id, so an id once issued can be begun
// again; only live lists are drawn or deleted.
struct cDisplayLists {
    // Each live id is also in issued; deleting a list takes it out of live only.
    std::vector<GLuint> issued, live;
    // GL allows one open list at a time, so this guards both beginning and deleting.
    bool compiling = false;
};
cDisplayLists& lists() {
    static cDisplayLists state;
    return state;
}
bool contains(const std::vector<GLuint>& ids, std::int32_t id) {
    // The sign is tested before the cast, which would turn -1 into a large unsigned name.
    return id > 0 && std::find(ids.begin(), ids.end(), static_cast<GLuint>(id)) != ids.end();
}
bool is_list(std::int32_t id) { return contains(lists().live, id); }

std::int32_t new_display_list() {
    if (!on_main_thread()) return -1;
    const GLuint list = glGenLists(1);
    // glGenLists reports failure as 0, which is never a list's name.
    if (list == 0) return -1;
    lists().live.push_back(list);
    // GL may hand out a deleted name again, which is then already in issued.
    if (!contains(lists().issued, static_cast<std::int32_t>(list))) lists().issued.push_back(list);
    return static_cast<std::int32_t>(list);
}
void begin_display_list(std::int32_t id) {
    cDisplayLists& l = lists();
    if (!contains(l.issued, id) || l.compiling) return;
    // Sent before glNewList, so that quads batched earlier are drawn now and not recorded into the
    // list.
    flush_batch();
    // A freed id comes back to life here, which is what lets a list be recompiled under its old
    // id.
    if (!is_list(id)) l.live.push_back(static_cast<GLuint>(id));
    glNewList(static_cast<GLuint>(id), GL_COMPILE);
    l.compiling = true;
}
void end_display_list() {
    if (!lists().compiling) return;
    // Quads batched since the list was begun belong to it, so they must reach GL before glEndList
    // closes it.
    flush_batch();
    glEndList();
    lists().compiling = false;
}
void delete_display_list(std::int32_t id) {
    if (!is_list(id) || lists().compiling) return;
    glDeleteLists(static_cast<GLuint>(id), 1);
    std::vector<GLuint>& live = lists().live;
    // is_list has shown that the id is present, so find cannot return end(), which erase must not
    // be given.
    live.erase(std::find(live.begin(), live.end(), static_cast<GLuint>(id)));
}
void draw_display_list(std::int32_t id) {
    if (!is_list(id)) return;
    flush_batch();
    glCallList(static_cast<GLuint>(id));
    // Counted once for the call, however much the list holds.
    count_draw();
}

// ---- Render buffers ----

// Colour, depth, normal, position, extra: bound to units 0 to 4 when drawn.
struct cRenderBuffer {
    GLuint framebuffer = 0;
    // Zero marks an attachment that was not made; release skips it.
    std::array<GLuint, 5> textures{};
    int width = 0, height = 0;
    cColor clear{0, 0, 0, 1};
};

cIds<cRenderBuffer>& render_buffers() {
    static cIds<cRenderBuffer> table;
    return table;
}

// Leaves the new texture bound on the active unit, so the caller has to restore the binding. The
// null data reserves storage with undefined contents.
GLuint attachment_texture(int width, int height, GLint format, GLenum layout, GLenum type) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, layout, type, nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Does not zero the names it deletes, so the record must be dropped afterwards and not released
// again.
void release(cRenderBuffer& buffer) {
    for (GLuint& texture : buffer.textures)
        if (texture) glDeleteTextures(1, &texture);
    if (buffer.framebuffer) glDeleteFramebuffers(1, &buffer.framebuffer);
}

// `parameters` is the buffer's clear colour (a cColor), or null for opaque black.
std::int32_t create_render_buffer(std::int32_t width, std::int32_t height, const void* parameters, bool depth,
                                  bool normal, bool position, bool extra) {
    cSdlGraphics& g = graphics();
    // A side of 16384 is still accepted; 16385 is refused, like 0.
    if (!on_main_thread() || !g.render_buffers || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return -1;
    flush_batch();
    cRenderBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    if (parameters) buffer.clear = *static_cast<const cColor*>(parameters);
    glGenFramebuffers(1, &buffer.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    buffer.textures[0] = attachment_texture(width, height, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer.textures[0], 0);
    GLenum outputs[4] = {GL_COLOR_ATTACHMENT0};
    int output_count = 1;
    const bool wanted[3] = {normal, position, extra};
    // Textures keep fixed slots, while the colour attachments are numbered without gaps. With
    // position and extra but no normal, position goes to textures[3] on attachment 1 and extra to
    // textures[4] on attachment 2. A shader's output number therefore depends on what was asked
    // for, but the unit it is later sampled from does not.
    for (int i = 0; i < 3; ++i) {
        if (!wanted[i]) continue;
        GLuint& texture = buffer.textures[2 + i];
        // Index 1 is position, which needs floats: an 8-bit format would clamp coordinates to the
        // range 0 to 1.
        texture = attachment_texture(width, height, i == 1 ? GL_RGBA16F : GL_RGBA8, GL_RGBA, i == 1 ? GL_FLOAT : GL_UNSIGNED_BYTE);
        outputs[output_count] = GL_COLOR_ATTACHMENT0 + output_count;
        glFramebufferTexture2D(GL_FRAMEBUFFER, outputs[output_count], GL_TEXTURE_2D, texture, 0);
        ++output_count;
    }
    // Depth always, so that 3D passes into the buffer test it; `depth` only asks for it to be
    // sampled, and every attachment is bound when the buffer is drawn.
    (void)depth;
    buffer.textures[1] = attachment_texture(width, height, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, buffer.textures[1], 0);
    // The draw buffers are part of the bound framebuffer's state, so they are set before it is
    // unbound.
    glDrawBuffers(output_count, outputs);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, g.white);
    // From here the caller's state is put back. -1 means the window, whose framebuffer 0 is
    // already bound.
    if (g.bound_render_buffer != -1)
        if (const cRenderBuffer* bound = render_buffers().find(g.bound_render_buffer))
            glBindFramebuffer(GL_FRAMEBUFFER, bound->framebuffer);
    // texture_name answers 0 when the id has no texture, and the white one then takes its place.
    bind_texture_name(texture_name(g.bound_texture) ? texture_name(g.bound_texture) : g.white, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        LOG(ERROR) << "sdl: the render buffer is incomplete (status " << status << ")";
        // Nothing has entered the table yet, so the textures and framebuffer made above are
        // deleted here or would leak.
        release(buffer);
        return -1;
    }
    // Copying the record is enough, since it only holds GL names and has no destructor that would
    // delete them.
    return render_buffers().add(buffer);
}

void free_render_buffer(std::int32_t id) {
    cRenderBuffer* buffer = render_buffers().find(id);
    if (!buffer) return;
    // Batched quads may still be meant for this buffer, so they are drawn while it exists.
    flush_batch();
    if (graphics().bound_render_buffer == id) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        graphics().bound_render_buffer = -1;
    }
    release(*buffer);
    render_buffers().live.erase(id);
}

// -1 (or an unknown id) is the window; `clear` clears the buffer to its colour.
void bind_render_buffer(std::int32_t id, bool clear) {
    // The batch belongs to the target bound so far and must go out before the switch.
    flush_batch();
    cSdlGraphics& g = graphics();
    const cRenderBuffer* buffer = render_buffers().find(id);
    glBindFramebuffer(GL_FRAMEBUFFER, buffer ? buffer->framebuffer : 0);
    g.bound_render_buffer = buffer ? id : -1;
    // Set before apply_view, which works in the pixels of the current target.
    g.target_width = buffer ? buffer->width : g.width;
    g.target_height = buffer ? buffer->height : g.height;
    apply_view({});
    if (buffer && clear) {
        glClearColor(buffer->clear.r, buffer->clear.g, buffer->clear.b, buffer->clear.a);
        // glClear obeys the depth mask; with writes switched off by an earlier draw, the old
        // depths would survive. The clear is also limited by the scissor, so it comes after
        // apply_view.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void bind_attachments(const cRenderBuffer& buffer) {
    // A missing attachment is 0, so its unit is emptied and does not keep a texture from an
    // earlier draw.
    for (int unit = 4; unit >= 0; --unit) bind_texture_name(buffer.textures[unit], unit);
}
void unbind_attachments() {
    for (int unit = 4; unit >= 1; --unit) bind_texture_name(0, unit);
    // Unit 0 goes back to the texture that bound_texture names, or to white, so the recorded state
    // and GL agree again for the next draw.
    const GLuint bound = texture_name(graphics().bound_texture);
    bind_texture_name(bound ? bound : graphics().white, 0);
}

// The colour image over (x, y, width, height) of the 2D view, tinted; framebuffer images are
// bottom up.
void draw_render_buffer(std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        const cColor* tint) {
    const cRenderBuffer* buffer = render_buffers().find(id);
    // A buffer cannot be drawn into itself: sampling a texture while rendering to it gives
    // undefined results in GL.
    if (!buffer || graphics().bound_render_buffer == id) return;
    flush_batch();
    bind_attachments(*buffer);
    const cColor c = tint ? *tint : cColor(1, 1, 1, 1);
    glColor4f(c.r, c.g, c.b, c.a);
    glBegin(GL_QUADS);
    // v is 1 at the top edge because the image's rows run upwards while y runs down. At (10, 20)
    // with size 100 by 50, texture corner (0, 1) lands on (10, 20) and (1, 0) on (110, 70).
    glTexCoord2f(0, 1), glVertex2i(x, y);
    glTexCoord2f(0, 0), glVertex2i(x, y + height);
    glTexCoord2f(1, 0), glVertex2i(x + width, y + height);
    glTexCoord2f(1, 1), glVertex2i(x + width, y);
    glEnd();
    count_draw();
    unbind_attachments();
}

// The colour image on four corners in the current space.
void draw_render_buffer_quad(std::int32_t id, const cVector3D<double>* corners, std::int32_t) {
    const cRenderBuffer* buffer = render_buffers().find(id);
    if (!buffer || !corners || graphics().bound_render_buffer == id) return;
    flush_batch();
    bind_attachments(*buffer);
    glColor4f(1, 1, 1, 1);
    // Corners are taken in the order top left, bottom left, bottom right, top right of the image.
    // The array must hold four; the entry's last argument is not used.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) glTexCoord2fv(uv[i]), glVertex3d(corners[i].x, corners[i].y, corners[i].z);
    glEnd();
    count_draw();
    unbind_attachments();
}

void get_render_buffer_size(std::int32_t id, long long* width, long long* height) {
    // An id that is not live reports 0 by 0, and so does -1: the window's size is not answered
    // here. Either pointer may be null.
    const cRenderBuffer* buffer = render_buffers().find(id);
    if (width) *width = buffer ? buffer->width : 0;
    if (height) *height = buffer ? buffer->height : 0;
}

}  // namespace

void reset_buffers() {
    // An open list is closed first, because GL would otherwise record commands into it instead of
    // running them. The batch is not flushed into it, unlike in end_display_list.
    if (lists().compiling) glEndList();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    graphics().bound_render_buffer = -1;
    for (auto& [id, buffer] : render_buffers().live) release(buffer);
    // Only the records go; the id counter runs on, so ids from before the reset stay unknown. The
    // same holds for vertex buffers.
    render_buffers().live.clear();
    for (auto& [id, buffer] : vertex_buffers().live) glDeleteBuffers(1, &buffer.name);
    vertex_buffers().live.clear();
    for (GLuint list : lists().live) glDeleteLists(list, 1);
    // Forgets the issued names too, so an old list id can no longer be begun unless GL hands it
    // out again.
    lists() = cDisplayLists();
}

void connect_buffers(void** table) {
    set_entry<cTable, cTable::draw_cache>(table, &draw_cache);
    IVRA_GRAPHICS_BUFFER_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::sdl
