// Headless graphics: the transform and state stacks, counted, and every drawing entry,
// journalled with what it would draw.
#include "classes/transform.h"
#include "headless_graphics.h"
#include "headless_journal.h"

namespace Ivra::headless {

namespace {

using cTable = cGraphicsEntries;

// ---- Transform and state stacks: counted; a pop below the bottom is an error and changes nothing ----

template <class... A>
void push(int& depth, const char* command, const A&... arguments) {
    // The depth comes in by reference, so this one helper serves both stacks. The arguments go to
    // the journal only: no matrix or state is stored, just the count of open levels.
    journal().write(command, arguments...);
    ++depth;
}
void pop(int& depth, const char* command) {
    // The command's own line is written before the check, so a refused pop leaves two lines, the
    // call and then the error. After push, pop, pop the depth goes 1, 0 and stays 0, with the
    // error on the second pop.
    journal().write(command);
    if (depth == 0) return journal_error(command, "pop below the bottom of the stack");
    --depth;
}

// The fields are read right here, so a null must be caught first. A refused push opens no level,
// and the program's matching pop then takes one from an outer push or meets the bottom.
void push_transform(const cTransform2DScaled* t) {
    if (!t) return journal_error("graphics.push_transform", "no transform");
    push(graphics().transform_depth, "graphics.push_transform", flat(&t->position), t->rotation, flat(&t->scale));
}
void push_transform_3d(const cTransform3DScaled* t) {
    if (!t) return journal_error("graphics.push_transform_3d", "no transform");
    // The quaternion is written as x, y, z, w, with w last.
    const cQuaternion& q = t->orientation;
    push(graphics().transform_depth, "graphics.push_transform_3d", flat(&t->position), spaced(q.x, q.y, q.z, q.w),
         flat(&t->scale));
}
// The state stack has its own depth, apart from the transforms. Popping changes that number alone:
// the view and the depth range set since the push stay as they are.
void pop_state() { pop(graphics().state_depth, "graphics.pop_state"); }
void push_state() { push(graphics().state_depth, "graphics.push_state"); }
// Counts as a level like any other push and needs its own pop.
void push_identity() { push(graphics().transform_depth, "graphics.push_identity"); }
void push_translation(double x, double y) { push(graphics().transform_depth, "graphics.push_translation", x, y); }
void push_translation_3d(const cVector3D<double>* v) {
    // A null vector is written as "null" and the level still opens, unlike push_transform, because
    // flat handles the missing record. push_scale_3d and push_rotation_3d do the same.
    push(graphics().transform_depth, "graphics.push_translation_3d", flat(v));
}
void push_rotation(double angle) { push(graphics().transform_depth, "graphics.push_rotation", angle); }
void push_scale_3d(const cVector3D<double>* v) { push(graphics().transform_depth, "graphics.push_scale_3d", flat(v)); }
void push_rotation_3d(const cMatrix3D* m) { push(graphics().transform_depth, "graphics.push_rotation_3d", flat(m)); }
// Position, size and scale together make a single level, so one pop closes it.
void push_scaled(double x, double y, std::int32_t width, std::int32_t height, double scale_x, double scale_y) {
    push(graphics().transform_depth, "graphics.push_scaled", x, y, width, height, scale_x, scale_y);
}
// The table and the journal call this entry pop, a name the helper above already has here; that is
// why it is connected by hand below.
void pop_transform() { pop(graphics().transform_depth, "graphics.pop"); }

// ---- 2D primitives ----

void draw_triangle(std::int32_t x0, std::int32_t y0, double u0, double v0, std::int32_t x1, std::int32_t y1,
                   double u1, double v1, std::int32_t x2, std::int32_t y2, double u2, double v2, const cColor* c0,
                   const cColor* c1, const cColor* c2) {
    // The corners come one after another, each as x, y, u, v, and the three colours follow at the
    // end.
    journal().write("graphics.draw_triangle", x0, y0, u0, v0, x1, y1, u1, v1, x2, y2, u2, v2, flat(c0), flat(c1),
                    flat(c2));
}
// The two ints: the first triangle and the number of triangles, three vertices each.
void draw_triangle_list(const cVector2D<double>* positions, const cVector2D<double>* uvs, std::int32_t first,
                        std::int32_t count, const cColor* colour) {
    // The arrays are journalled as present or not; their contents are not read, so a wrong first
    // or count cannot run past them here.
    journal().write("graphics.draw_triangle_list", positions != nullptr, uvs != nullptr, first, count, flat(colour));
}
void draw_quads(const cVector2D<double>* positions, const cVector2D<double>* uvs, const cColor* colours,
                std::int32_t count, const cColor* tint) {
    // The count is written first, although it is the fourth parameter; keep that in mind when
    // comparing a line with the call.
    journal().write("graphics.draw_quads", count, positions != nullptr, uvs != nullptr, colours != nullptr,
                    flat(tint));
}
void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const cColor* colour) {
    journal().write("graphics.draw_line", x1, y1, x2, y2, flat(colour));
}
// The outline of a box; the last two ints are a size, as every caller passes them.
void draw_box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const cColor* colour) {
    journal().write("graphics.draw_box", x, y, width, height, flat(colour));
}
void draw_ellipse(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t a, std::int32_t b) {
    journal().write("graphics.draw_ellipse", x, y, rx, ry, a, b);
}

// ---- Texture clips and text ----

// The clip's own record is the program's affair: the journal names the box and the colour.
void draw_clip_disc(const cGraphicsClipRequest* r, std::uint16_t segments) {
    // With the option "clipdetail" the extra values belong to the request, so they stand between
    // the colour and the segments. A null request is written as "null".
    journal().write("graphics.draw_clip_disc", flat(r), segments);
}
void draw_clip_ring(const cGraphicsClipRequest* r, std::uint16_t segments) {
    journal().write("graphics.draw_clip_ring", flat(r), segments);
}
void draw_clip_rotated(const cGraphicsClipRequest* r, float angle) {
    journal().write("graphics.draw_clip_rotated", flat(r), angle);
}
void draw_clip(const cGraphicsClipRequest* r) { journal().write("graphics.draw_clip", flat(r)); }

void draw_text(std::int32_t x, std::int32_t y, const cVector2D<long long>* cell, const cVector2D<long long>* advance,
               const char* text, const cColor* colour, std::int32_t cursor, std::uint8_t style0, std::uint8_t style1,
               bool overlay_pass, bool has_overlay, std::uint8_t style2, std::uint8_t style3, std::int32_t value) {
    // All fourteen arguments in the order of the parameters. The text is not laid out or measured,
    // so cell and advance are only reported.
    journal().write("graphics.draw_text", x, y, flat(cell), flat(advance), text, flat(colour), cursor, style0, style1,
                    overlay_pass, has_overlay, style2, style3, value);
}

// ---- 3D drawing ----

void draw_line_3d(const cVector3D<double>* a, const cVector2D<double>* uv_a, const cColor* colour_a,
                  const cVector3D<double>* b, const cVector2D<double>* uv_b, const cColor* colour_b) {
    // Each end gives its three records in a row. A missing one becomes "null" and keeps its place,
    // so later arguments do not shift.
    journal().write("graphics.draw_line_3d", flat(a), flat(uv_a), flat(colour_a), flat(b), flat(uv_b),
                    flat(colour_b));
}
void draw_triangle_3d(const cVector3D<double>* p0, const cVector3D<double>* n0, const cVector2D<double>* t0,
                      const cColor* c0, const cVector3D<double>* p1, const cVector3D<double>* n1,
                      const cVector2D<double>* t1, const cColor* c1, const cVector3D<double>* p2,
                      const cVector3D<double>* n2, const cVector2D<double>* t2, const cColor* c2) {
    // Twelve records, four to a corner: p, n, t and c of one corner before those of the next.
    journal().write("graphics.draw_triangle_3d", flat(p0), flat(n0), flat(t0), flat(c0), flat(p1), flat(n1), flat(t1),
                    flat(c1), flat(p2), flat(n2), flat(t2), flat(c2));
}
void draw_cache(const cGraphicsRenderCacheArrays* arrays, std::int32_t count) {
    // The two counts are read straight from the record, so null has to be refused first.
    // update_vertex_buffer passes the pointer through flat and can do without this test.
    if (!arrays) return journal_error("graphics.draw_cache", "no arrays");
    journal().write("graphics.draw_cache", arrays->primitive_count, arrays->vertices_per_primitive, count);
}

}  // namespace

void connect_graphics_drawing(void** table) {
    // The macros cover the entries whose functions carry the table's names; the calls after them
    // set the remaining two, pop and draw_cache.
    IVRA_GRAPHICS_TRANSFORM_ENTRIES(IVRA_SET_ENTRY)
    IVRA_GRAPHICS_DRAWING_ENTRIES(IVRA_SET_ENTRY)
    set_entry<cTable, cTable::pop>(table, &pop_transform);
    set_entry<cTable, cTable::draw_cache>(table, &draw_cache);
}

}  // namespace Ivra::headless
