// The Draw2D and Primitives groups: texture clips and text as clip draw requests, and the
// flat primitives, each bound to its texture first.
#include "graphics/graphics_groups.h"

namespace Ivra {

using cDraw2D = cApiGraphics::Draw2D;
using cPrimitives = cApiGraphics::Primitives;

// The request holds just the addresses of the arguments, so it is good only until the entry
// returns. No texture is bound first, unlike in the text and in the primitives that take a
// texture. The disc, ring and rotated forms build the same request and add one value beside it.
void cDraw2D::draw_clip(const tPoint& position, const tPoint& size, const cTextureClip& clip, const cColor& colour,
                        const cDrawOptions& options) const {
    const cGraphicsClipRequest request{&position, &size, &clip, &colour, &options};
    _call<cGraphicsTable::draw_clip>(&request);
}

void cDraw2D::draw_clip_ex(const tPoint& position, const tPoint& size, const cTextureClip& clip, const cColor& colour,
                           const cDrawOptions& options) const {
    // Adds nothing to draw_clip(): the same arguments go on in the same order.
    draw_clip(position, size, clip, colour, options);
}

void cDraw2D::draw_clip_square(const tPoint& position, long long size, const cTextureClip& clip, const cColor& colour,
                               const cDrawOptions& options) const {
    // The temporary size lives until draw_clip() returns, which the request needs because it holds
    // its address. The other square forms rely on the same rule.
    draw_clip(position, tPoint(size, size), clip, colour, options);
}

void cDraw2D::draw_disc(const tPoint& position, const tPoint& size, std::uint16_t segments, const cTextureClip& clip,
                        const cColor& colour, const cDrawOptions& options) const {
    const cGraphicsClipRequest request{&position, &size, &clip, &colour, &options};
    // The segment count travels beside the request, so the request keeps one layout for all the
    // clip entries.
    _call<cGraphicsTable::draw_clip_disc>(&request, segments);
}

void cDraw2D::draw_disc_square(const tPoint& position, long long size, std::uint16_t segments, const cTextureClip& clip,
                               const cColor& colour, const cDrawOptions& options) const {
    draw_disc(position, tPoint(size, size), segments, clip, colour, options);
}

void cDraw2D::draw_ring(const tPoint& position, const tPoint& size, std::uint16_t segments, const cTextureClip& clip,
                        const cColor& colour, const cDrawOptions& options) const {
    const cGraphicsClipRequest request{&position, &size, &clip, &colour, &options};
    _call<cGraphicsTable::draw_clip_ring>(&request, segments);
}

void cDraw2D::draw_ring_square(const tPoint& position, long long size, std::uint16_t segments, const cTextureClip& clip,
                               const cColor& colour, const cDrawOptions& options) const {
    draw_ring(position, tPoint(size, size), segments, clip, colour, options);
}

void cDraw2D::draw_clip_rotated(const tPoint& position, const tPoint& size, float degrees, const cTextureClip& clip,
                                const cColor& colour, const cDrawOptions& options) const {
    const cGraphicsClipRequest request{&position, &size, &clip, &colour, &options};
    // The angle is passed on in degrees, with no conversion here.
    _call<cGraphicsTable::draw_clip_rotated>(&request, degrees);
}

void cDraw2D::draw_clip_rotated_square(const tPoint& position, long long size, float degrees, const cTextureClip& clip,
                                       const cColor& colour, const cDrawOptions& options) const {
    draw_clip_rotated(position, tPoint(size, size), degrees, clip, colour, options);
}

void cDraw2D::draw_text(const tPoint& position, long long glyph_size, long long advance, const std::string& text,
                        const cColor& colour, const cTextStyle& style, std::uint16_t cursor) const {
    // The glyph cell is square, while the advance has its own width and takes the glyph size as
    // its height. A glyph size of 16 with an advance of 10 gives a cell of (16, 16) and an advance
    // of (10, 16).
    _draw_text(position, tPoint(glyph_size, glyph_size), tPoint(advance, glyph_size), text, colour, style, cursor);
}

void cDraw2D::draw_text_ex(const tPoint& position, long long glyph_size, long long advance, const std::string& text,
                           const cColor& colour, const cTextStyle& style, std::uint16_t cursor) const {
    draw_text(position, glyph_size, advance, text, colour, style, cursor);
}

void cDraw2D::draw_text_cell(const tPoint& position, const tPoint& cell, const std::string& text, const cColor& colour,
                             const cTextStyle& style, std::uint16_t cursor) const {
    // The cell serves as the advance too, so the step equals the cell: a cell of (8, 12) advances
    // by (8, 12).
    _draw_text(position, cell, cell, text, colour, style, cursor);
}

// The plug-in learns in the main pass whether an overlay pass came before it. The cursor
// keeps its sign (0xFFFF is -1, no caret); the style's second int is not passed.
void cDraw2D::_draw_text(const tPoint& position, const tPoint& cell, const tPoint& advance, const std::string& text,
                         const cColor& colour, const cTextStyle& style, std::uint16_t cursor) const {
    // The position goes as two plain numbers, while the cell and the advance go by address; those
    // must stay alive through both passes.
    const std::int32_t x = _low32(position.x), y = _low32(position.y);
    const std::int32_t caret = static_cast<std::int16_t>(cursor);
    // Only -1 means no overlay. An id of 0 counts as one, and 0 is also what the pair starts with.
    const bool has_overlay = *_current_overlay != -1;
    const auto& s = style.bytes;
    if (has_overlay) {
        // The overlay is drawn first, so the main pass lands on top of it. Both passes use the
        // same position, cell, advance and colour; they differ in the bound texture and in the two
        // bools after s[1]. The first bool marks the overlay pass and the second says that an
        // overlay is in use.
        _call<cGraphicsTable::bind_texture>(*_current_overlay, std::uint16_t{0});
        _call<cGraphicsTable::draw_text>(x, y, &cell, &advance, text.c_str(), &colour, caret, s[0], s[1], true, true,
                                         s[2], s[3], style.first);
    }
    // Bound even when no overlay was drawn, since any other call may have changed the binding. It
    // also means that the current texture, and not the overlay, is what stays bound after the
    // text.
    _call<cGraphicsTable::bind_texture>(*_current_texture, std::uint16_t{0});
    _call<cGraphicsTable::draw_text>(x, y, &cell, &advance, text.c_str(), &colour, caret, s[0], s[1], false,
                                     has_overlay, s[2], s[3], style.first);
}

void cPrimitives::draw_line(const tPoint& a, const tPoint& b, std::int32_t texture, const cColor& colour) const {
    // The binding goes straight to the plug-in and leaves the service's current texture pair as it
    // was. Text drawn later is not affected, because _draw_text() binds its own textures again.
    _call<cGraphicsTable::bind_texture>(texture, std::uint16_t{0});
    _call<cGraphicsTable::draw_line>(_low32(a.x), _low32(a.y), _low32(b.x), _low32(b.y), &colour);
}

void cPrimitives::draw_box(const tPoint& a, const tPoint& b, std::int32_t texture, const cColor& colour) const {
    _call<cGraphicsTable::bind_texture>(texture, std::uint16_t{0});
    // Both corners are passed as they come; no size is worked out and they are not put in order.
    _call<cGraphicsTable::draw_box>(_low32(a.x), _low32(a.y), _low32(b.x), _low32(b.y), &colour);
}

void cPrimitives::draw_triangle(const tPoint& p1, const tUv& uv1, const cColor& c1, const tPoint& p2, const tUv& uv2,
                                const cColor& c2, const tPoint& p3, const tUv& uv3, const cColor& c3,
                                std::int32_t texture) const {
    _call<cGraphicsTable::bind_texture>(texture, std::uint16_t{0});
    // The entry wants each point followed by its texture coordinates, and the three colours
    // together at the end, so the arguments are regrouped here.
    _call<cGraphicsTable::draw_triangle>(_low32(p1.x), _low32(p1.y), uv1.x, uv1.y, _low32(p2.x), _low32(p2.y), uv2.x,
                                         uv2.y, _low32(p3.x), _low32(p3.y), uv3.x, uv3.y, &c1, &c2, &c3);
}

void cPrimitives::draw_triangle(const tPoint& p1, const tUv& uv1, const tPoint& p2, const tUv& uv2, const tPoint& p3,
                                const tUv& uv3, std::int32_t texture, const cColor& colour) const {
    // One colour for all three corners gives a flat triangle; the same address is simply passed
    // three times.
    draw_triangle(p1, uv1, colour, p2, uv2, colour, p3, uv3, colour, texture);
}

void cPrimitives::draw_quad(const tPoint& p1, const tUv& uv1, const cColor& c1, const tPoint& p2, const tUv& uv2,
                            const cColor& c2, const tPoint& p3, const tUv& uv3, const cColor& c3, const tPoint& p4,
                            const tUv& uv4, const cColor& c4, std::int32_t texture) const {
    // One bind serves both triangles, as nothing between them changes the texture.
    _call<cGraphicsTable::bind_texture>(texture, std::uint16_t{0});
    // The quad is cut along the diagonal from p2 to p4, so the corners must be given in order
    // around the edge. For (0,0), (10,0), (10,10), (0,10) this first triangle is (0,0), (10,0),
    // (0,10).
    _call<cGraphicsTable::draw_triangle>(_low32(p1.x), _low32(p1.y), uv1.x, uv1.y, _low32(p2.x), _low32(p2.y), uv2.x,
                                         uv2.y, _low32(p4.x), _low32(p4.y), uv4.x, uv4.y, &c1, &c2, &c4);
    // The other half, (10,0), (10,10), (0,10) in the same example, turns the same way round as the
    // first. The two share p2 and p4 with their colours and texture coordinates, so they agree
    // along the cut.
    _call<cGraphicsTable::draw_triangle>(_low32(p2.x), _low32(p2.y), uv2.x, uv2.y, _low32(p3.x), _low32(p3.y), uv3.x,
                                         uv3.y, _low32(p4.x), _low32(p4.y), uv4.x, uv4.y, &c2, &c3, &c4);
}

void cPrimitives::draw_quad(const tPoint& p1, const tUv& uv1, const tPoint& p2, const tUv& uv2, const tPoint& p3,
                            const tUv& uv3, const tPoint& p4, const tUv& uv4, std::int32_t texture,
                            const cColor& colour) const {
    draw_quad(p1, uv1, colour, p2, uv2, colour, p3, uv3, colour, p4, uv4, colour, texture);
}

void cPrimitives::draw_triangle_list(const cVector2D<double>* positions, const tUv* uvs, std::int32_t first,
                                     std::int32_t second, std::int32_t texture, const cColor& colour) const {
    _call<cGraphicsTable::bind_texture>(texture, std::uint16_t{0});
    // The two integers are passed on in the order given, with no check against the length of the
    // arrays.
    _call<cGraphicsTable::draw_triangle_list>(positions, uvs, first, second, &colour);
}

void cPrimitives::draw_quads(const cVector2D<double>* positions, const tUv* uvs, const cColor* colours,
                             std::int32_t count, std::int32_t texture, const cColor& tint) const {
    _call<cGraphicsTable::bind_texture>(texture, std::uint16_t{0});
    // The colour array and the tint are both passed on; combining them is left to the plug-in.
    _call<cGraphicsTable::draw_quads>(positions, uvs, colours, count, &tint);
}

void cPrimitives::draw_ellipse(const tPoint& centre, const tPoint& radii, std::int32_t first,
                               std::int32_t second) const {
    // Takes no texture and binds none, so whatever was bound last is still bound while the ellipse
    // is drawn. A caller that cares must bind first.
    _call<cGraphicsTable::draw_ellipse>(_low32(centre.x), _low32(centre.y), _low32(radii.x), _low32(radii.y), first,
                                        second);
}

void cPrimitives::draw_circle(const tPoint& centre, std::int32_t radius, std::int32_t first,
                              std::int32_t second) const {
    // A circle is an ellipse with equal radii, so a radius of 5 goes on as (5, 5), and here too no
    // texture is bound.
    draw_ellipse(centre, tPoint(radius, radius), first, second);
}

}  // namespace Ivra
