// The sdl plug-in's drawing: the 2D batch (clips and text of one texture go out in one draw
// call), the flat primitives, discs, rings, rotated clips, text, and the immediate 3D line and
// triangle.
#include <algorithm>
#include <cmath>

#include "graphics/graphics_records.h"
#include "sdl.h"
#include "sdl_text_layout.h"

namespace Ivra::sdl {

// Quads per draw call at most: the batch's memory is reserved once for this many.
inline constexpr std::size_t batch_quads = 4096;

void flush_batch() {
    cSdlGraphics& g = graphics();
    if (g.batch.empty()) return;
    const GLsizei stride = sizeof(cBatchVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, stride, &g.batch[0].x);
    glTexCoordPointer(2, GL_FLOAT, stride, &g.batch[0].u);
    glColorPointer(4, GL_FLOAT, stride, &g.batch[0].r);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(g.batch.size()));
    count_draw();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    g.batch.clear();
}

namespace {

using cTable = cGraphicsTable;

struct cCorner {
    double x, y, u, v;
};

// One quad of unit 0's texture, corners in drawing order.
void add_quad(const cCorner (&corners)[4], const cColor& c) {
    cSdlGraphics& g = graphics();
    if (g.batch.size() >= batch_quads * 4) flush_batch();
    for (const cCorner& k : corners)
        g.batch.push_back({static_cast<float>(k.x), static_cast<float>(k.y), static_cast<float>(k.u),
                           static_cast<float>(k.v), c.r, c.g, c.b, c.a});
}

void bind_for_2d(int texture) {
    cSdlGraphics& g = graphics();
    if (texture == g.bound_texture || (texture <= 0 && g.bound_texture == 0)) return;
    const GLuint name = texture_name(texture);
    g.bound_texture = name ? texture : 0;
    bind_texture_name(name ? name : g.white, 0);
}

// The clip's texture rectangle: cell (column, row) of a columns x rows grid, narrowed to the
// sub-zone (an empty one is the whole cell); mirrored across when asked.
struct cUvRect {
    double u0, v0, u1, v1;
};
cUvRect clip_uvs(const cTextureClip& clip, bool mirrored) {
    const double columns = clip.columns > 0 ? clip.columns : 1, rows = clip.rows > 0 ? clip.rows : 1;
    const cZone2D<double>& zone = clip.sub_zone;
    const bool empty = zone.second.x <= zone.first.x || zone.second.y <= zone.first.y;
    const double zx0 = empty ? 0 : zone.first.x, zy0 = empty ? 0 : zone.first.y;
    const double zx1 = empty ? 1 : zone.second.x, zy1 = empty ? 1 : zone.second.y;
    cUvRect r{(clip.column + zx0) / columns, (clip.row + zy0) / rows, (clip.column + zx1) / columns,
              (clip.row + zy1) / rows};
    if (mirrored) std::swap(r.u0, r.u1);
    return r;
}

// The box a request covers: its position (its centre with the first option), plus the offset.
struct cBox {
    double x, y, w, h;
};
cBox request_box(const cGraphicsClipRequest& r) {
    cBox box{static_cast<double>(r.position->x), static_cast<double>(r.position->y), static_cast<double>(r.size->x),
             static_cast<double>(r.size->y)};
    if (r.options) {
        if (r.options->flags[0]) box.x -= box.w / 2, box.y -= box.h / 2;
        box.x += r.options->offset.x;
        box.y += r.options->offset.y;
    }
    return box;
}
bool complete(const cGraphicsClipRequest* r) { return r && r->position && r->size && r->clip && r->color; }
bool mirrored(const cGraphicsClipRequest& r) { return r.options && r.options->flags[1]; }

void draw_clip(const cGraphicsClipRequest* r) {
    if (!complete(r)) return;
    bind_for_2d(r->clip->texture);
    const cBox b = request_box(*r);
    const cUvRect t = clip_uvs(*r->clip, mirrored(*r));
    add_quad({{b.x, b.y, t.u0, t.v0}, {b.x, b.y + b.h, t.u0, t.v1}, {b.x + b.w, b.y + b.h, t.u1, t.v1},
              {b.x + b.w, b.y, t.u1, t.v0}},
             *r->color);
}

// Turned about the box's centre, clockwise on the y-down screen.
void draw_clip_rotated(const cGraphicsClipRequest* r, float degrees) {
    if (!complete(r)) return;
    bind_for_2d(r->clip->texture);
    const cBox b = request_box(*r);
    const cUvRect t = clip_uvs(*r->clip, mirrored(*r));
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    auto at = [&](double dx, double dy, double u, double v) {
        return cCorner{cx + dx * c - dy * s, cy + dx * s + dy * c, u, v};
    };
    const double hw = b.w / 2, hh = b.h / 2;
    add_quad({at(-hw, -hh, t.u0, t.v0), at(-hw, hh, t.u0, t.v1), at(hw, hh, t.u1, t.v1), at(hw, -hh, t.u1, t.v0)},
             *r->color);
}

// A disc fills the ellipse whose radii are the request's size, centred on its position with
// the first option, else with its bounding box's corner there; a ring keeps its outer quarter.
// The clip maps onto the bounding box.
void draw_round(const cGraphicsClipRequest* r, std::uint16_t segments, double inner) {
    if (!complete(r)) return;
    flush_batch();
    bind_for_2d(r->clip->texture);
    const double rx = static_cast<double>(r->size->x), ry = static_cast<double>(r->size->y);
    cBox b{static_cast<double>(r->position->x), static_cast<double>(r->position->y), 2 * rx, 2 * ry};
    if (r->options) {
        if (r->options->flags[0]) b.x -= rx, b.y -= ry;
        b.x += r->options->offset.x;
        b.y += r->options->offset.y;
    }
    const cUvRect t = clip_uvs(*r->clip, mirrored(*r));
    const int n = segments < 3 ? 32 : segments;
    const cColor& c = *r->color;
    glColor4f(c.r, c.g, c.b, c.a);
    auto vertex = [&](double radius, int i) {
        const double a = 2 * M_PI * i / n;
        const double fx = 0.5 + 0.5 * radius * std::cos(a), fy = 0.5 + 0.5 * radius * std::sin(a);
        glTexCoord2d(t.u0 + (t.u1 - t.u0) * fx, t.v0 + (t.v1 - t.v0) * fy);
        glVertex2d(b.x + b.w * fx, b.y + b.h * fy);
    };
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= n; ++i) vertex(1, i), vertex(inner, i);
    glEnd();
    count_draw();
    glColor4f(1, 1, 1, 1);
}
void draw_clip_disc(const cGraphicsClipRequest* r, std::uint16_t segments) { draw_round(r, segments, 0); }
void draw_clip_ring(const cGraphicsClipRequest* r, std::uint16_t segments) { draw_round(r, segments, 0.75); }

// ---- Flat primitives, in unit 0's texture ----

void colour(const cColor* c) { c ? glColor4f(c->r, c->g, c->b, c->a) : glColor4f(1, 1, 1, 1); }

void draw_triangle(std::int32_t x0, std::int32_t y0, double u0, double v0, std::int32_t x1, std::int32_t y1, double u1,
                   double v1, std::int32_t x2, std::int32_t y2, double u2, double v2, const cColor* c0,
                   const cColor* c1, const cColor* c2) {
    flush_batch();
    glBegin(GL_TRIANGLES);
    colour(c0), glTexCoord2d(u0, v0), glVertex2i(x0, y0);
    colour(c1), glTexCoord2d(u1, v1), glVertex2i(x1, y1);
    colour(c2), glTexCoord2d(u2, v2), glVertex2i(x2, y2);
    glEnd();
    count_draw();
    glColor4f(1, 1, 1, 1);
}

// Triangles first to first + count - 1 of the arrays, three vertices each.
void draw_triangle_list(const cVector2D<double>* positions, const cVector2D<double>* uvs, std::int32_t first,
                        std::int32_t count, const cColor* c) {
    if (!positions || first < 0 || count <= 0) return;
    flush_batch();
    colour(c);
    glBegin(GL_TRIANGLES);
    for (std::int64_t i = 3LL * first; i < 3LL * (static_cast<std::int64_t>(first) + count); ++i) {
        if (uvs) glTexCoord2d(uvs[i].x, uvs[i].y);
        glVertex2d(positions[i].x, positions[i].y);
    }
    glEnd();
    count_draw();
    glColor4f(1, 1, 1, 1);
}

// Four corners per quad; one colour per quad, times the tint.
void draw_quads(const cVector2D<double>* positions, const cVector2D<double>* uvs, const cColor* colours,
                std::int32_t count, const cColor* tint) {
    if (!positions || count <= 0) return;
    const cColor t = tint ? *tint : cColor(1, 1, 1, 1);
    for (int q = 0; q < count; ++q) {
        const cColor base = colours ? colours[q] : cColor(1, 1, 1, 1);
        const cColor c(base.r * t.r, base.g * t.g, base.b * t.b, base.a * t.a);
        cCorner corners[4];
        for (int k = 0; k < 4; ++k) {
            const int i = 4 * q + k;
            corners[k] = {positions[i].x, positions[i].y, uvs ? uvs[i].x : 0, uvs ? uvs[i].y : 0};
        }
        add_quad(corners, c);
    }
}

void draw_line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, const cColor* c) {
    flush_batch();
    colour(c);
    // Through pixel centres, so a line covers the pixels it names.
    glBegin(GL_LINES);
    glVertex2d(x1 + 0.5, y1 + 0.5);
    glVertex2d(x2 + 0.5, y2 + 0.5);
    glEnd();
    count_draw();
    glColor4f(1, 1, 1, 1);
}

// The outline of the box at a position with a size, as every caller passes them: in the
// current transform, so a unit box pushed with a size outlines that size. Moved half a pixel
// on the screen (not in the transform's units), so that its lines cover the pixels from the
// corner to the corner plus the size.
void draw_box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const cColor* c) {
    flush_batch();
    cSdlGraphics& g = graphics();
    const cMatrix4 projection = g.projection;
    if (g.view.width > 0 && g.view.height > 0)
        g.projection = cMatrix4::translation(1 / g.view.width, -1 / g.view.height, 0) * projection;
    load_matrices();
    colour(c);
    const double x1 = x + static_cast<double>(width), y1 = y + static_cast<double>(height);
    glBegin(GL_LINE_LOOP);
    glVertex2d(x, y);
    glVertex2d(x1, y);
    glVertex2d(x1, y1);
    glVertex2d(x, y1);
    glEnd();
    count_draw();
    glColor4f(1, 1, 1, 1);
    g.projection = projection;
    load_matrices();
}

// The last two: segments (32 when under 3) and filled (non-zero) or outlined.
void draw_ellipse(std::int32_t x, std::int32_t y, std::int32_t rx, std::int32_t ry, std::int32_t segments,
                  std::int32_t filled) {
    flush_batch();
    const int n = segments < 3 ? 32 : segments;
    glBegin(filled ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        glVertex2d(x + rx * std::cos(a), y + ry * std::sin(a));
    }
    glEnd();
    count_draw();
}

// ---- Text ----

// Glyph c is cell (c mod 16, c / 16) of the bound font, laid out by layout_text.
void add_glyph(double x, double y, const cVector2D<long long>& cell, unsigned char c, const cColor& colour) {
    const double u0 = (c % 16) / 16.0, v0 = (c / 16) / 16.0, u1 = u0 + 1 / 16.0, v1 = v0 + 1 / 16.0;
    add_quad({{x, y, u0, v0}, {x, y + cell.y, u0, v1}, {x + cell.x, y + cell.y, u1, v1}, {x + cell.x, y, u1, v0}},
             colour);
}

// The caret is a plain bar, outside the font.
void add_caret(double x, double y, const cVector2D<long long>& cell, const cColor& colour) {
    cSdlGraphics& g = graphics();
    const GLuint font = texture_name(g.bound_texture);
    bind_texture_name(g.white, 0);
    const double w = std::max<double>(1, cell.x / 8.0);
    add_quad({{x, y, 0, 0}, {x, y + cell.y, 0, 1}, {x + w, y + cell.y, 1, 1}, {x + w, y, 1, 0}}, colour);
    bind_texture_name(font ? font : g.white, 0);
}

// The style's four bytes and first int as layout_text reads them; shadows go under every glyph.
void draw_text(std::int32_t x, std::int32_t y, const cVector2D<long long>* cell, const cVector2D<long long>* advance,
               const char* text, const cColor* colour_in, std::int32_t cursor, std::uint8_t centred,
               std::uint8_t shadowed, bool, bool, std::uint8_t masked, std::uint8_t codes, std::int32_t per_line) {
    if (!text || !cell || !advance) return;
    const cColor base = colour_in ? *colour_in : cColor(1, 1, 1, 1);
    const cTextLayout layout =
        layout_text(text, {centred != 0, shadowed != 0, masked != 0, codes != 0, per_line, cursor});
    const double step_x = static_cast<double>(advance->x), step_y = static_cast<double>(advance->y);
    double left = x, top = y;
    if (centred) {
        left -= layout.columns * step_x / 2;
        top -= layout.lines * step_y / 2;
    }
    auto tinted = [&](const cColor& tint) {
        return cColor(base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a);
    };
    if (shadowed) {
        const double offset = std::max<double>(1, std::floor(cell->y / 16.0));
        for (const cPlacedGlyph& glyph : layout.glyphs)
            add_glyph(left + glyph.column * step_x + offset, top + glyph.line * step_y + offset, *cell, glyph.c,
                      cColor(0, 0, 0, tinted(glyph.tint).a));
    }
    for (const cPlacedGlyph& glyph : layout.glyphs)
        add_glyph(left + glyph.column * step_x, top + glyph.line * step_y, *cell, glyph.c, tinted(glyph.tint));
    if (layout.has_caret) add_caret(left + layout.caret_column * step_x, top + layout.caret_line * step_y, *cell, base);
}

// ---- 3D ----

void vertex_3d(const cVector3D<double>* p, const cVector3D<double>* n, const cVector2D<double>* uv, const cColor* c) {
    colour(c);
    if (n) glNormal3d(n->x, n->y, n->z);
    if (uv) glTexCoord2d(uv->x, uv->y);
    if (p) glVertex3d(p->x, p->y, p->z);
}

void draw_line_3d(const cVector3D<double>* a, const cVector2D<double>* uv_a, const cColor* colour_a,
                  const cVector3D<double>* b, const cVector2D<double>* uv_b, const cColor* colour_b) {
    if (!a || !b) return;
    flush_batch();
    glBegin(GL_LINES);
    vertex_3d(a, nullptr, uv_a, colour_a);
    vertex_3d(b, nullptr, uv_b, colour_b);
    glEnd();
    count_draw();
    glColor4f(1, 1, 1, 1);
}

void draw_triangle_3d(const cVector3D<double>* p0, const cVector3D<double>* n0, const cVector2D<double>* t0,
                      const cColor* c0, const cVector3D<double>* p1, const cVector3D<double>* n1,
                      const cVector2D<double>* t1, const cColor* c1, const cVector3D<double>* p2,
                      const cVector3D<double>* n2, const cVector2D<double>* t2, const cColor* c2) {
    if (!p0 || !p1 || !p2) return;
    flush_batch();
    glBegin(GL_TRIANGLES);
    vertex_3d(p0, n0, t0, c0);
    vertex_3d(p1, n1, t1, c1);
    vertex_3d(p2, n2, t2, c2);
    glEnd();
    count_draw();
    glColor4f(1, 1, 1, 1);
}

}  // namespace

void connect_drawing(void** table) {
    IVRA_GRAPHICS_DRAWING_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::sdl
