// The graphics table as a player sees it: one row per drawing, transform, view, blend, texture
// and shader entry (and per script shape and text function, by the calls their bodies make),
// each drawn into the real window and read back, and run again through the headless
// plug-in's journal where the journal can tell what was asked.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "classes/bitmap.h"
#include "classes/light.h"
#include "classes/material.h"
#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "classes/transform.h"
#include "sdl_fixture.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using tPoint = cVector2D<long long>;
using tDraw = std::function<void(cApiGraphics&)>;

// The background differs from red, green, white and black by more than near()'s tolerance in at
// least one channel, so an empty probe can't be mistaken for a drawn one. Its half blue also shows
// in the blending rows, where the result depends on what lies beneath.
const cColor background(0, 0, 0.5f, 1), red(1, 0, 0, 1), green(0, 1, 0, 1), white(1, 1, 1, 1);

// A pixel that must hold a colour (lit) or the background (not lit), within a tolerance; a lit
// probe with a spread also passes when a pixel that near holds it (a slanted line's pixels).
struct cProbe {
    // Window pixels counted from the top left corner, as the drawing entries count them;
    // cFrame::at turns them into OpenGL's bottom-up rows.
    int x, y;
    bool lit;
    cColor colour = red;
    // Reaches this many pixels to each side: 1 searches a 3 x 3 square. It is applied to lit
    // probes only.
    int spread = 0;
};

// One case of the table. Both tests run the same draw, one through the sdl plug-in and one through
// the headless one, so a draw may use only what cApiGraphics offers and must not count on the
// fixture.
struct cRow {
    // Shown in failure messages, and also the key by which check_glyphs picks its counts: a
    // renamed text row would lose its check without any failure.
    const char* name;
    tDraw draw;
    // Left empty for rows judged by check_glyphs, where the exact pixel a glyph lights depends on
    // the font.
    std::vector<cProbe> probes;
    // Lines the headless journal must hold, in order (empty where it cannot tell).
    std::vector<std::string> journal = {};
};

bool near(const cColor& seen, const cColor& wanted, float tolerance = 0.1f) {
    return std::fabs(seen.r - wanted.r) < tolerance && std::fabs(seen.g - wanted.g) < tolerance &&
           std::fabs(seen.b - wanted.b) < tolerance;
}

// The back buffer as drawn so far, rows top down.
class cFrame {
public:
    // Copies the pixels at once, so it must be made after the row's draw and before
    // graphics->update, which ends the frame. Later drawing doesn't change a frame already taken.
    cFrame(cApiGraphics& graphics, int width, int height) : _width(width), _height(height) {
        // Any state entry sends the plug-in's pending batch out first.
        graphics.set_line_width(1);
        using tReadBuffer = void (*)(GLenum);
        using tPixelStore = void (*)(GLenum, GLint);
        using tReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
        // The functions are looked up through SDL at run time, so they belong to the current
        // context, which must exist by now.
        const auto read_buffer = reinterpret_cast<tReadBuffer>(SDL_GL_GetProcAddress("glReadBuffer"));
        const auto pixel_store = reinterpret_cast<tPixelStore>(SDL_GL_GetProcAddress("glPixelStorei"));
        const auto read_pixels = reinterpret_cast<tReadPixels>(SDL_GL_GetProcAddress("glReadPixels"));
        _pixels.resize(static_cast<std::size_t>(width) * height * 4);
        // Without the functions the frame stays all zero, which reads as black. No row passes on
        // that: each one with probes wants some colour other than black, and the glyph counts want
        // lit pixels.
        if (!read_buffer || !pixel_store || !read_pixels) return;
        // Rows then follow each other without padding, as the index in at() assumes, whatever
        // packing was set before.
        pixel_store(GL_PACK_ALIGNMENT, 1);
        read_buffer(GL_BACK);
        // OpenGL delivers the bottom row first; the pixels are kept in that order and at() flips
        // them.
        read_pixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
    }
    cColor at(int x, int y) const {
        // A point outside the window gives a colour at least 1 away from any real one in each
        // channel, so it matches neither a lit nor an empty probe, nor does it add to a count.
        if (x < 0 || y < 0 || x >= _width || y >= _height) return cColor(-1, -1, -1, -1);
        // For a 320 x 240 window, (0, 0) is stored row 239, at byte 239 * 320 * 4 = 305920. The
        // cast comes before the product so that it is worked out in std::size_t.
        const std::uint8_t* p = &_pixels[(static_cast<std::size_t>(_height - 1 - y) * _width + x) * 4];
        return cColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    // Pixels of the box that hold the colour.
    int count(int x0, int y0, int x1, int y1, const cColor& colour, float tolerance = 0.1f) const {
        // The far edges x1 and y1 are not counted, so a single pixel is the box from (x, y) to (x
        // + 1, y + 1).
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += near(at(x, y), colour, tolerance);
        return n;
    }

private:
    int _width, _height;
    // Four bytes a pixel (r, g, b, a), bottom row first.
    std::vector<std::uint8_t> _pixels;
};

// Texture -1 is none: the plug-in then draws with its white texture, so the pixels show the tint
// alone and can be compared with it directly.
cTextureClip untextured() { return cTextureClip(-1, -1, 0); }

// The size runs from the corner, far edge excluded: (20, 20) with size (60, 40) fills x 20 to 79
// and y 20 to 59.
void box(cApiGraphics& g, tPoint at, tPoint size, const cColor& c = red) {
    g.draw2d->draw_clip(at, size, untextured(), c, cDrawOptions::plain());
}

// What the script bodies push: a copy of the Transform2D (position, rotation in radians, size).
cTransform2DScaled placed(double x, double y, double rotation, double w, double h) {
    // The wanted size goes in as the scale, so a shape one unit wide comes out w pixels wide.
    return cTransform2DScaled(cVector2D<double>(x, y), rotation, cVector2D<double>(w, h));
}
// Runs draw with t on top of the transform stack and takes it off again. The test loop doesn't
// clear the stack between rows, so each push a row makes needs its pop, or later rows would be
// drawn displaced.
template <class F>
void under(cApiGraphics& g, const cTransform2DScaled& t, F draw) {
    g.transform->push(t);
    draw();
    g.transform->pop();
}

// graphics.box, box_centered, box_empty, box_empty_centered, circle, circle_empty, polygon and
// polygon_empty: the unit shape under the pushed transform (circles at half its size).
void script_box(cApiGraphics& g, const cTransform2DScaled& t, bool centred) {
    // With a size of 100 x 60 at (160, 120), the centred unit box spans -0.5 to 0.5 and so fills x
    // 110 to 210 and y 90 to 150; the plain one starts at the position instead.
    under(g, t, [&] {
        const cDrawOptions& options = centred ? cDrawOptions::centred() : cDrawOptions::plain();
        g.draw2d->draw_clip(tPoint(0, 0), tPoint(1, 1), untextured(), red, options);
    });
}
// draw_box takes whole numbers, so the half unit that centres the outline has to come from a
// second push. That push lies inside the scale: -0.5 under a width of 100 moves the box 50 pixels
// left. It has its own pop, before the one in under().
void script_box_empty(cApiGraphics& g, const cTransform2DScaled& t, bool centred) {
    under(g, t, [&] {
        if (centred) g.transform->push_translation(cVector2D<double>(-0.5, -0.5));
        g.primitives->draw_box(tPoint(0, 0), tPoint(1, 1), -1, red);
        if (centred) g.transform->pop();
    });
}
// The transform is taken by value because its scale is halved here: discs and rings take a radius
// where the script gives a full width. A size of 100 is pushed as 50, as the journal line "160 120
// 0 50 50" shows.
void script_circle(cApiGraphics& g, cTransform2DScaled t, bool empty) {
    t.scale = t.scale / 2.0;
    under(g, t, [&] {
        if (empty)
            g.draw2d->draw_ring(tPoint(0, 0), tPoint(1, 1), 32, untextured(), red, cDrawOptions::centred());
        else
            g.draw2d->draw_disc(tPoint(0, 0), tPoint(1, 1), 32, untextured(), red, cDrawOptions::centred());
    });
}
// Walks round the shape one side at a time on a circle of radius 0.5, starting at the top (minus a
// quarter turn with y down) and going clockwise. Four sides therefore make a diamond, not a
// square: at size 100 about (160, 120) its first edge runs from (160, 70) to (210, 120), past the
// probe at (185, 95).
void script_polygon(cApiGraphics& g, const cTransform2DScaled& t, int sides, bool empty) {
    under(g, t, [&] {
        const double step = static_cast<double>(6.2831855f / static_cast<float>(sides));
        for (int i = 0; i < sides; ++i) {
            const double a = i * step - static_cast<double>(1.5707963705062866f), b = a + step;
            const cVector2D<double> pa(std::cos(a) / 2, std::sin(a) / 2), pb(std::cos(b) / 2, std::sin(b) / 2);
            // Corners lie between -0.5 and 0.5; adding a half turns them into texture coordinates
            // between 0 and 1.
            const cVector2D<double> ua = pa + cVector2D<double>(0.5, 0.5), ub = pb + cVector2D<double>(0.5, 0.5);
            if (empty) {
                // draw_line_3d takes no texture of its own, unlike the triangle list below, so
                // unit 0 has to be emptied first or the lines would be coloured by whatever was
                // bound last.
                g.textures->bind(0, 0);
                g.caches->draw_line_3d(cVector3D<double>(pa.x, pa.y, 0), ua, red, cVector3D<double>(pb.x, pb.y, 0),
                                       ub, red);
            } else {
                // The filled shape is a fan: one triangle per side, from the centre to that side's
                // two corners.
                const cVector2D<double> positions[3] = {{0, 0}, pa, pb};
                const cVector2D<double> uvs[3] = {{0.5, 0.5}, ua, ub};
                g.primitives->draw_triangle_list(positions, uvs, 0, 1, -1, red);
            }
        }
    });
}
// graphics.print (X and Y, or a Transform2D at its origin) with the script's metrics.
void print(cApiGraphics& g, tPoint at, const std::string& text, const cColor& c = white, bool centred = false) {
    // Of the four bytes only the last is set, so inline codes are read and the text is neither
    // centred, shadowed nor masked.
    const cTextStyle plain(0, 0, 0, 1, 0, 0);
    // Glyph cells are 16 pixels with an advance of 12, so ten characters take about 120 pixels.
    // The counts in check_glyphs are built on these two numbers.
    g.draw2d->draw_text(at, 16, 12, text, c, centred ? cTextStyle::centred() : plain, 0xFFFF);
}

// The clipped child view of the widget base: the view is the clip, the transform maps the
// screen's coordinates into it.
void child_view(cApiGraphics& g, tPoint top_left, tPoint size, const std::function<void()>& draw) {
    // The offset is the view's corner stretched by window size over view size. For a view at (100,
    // 60) of 100 x 50 in a 320 x 240 window, sx = 100 / (100 / 320) = 320 and sy = 60 / (50 / 240)
    // = 288, the numbers the journal row expects.
    const float W = static_cast<float>(g.get_width()), H = static_cast<float>(g.get_height());
    const float sx = static_cast<float>(top_left.x) / (static_cast<float>(size.x) / W);
    const float sy = static_cast<float>(top_left.y) / (static_cast<float>(size.y) / H);
    // The zone is given by two corners, so the size has to be added; the journal prints it back as
    // a corner and a size.
    g.set_view_zone(cZone2D<double>(cVector2D<double>(top_left.x, top_left.y),
                                    cVector2D<double>(top_left.x + size.x, top_left.y + size.y)));
    // The plug-in scales by 320 / 100 = 3.2 and 240 / 50 = 4.8 and then shifts: screen point (100,
    // 60) lands on (0, 0) and (200, 110) on (320, 240), the corners of what the view shows. Screen
    // coordinates thus stay true inside the clip.
    g.transform->push_scaled(cVector2D<double>(-sx, -sy), cVector2D<double>(size.x, size.y));
    draw();
    // Only the transform is taken back. The view zone stays as set, so a row that calls this ends
    // by setting the empty zone itself.
    g.transform->pop();
}

// Two shader programs of the same vertex shader: one coloured from a float array, one from a
// colour array.
const char* vertex_text = "void main() { gl_Position = ftransform(); }";
// Builds a program, draws one box with it and removes it all again. The vertex shader uses
// ftransform, so the box still lands by the ordinary matrices, and the fragment shaders passed in
// ignore the tint: the colour read back comes from the uniforms alone.
void uniform_quad(cApiGraphics& g, const char* fragment_text, const std::function<void(std::int32_t)>& set) {
    const std::int32_t vertex = g.shaders->compile_vertex(vertex_text, -1);
    const std::int32_t fragment = g.shaders->compile_fragment(fragment_text, -1);
    const std::int32_t program = g.shaders->link(vertex, fragment, -1);
    // The program must be in use before set runs, since OpenGL's uniform calls write to the
    // program in use.
    g.shaders->use_program(program);
    set(program);
    // Covers x 40 to 119 and y 40 to 99; the shader rows probe its middle, (80, 70).
    box(g, tPoint(40, 40), tPoint(80, 60), white);
    // Put back before the program is deleted, so that later rows draw without a shader.
    g.shaders->use_program(-1);
    g.shaders->delete_program(program);
    g.shaders->delete_shader(vertex);
    g.shaders->delete_shader(fragment);
}

const cColor orange(1, 0.5f, 0, 1), half_red(1, 0, 0, 0.5f), black(0, 0, 0, 1);

// A perspective view over the window from the origin, looking down -z: at z -5 the window
// spans about 5.5 x 4.1 units, (x, y) landing near pixel (160 + 58 x, 120 - 58 y).
void view_3d(cApiGraphics& g) {
    // The scale follows from the field of view: 1 / tan(22.5 degrees) is about 2.414, and 120 *
    // 2.414 / 5 is about 58 pixels per unit at z -5.
    g.set_depth_range(0.25, 1000);
    g.set_view_3d(cZone2D<long long>(tPoint(0, 0), tPoint(320, 240)), 45, cVector3D<double>(0, 0, 0), cMatrix3D());
}
// Two units wide and high, its normal pointing back at the camera. At z -5, cx -1.5 puts its
// middle at 160 - 87 = 73 and cx 1.5 at 247, the columns the rows probe; row 125 lies just below
// the view's centre and well inside.
void triangle_3d(cApiGraphics& g, double cx, double z, const cColor& c) {
    const cVector3D<double> n(0, 0, 1);
    g.caches->draw_triangle_3d({cx - 1, -1, z}, &n, {0, 0}, c, {cx + 1, -1, z}, &n, {1, 0}, c, {cx, 1, z}, &n,
                               {0, 1}, c);
}
// The test loop resets the view, the blend mode and the background but not lighting or the pass
// switch, so a 3D row that turned them on has to end here or the flat rows after it would be lit
// or depth tested.
void back_to_2d(cApiGraphics& g) {
    g.set_lighting(false);
    g.set_pass_switch(false);
    g.set_view_2d(cZone2D<long long>(tPoint(0, 0), tPoint(320, 240)));
}
// A point light at the camera, or the same switched off.
cLight camera_light(bool on) {
    // Differs from directional_light in the first of the three numbers before the switch: 1 here
    // makes it a point light, where 0, 0, 0 makes a directional one.
    return cLight(black, white, black, 1, cVector3D<double>(0, 0, 0), cVector3D<double>(0, 0, -1), 180, 0, 1, 0, 0,
                  on);
}

// A light without attenuation: directional, travelling along `travel` (its position vector).
cLight directional_light(const cVector3D<double>& travel) {
    return cLight(black, white, black, 1, travel, cVector3D<double>(0, 0, 0), 180, 0, 0, 0, 0, true);
}

// A camera at (5, 0, 0) looking down -x, and a unit quad at the origin turned by the same
// quaternion, which makes it face +x; the light is set inside the quad's transform, as the
// 3D renderers set theirs. The quad is red where lit and shows only ambient light (near black)
// elsewhere: the light stays where the scene put it, however the quad is turned.
void quad_facing_x_lit_from(cApiGraphics& g, const cVector3D<double>& light_position) {
    // Camera and quad share one turn: the camera looks along its own -z and the quad's normal is
    // its own +z, so the two face each other and the quad fills the middle of the view.
    const cQuaternion quarter(cVector3D<double>(0, 1, 0), -M_PI / 2);
    g.set_depth_range(0.25, 1000);
    g.set_view_3d(cZone2D<long long>(tPoint(0, 0), tPoint(320, 240)), 45, cVector3D<double>(5, 0, 0), quarter);
    g.set_lighting(true);
    // The grey ambient part keeps the unlit case from being pure black. With OpenGL's default
    // scene ambient of 0.2 it adds 0.4 * 0.2 = 0.08 to each channel, still inside the probes'
    // tolerance of 0.1 for both red and black.
    g.set_material(cMaterial(cColor(0.4f, 0.4f, 0.4f, 1), red, black, black, 0));
    g.transform->push_rotation_3d(quarter);
    // The order is the point of the check: the light comes after the quad's turn has been pushed.
    // Plain OpenGL would turn the position by the current modelview matrix, and the light would
    // then move with the quad.
    g.set_light(0, cLight(black, white, black, 1, light_position, cVector3D<double>(0, 0, -1), 180, 0, 1, 0, 0, true));
    const cVector3D<double> n(0, 0, 1);
    const cVector3D<double> c0(1, -1, 0), c1(-1, -1, 0), c2(-1, 1, 0), c3(1, 1, 0);
    // The two triangles share the diagonal from c2 to c0 and both run counter-clockwise seen from
    // the side the normal points to.
    g.caches->draw_triangle_3d(c2, &n, {0, 0}, white, c1, &n, {0, 1}, white, c0, &n, {1, 1}, white);
    g.caches->draw_triangle_3d(c2, &n, {0, 0}, white, c0, &n, {1, 1}, white, c3, &n, {1, 0}, white);
    g.transform->pop();
    back_to_2d(g);
}

// The whole table, built anew by each test. The journal test pairs row i with frame i, so a row
// must not call update itself, and a row has to undo what it changes beyond the view, blend mode
// and background, which the window test sets before each row.
std::vector<cRow> rows() {
    return {
        // ---- Drawing entries ----
        {"draw_clip at its corner", [](cApiGraphics& g) { box(g, tPoint(20, 20), tPoint(60, 40)); },
         {{21, 21, true}, {78, 58, true}, {81, 40, false}, {50, 61, false}, {19, 30, false}},
         {"graphics.draw_clip"}},
        {"draw_clip centred on its position",
         [](cApiGraphics& g) {
             // Fills x 80 to 119 and y 90 to 109. Drawn from its corner instead, it would miss
             // (82, 92) and cover (122, 100).
             g.draw2d->draw_clip(tPoint(100, 100), tPoint(40, 20), untextured(), red, cDrawOptions::centred());
         },
         {{82, 92, true}, {118, 108, true}, {122, 100, false}, {100, 112, false}}},
        {"draw_clip_rotated by a quarter turn",
         [](cApiGraphics& g) {
             // The unturned bar spans x 120 to 200 and y 110 to 130. After the turn it spans x 150
             // to 170 and y 80 to 160, so the probes at x 135 and 185 are lit only if the turn is
             // missing.
             g.draw2d->draw_clip_rotated(tPoint(120, 110), tPoint(80, 20), 90, untextured(), red, cDrawOptions::plain());
         },
         // The 80 x 20 bar about its centre (160, 120) stands upright.
         {{160, 90, true}, {160, 150, true}, {135, 120, false}, {185, 120, false}},
         {"graphics.draw_clip_rotated"}},
        {"draw_clip_disc: the size is the radius",
         [](cApiGraphics& g) {
             // (123, 123) lies about 32.5 pixels from the centre, outside the radius of 30 but
             // inside the square around it, so it tells a disc from a box.
             g.draw2d->draw_disc(tPoint(100, 100), tPoint(30, 30), 32, untextured(), red, cDrawOptions::centred());
         },
         {{100, 100, true}, {127, 100, true}, {100, 73, true}, {134, 100, false}, {123, 123, false}},
         {"graphics.draw_clip_disc"}},
        {"draw_clip_ring keeps its outer quarter",
         [](cApiGraphics& g) {
             // With a radius of 40 the ring runs from 30 to 40: the probe 20 pixels out is empty,
             // those 36 out are lit and the one 44 out is empty again.
             g.draw2d->draw_ring(tPoint(100, 100), tPoint(40, 40), 32, untextured(), red, cDrawOptions::centred());
         },
         {{100, 100, false}, {120, 100, false}, {136, 100, true}, {100, 64, true}, {144, 100, false}},
         {"graphics.draw_clip_ring"}},
        {"draw_triangle",
         [](cApiGraphics& g) {
             // The slanted edge is the line x + y = 140: (60, 50) adds up to 110 and is inside,
             // (80, 80) to 160 and is outside.
             g.primitives->draw_triangle(tPoint(20, 20), {0, 0}, tPoint(120, 20), {1, 0}, tPoint(20, 120), {0, 1}, -1,
                                         red);
         },
         {{30, 30, true}, {60, 50, true}, {110, 110, false}, {80, 80, false}},
         {"graphics.bind_texture -1 0", "graphics.draw_triangle 20 20 0 0 120 20 1 0 20 120 0 1"}},
        {"draw_triangle_list: first triangle and count",
         [](cApiGraphics& g) {
             // The first three points make a tiny triangle that should be skipped. If the start
             // index were ignored, or counted in points rather than triangles, the probe at (30,
             // 30) would stay empty.
             const cVector2D<double> p[6] = {{0, 0}, {1, 1}, {0, 1}, {20, 20}, {120, 20}, {20, 120}};
             g.primitives->draw_triangle_list(p, nullptr, 1, 1, -1, red);
         },
         {{30, 30, true}, {60, 50, true}, {110, 110, false}},
         {"graphics.draw_triangle_list true false 1 1"}},
        {"draw_quads: a colour per quad times the tint",
         [](cApiGraphics& g) {
             const cVector2D<double> p[8] = {{20, 20}, {20, 60}, {60, 60}, {60, 20},
                                             {100, 20}, {100, 60}, {140, 60}, {140, 20}};
             // Times the green tint, both white and cyan come out green. Without the tint the
             // quads would show white and cyan.
             const cColor colours[2] = {cColor(1, 1, 1, 1), cColor(0, 1, 1, 1)};
             g.primitives->draw_quads(p, nullptr, colours, 2, -1, cColor(0, 1, 0, 1));
         },
         {{40, 40, true, green}, {120, 40, true, green}, {80, 40, false}, {40, 70, false}},
         {"graphics.draw_quads 2"}},
        {"draw_line covers the pixels it names",
         [](cApiGraphics& g) { g.primitives->draw_line(tPoint(100, 200), tPoint(300, 200), -1, green); },
         {{101, 200, true, green}, {299, 200, true, green}, {200, 199, false}, {200, 201, false}},
         {"graphics.draw_line 100 200 300 200"}},
        {"set_line_width widens lines",
         [](cApiGraphics& g) {
             // Five pixels about row 200 cover rows 198 to 202, the outermost being probed. The
             // width goes back to 1 in the row itself, as the journal lines expect.
             g.set_line_width(5);
             g.primitives->draw_line(tPoint(100, 200), tPoint(300, 200), -1, green);
             g.set_line_width(1);
         },
         {{200, 198, true, green}, {200, 202, true, green}, {200, 206, false}},
         {"graphics.set_line_width 5", "graphics.draw_line", "graphics.set_line_width 1"}},
        {"draw_box is an outline",
         [](cApiGraphics& g) { g.primitives->draw_box(tPoint(40, 40), tPoint(100, 60), -1, red); },
         {{90, 40, true}, {40, 70, true}, {140, 70, true}, {90, 100, true}, {90, 70, false}, {50, 50, false},
          {90, 38, false}, {142, 70, false}},
         {"graphics.draw_box 40 40 100 60"}},
        {"draw_line_3d and draw_triangle_3d in the 2D view",
         [](cApiGraphics& g) {
             g.caches->draw_triangle_3d({20, 20, 0}, nullptr, {0, 0}, red, {120, 20, 0}, nullptr, {1, 0}, red,
                                        {20, 120, 0}, nullptr, {0, 1}, red);
             // This entry takes exact coordinates, so the halves place the line on the centres of
             // pixel row 200.
             g.caches->draw_line_3d({150.5, 200.5, 0}, {0, 0}, green, {300.5, 200.5, 0}, {1, 0}, green);
         },
         {{30, 30, true}, {110, 110, false}, {200, 200, true, green}, {200, 203, false}},
         {"graphics.draw_triangle_3d", "graphics.draw_line_3d"}},
        {"draw_text: every printable glyph lights a pixel, the underscore included",
         [](cApiGraphics& g) {
             std::string line;
             for (int c = 33; c < 127; ++c) {
                 line += static_cast<char>(c);
                 // The 94 characters from 33 to 126 make three lines of 24 and one of 22. A full
                 // line is 24 * 12 = 288 pixels wide and fits the window. The line number is taken
                 // from its last character: 56 gives 23 / 24 = 0, 80 gives 47 / 24 = 1.
                 if (line.size() == 24 || c == 126) {
                     // Inline codes off: "`" stands for itself.
                     g.draw2d->draw_text(tPoint(0, 16 * ((c - 33) / 24)), 16, 12, line, white,
                                         cTextStyle(0, 0, 0, 0, 0, 0), 0xFFFF);
                     line.clear();
                 }
             }
         },
         {},
         {"graphics.draw_text 0 0 16 16 12 16 \"!\\\"#$%&'()*+,-./012345678\"", "\"QRSTUVWXYZ[\\\\]^_`abcdefgh\""}},
        {"draw_text centred on its position",
         [](cApiGraphics& g) { print(g, tPoint(160, 120), "____", white, true); },
         // Four advances of 12 about x 160: the underscores lie between 136 and 184.
         {},
         {"graphics.draw_text 160 120 16 16 12 16 \"____\" 1 1 1 1 -1 1 0 false false 0 1 0"}},

        // ---- Script shapes and text, by the calls their bodies make ----
        {"graphics.box", [](cApiGraphics& g) { script_box(g, placed(40, 40, 0, 100, 60), false); },
         {{41, 41, true}, {138, 98, true}, {142, 70, false}, {39, 70, false}},
         {"graphics.push_transform 40 40 0 100 60", "graphics.draw_clip", "graphics.pop"}},
        {"graphics.box_centered", [](cApiGraphics& g) { script_box(g, placed(160, 120, 0, 100, 60), true); },
         {{112, 92, true}, {208, 148, true}, {160, 120, true}, {215, 120, false}, {160, 155, false}}},
        {"graphics.box turned by a quarter turn (1.5708)",
         [](cApiGraphics& g) { script_box(g, placed(160, 100, 1.5708, 80, 20), false); },
         // Clockwise on the screen: (x, y) -> (-y, x) about the position.
         {{150, 140, true}, {145, 175, true}, {200, 110, false}, {150, 95, false}},
         {"graphics.push_transform 160 100 1.5708 80 20"}},
        {"graphics.box_empty: the inside stays empty",
         [](cApiGraphics& g) { script_box_empty(g, placed(40, 40, 0, 100, 60), false); },
         {{90, 40, true}, {40, 70, true}, {140, 70, true}, {90, 100, true}, {90, 70, false}, {60, 60, false}},
         {"graphics.push_transform 40 40 0 100 60", "graphics.draw_box 0 0 1 1", "graphics.pop"}},
        {"graphics.box_empty_centered",
         [](cApiGraphics& g) { script_box_empty(g, placed(160, 120, 0, 100, 60), true); },
         {{160, 90, true}, {110, 120, true}, {210, 120, true}, {160, 150, true}, {160, 120, false}},
         {"graphics.push_translation -0.5 -0.5", "graphics.draw_box 0 0 1 1", "graphics.pop", "graphics.pop"}},
        {"graphics.circle of size 100 is 100 pixels wide",
         [](cApiGraphics& g) { script_circle(g, placed(160, 120, 0, 100, 100), false); },
         {{160, 120, true}, {112, 120, true}, {208, 120, true}, {160, 72, true}, {160, 168, true},
          {104, 120, false}, {216, 120, false}, {200, 80, false}},
         {"graphics.push_transform 160 120 0 50 50", "graphics.draw_clip_disc"}},
        {"graphics.circle_empty",
         [](cApiGraphics& g) { script_circle(g, placed(160, 120, 0, 100, 100), true); },
         {{160, 120, false}, {208, 120, true}, {112, 120, true}, {216, 120, false}},
         {"graphics.draw_clip_ring"}},
        {"graphics.polygon with 3, 4, 6 and 8 sides is filled",
         [](cApiGraphics& g) {
             const int sides[4] = {3, 4, 6, 8};
             // Centres at x 40, 120, 200 and 280 leave 20 pixels between shapes of size 60. Each
             // has a corner at the top, y 90, hence the lit probe at (40, 92).
             for (int i = 0; i < 4; ++i) script_polygon(g, placed(40 + 80 * i, 120, 0, 60, 60), sides[i], false);
         },
         {{40, 125, true}, {120, 120, true}, {200, 120, true}, {280, 120, true}, {40, 92, true},
          {120, 145, true}, {40, 60, false}, {280, 60, false}},
         {"graphics.push_transform 40 120 0 60 60", "graphics.draw_triangle_list true true 0 1"}},
        {"graphics.polygon_empty",
         [](cApiGraphics& g) { script_polygon(g, placed(160, 120, 0, 100, 100), 4, true); },
         {{160, 120, false}, {185, 95, true, red, 1}, {135, 145, true, red, 1}, {185, 145, true, red, 1},
          {200, 100, false}},
         {"graphics.bind_texture 0 0", "graphics.draw_line_3d"}},
        {"graphics.print and print_centered",
         [](cApiGraphics& g) {
             print(g, tPoint(20, 20), "__________", green);
             print(g, tPoint(160, 200), "__________", green, true);
         },
         {},
         {"graphics.draw_text 20 20 16 16 12 16 \"__________\" 0 1 0 1 -1 0 0 false false 0 1 0",
          "graphics.draw_text 160 200 16 16 12 16 \"__________\" 0 1 0 1 -1 1 0 false false 0 1 0"}},
        {"graphics.print with a Transform2D turned by a quarter turn",
         [](cApiGraphics& g) {
             // The text starts at the transform's origin: its advance runs down the screen and its
             // height to the left, into about x 144 to 160.
             under(g, placed(160, 40, 1.5708, 1, 1), [&] { print(g, tPoint(0, 0), "__________", green); });
         },
         {}},

        // ---- Transforms ----
        {"push_translation moves what follows",
         [](cApiGraphics& g) {
             g.transform->push_translation(cVector2D<double>(100, 50));
             box(g, tPoint(0, 0), tPoint(20, 20));
             g.transform->pop();
             // Drawn after the pop, so it shows in the window's corner only if the stack really
             // went back.
             box(g, tPoint(0, 0), tPoint(10, 10), green);
         },
         {{110, 60, true}, {5, 5, true, green}, {15, 15, false}, {125, 60, false}},
         {"graphics.push_translation 100 50", "graphics.draw_clip", "graphics.pop"}},
        {"push_identity starts over inside a push",
         [](cApiGraphics& g) {
             g.transform->push_translation(cVector2D<double>(100, 50));
             // Hides the translation below it without removing it, so two pops are needed and the
             // box lands at (10, 10), not (110, 60).
             g.transform->push_identity();
             box(g, tPoint(10, 10), tPoint(20, 20));
             g.transform->pop();
             g.transform->pop();
         },
         {{20, 20, true}, {120, 70, false}},
         {"graphics.push_identity", "graphics.pop", "graphics.pop"}},
        {"push_rotation in degrees",
         [](cApiGraphics& g) {
             g.transform->push_translation(cVector2D<double>(160, 100));
             // The bar turns clockwise about (160, 100) and fills x 140 to 160 and y 100 to 180;
             // unturned it would cover the probe at (200, 110). Transform2D takes the same turn in
             // radians.
             g.transform->push_rotation(90);
             box(g, tPoint(0, 0), tPoint(80, 20));
             g.transform->pop();
             g.transform->pop();
         },
         {{150, 140, true}, {200, 110, false}},
         {"graphics.push_rotation 90"}},
        {"push_translation_3d, push_scale_3d and push_rotation_3d",
         [](cApiGraphics& g) {
             g.transform->push_translation_3d(cVector3D<double>(160, 120, 0));
             g.transform->push_scale_3d(cVector3D<double>(2, 2, 1));
             cMatrix3D quarter;
             quarter.rotate_z(static_cast<double>(3.1415927410125732f) / 2);
             // Pushed last, so it acts on the box first and the scale and the translation follow.
             // The scale is the same on x and y, so the turned bar isn't skewed.
             g.transform->push_rotation_3d(quarter);
             // A bar across its centre, 80 x 10 at scale 2, stands upright either way round.
             box(g, tPoint(-20, -2), tPoint(40, 5));
             g.transform->pop();
             g.transform->pop();
             g.transform->pop();
         },
         {{160, 150, true}, {160, 90, true}, {190, 120, false}, {130, 120, false}},
         {"graphics.push_translation_3d 160 120 0", "graphics.push_scale_3d 2 2 1", "graphics.push_rotation_3d"}},
        {"push_transform_3d",
         [](cApiGraphics& g) {
             // No turn, a scale of 2 and an offset: the 10 x 10 box fills x 100 to 119 and y 50 to
             // 69, which puts (118, 68) just inside.
             g.transform->push_3d(cTransform3DScaled(cVector3D<double>(100, 50, 0), cQuaternion(0, 0, 0, 1),
                                                     cVector3D<double>(2, 2, 1)));
             box(g, tPoint(0, 0), tPoint(10, 10));
             g.transform->pop();
         },
         {{110, 60, true}, {118, 68, true}, {125, 60, false}, {5, 5, false}},
         {"graphics.push_transform_3d 100 50 0"}},
        {"push_state and pop_state keep the transforms and the view",
         [](cApiGraphics& g) {
             g.transform->push_state();
             // Has no pop on purpose: pop_state puts back the whole saved stack. A translation
             // left over would light (130, 80), and a view left at 10 x 10 would shrink the box
             // away from (30, 30).
             g.transform->push_translation(cVector2D<double>(100, 50));
             g.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(10, 10)));
             g.transform->pop_state();
             box(g, tPoint(20, 20), tPoint(20, 20));
         },
         {{30, 30, true}, {130, 80, false}},
         {"graphics.push_state", "graphics.pop_state"}},

        // ---- Views ----
        {"set_view shows the window scaled into the view",
         [](cApiGraphics& g) {
             g.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(160, 120)));
             // The 160 x 120 view shows all of the 320 x 240 window at half size, so this box
             // comes out as 80 x 60 pixels.
             box(g, tPoint(0, 0), tPoint(160, 120));
             // The empty zone stands for the whole window again.
             g.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(0, 0)));
         },
         {{40, 30, true}, {78, 58, true}, {100, 30, false}, {40, 80, false}},
         {"graphics.set_view 0 0 160 120", "graphics.draw_clip", "graphics.set_view 0 0 0 0"}},
        {"set_view_2d clips to its zone",
         [](cApiGraphics& g) {
             g.set_view_2d(cZone2D<long long>(tPoint(100, 60), tPoint(200, 110)));
             // Much larger than the zone, so only the clip can keep the probes outside it empty.
             box(g, tPoint(0, 0), tPoint(320, 240));
             g.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(0, 0)));
         },
         {{150, 85, true}, {101, 61, true}, {50, 85, false}, {150, 150, false}, {210, 85, false}},
         {"graphics.set_view_2d 100 60 100 50"}},
        {"a clipped child view (push_scaled) draws in screen coordinates inside its clip",
         [](cApiGraphics& g) {
             child_view(g, tPoint(100, 60), tPoint(100, 50), [&] {
                 // The green box is as large as the window and shows how far the clip reaches; the
                 // red one, x 110 to 129 and y 70 to 89, shows that screen coordinates hold inside
                 // it.
                 box(g, tPoint(0, 0), tPoint(320, 240), green);
                 box(g, tPoint(110, 70), tPoint(20, 20));
             });
             g.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(0, 0)));
         },
         {{120, 80, true}, {111, 71, true}, {128, 88, true}, {135, 80, true, green}, {105, 65, true, green},
          {190, 100, true, green}, {95, 80, false}, {150, 115, false}, {205, 80, false}},
         {"graphics.set_view 100 60 100 50", "graphics.push_scaled -320 -288 320 240 100 50"}},
        {"a clipped view inside a clipped view is made from the screen's coordinates too",
         [](cApiGraphics& g) {
             child_view(g, tPoint(40, 40), tPoint(240, 160), [&] {
                 // The probes match those of the row before, since push_scaled replaces the
                 // transform below it. Multiplied onto the outer view's transform, the red box
                 // would land elsewhere.
                 child_view(g, tPoint(100, 60), tPoint(100, 50), [&] {
                     box(g, tPoint(0, 0), tPoint(320, 240), green);
                     box(g, tPoint(110, 70), tPoint(20, 20));
                 });
             });
             g.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(0, 0)));
         },
         {{120, 80, true}, {111, 71, true}, {128, 88, true}, {135, 80, true, green}, {105, 65, true, green},
          {190, 100, true, green}, {95, 80, false}, {150, 115, false}, {205, 80, false}}},
        {"set_view_3d: a triangle before the camera", [](cApiGraphics& g) {
             g.set_depth_range(0.25, 1000);
             g.set_view_3d(cZone2D<long long>(tPoint(0, 0), tPoint(320, 240)), 45, cVector3D<double>(0, 0, 0),
                           cMatrix3D());
             g.caches->draw_triangle_3d({-1, -1, -5}, nullptr, {0, 0}, red, {1, -1, -5}, nullptr, {1, 0}, red,
                                        {0, 1, -5}, nullptr, {0, 1}, red);
             g.set_view_2d(cZone2D<long long>(tPoint(0, 0), tPoint(320, 240)));
         },
         {{160, 125, true}, {20, 20, false}, {300, 220, false}},
         {"graphics.set_depth_range 0.25 1000", "graphics.set_view_3d 0 0 320 240 45"}},
        {"set_lighting, set_light and set_material: lit by the light, dark without it",
         [](cApiGraphics& g) {
             view_3d(g);
             g.set_lighting(true);
             // With a black ambient part the unlit triangle is plain black, which still differs
             // from the background by its missing blue.
             g.set_material(cMaterial(black, red, black, black, 0));
             g.set_light(0, camera_light(true));
             triangle_3d(g, -1.5, -5, white);
             // Set between the two draws, so it also shows that the first triangle was drawn with
             // the light as it stood then and isn't changed afterwards.
             g.set_light(0, camera_light(false));
             triangle_3d(g, 1.5, -5, white);
             back_to_2d(g);
         },
         {{73, 125, true, red}, {247, 125, true, black}, {160, 125, false}},
         {"graphics.set_lighting true", "graphics.set_material", "graphics.set_light 0"}},
        {"set_light inside a turned draw: a light on +x lights a quad facing +x",
         [](cApiGraphics& g) { quad_facing_x_lit_from(g, cVector3D<double>(3, 0, 0)); },
         {{160, 120, true, red}, {20, 20, false}},
         {"graphics.set_view_3d 0 0 320 240 45 5 0 0", "graphics.set_light 0"}},
        {"set_light inside a turned draw: a light on +z leaves a quad facing +x only ambient light",
         [](cApiGraphics& g) { quad_facing_x_lit_from(g, cVector3D<double>(0, 0, 3)); },
         {{160, 120, true, black}, {20, 20, false}},
         {"graphics.set_light 0"}},
        {"set_light without a program: a directional light lights the faces it travels towards, at any length",
         [](cApiGraphics& g) {
             // Makes sure no shader program is in use, so the fixed lighting does the work.
             g.shaders->use_program(-1);
             view_3d(g);
             g.set_lighting(true);
             g.set_material(cMaterial(black, red, black, black, 0));
             // Travels away from the camera and so strikes the side the normal points to. The
             // second light comes from behind and leaves its triangle black. The lengths, 3 and
             // 0.5, must not matter.
             g.set_light(0, directional_light(cVector3D<double>(0, 0, -3)));
             triangle_3d(g, -1.5, -5, white);
             g.set_light(0, directional_light(cVector3D<double>(0, 0, 0.5)));
             triangle_3d(g, 1.5, -5, white);
             back_to_2d(g);
         },
         {{73, 125, true, red}, {247, 125, true, black}},
         {"graphics.set_light 0 1 1 1 1 0 0 -3", "graphics.set_light 0 1 1 1 1 0 0 0.5"}},
        {"set_pass_switch: with it the nearer stays in front, without it the last drawn",
         [](cApiGraphics& g) {
             view_3d(g);
             g.set_pass_switch(true);
             // The nearer triangle is drawn first in both halves: with the switch on the later red
             // one is hidden behind it, with it off red covers it.
             triangle_3d(g, -1.5, -4.5, green);
             triangle_3d(g, -1.5, -5, red);
             g.set_pass_switch(false);
             triangle_3d(g, 1.5, -4.5, green);
             triangle_3d(g, 1.5, -5, red);
             back_to_2d(g);
         },
         {{73, 125, true, green}, {247, 125, true, red}},
         {"graphics.set_pass_switch true", "graphics.set_pass_switch false"}},
        {"set_fog: a triangle past the fog's end is the fog's colour",
         [](cApiGraphics& g) {
             view_3d(g);
             // The fog starts at 1 and ends at 2. For the triangle at 5, the linear share of its
             // own colour is (2 - 5) / (2 - 1) = -3, held at 0, so nothing of the red is left.
             g.set_fog(green, 0.35f, 1, 2);
             triangle_3d(g, 0, -5, red);
             back_to_2d(g);
         },
         {{160, 125, true, green}},
         {"graphics.set_fog 0 1 0 1 0.35 1 2"}},
        {"set_scene_color clears to its colour",
         [](cApiGraphics& g) { g.set_scene_color(green); },
         {{10, 10, true, green}, {310, 230, true, green}},
         {"graphics.set_scene_color 0 1 0 1"}},
        // Every camera pass of a scene sets its colour: the later passes keep what the first drew.
        {"set_scene_color again in the frame keeps what was drawn",
         [](cApiGraphics& g) {
             // In the window test the background has already been set in this frame, so this call
             // still has to replace it. The second one comes after a draw and must leave the
             // outline standing.
             g.set_scene_color(green);
             g.primitives->draw_box(tPoint(40, 40), tPoint(100, 60), -1, red);
             g.set_scene_color(green);
         },
         {{90, 40, true, red}, {10, 10, true, green}},
         {"graphics.set_scene_color 0 1 0 1", "graphics.draw_box 40 40 100 60", "graphics.set_scene_color 0 1 0 1"}},

        // ---- Blending ----
        {"set_blend_mode 2 mixes by alpha, 3 adds",
         [](cApiGraphics& g) {
             g.set_draw_mode(2);
             // Over the background: half of red 1 gives 0.5, and half of the blue 0.5 gives 0.25.
             // The box in mode 3 keeps the full blue and adds red, giving (1, 0, 0.5).
             box(g, tPoint(20, 20), tPoint(40, 40), half_red);
             g.set_draw_mode(3);
             box(g, tPoint(100, 20), tPoint(40, 40), red);
             g.set_draw_mode(2);
         },
         {{40, 40, true, cColor(0.5f, 0, 0.25f, 1)}, {120, 40, true, cColor(1, 0, 0.5f, 1)}},
         {"graphics.set_blend_mode 2", "graphics.set_blend_mode 3"}},
        {"set_blend_mode 4 subtracts, 1 keeps transparency",
         [](cApiGraphics& g) {
             g.set_draw_mode(4);
             // Blue 0.5 less 0.25 leaves 0.25.
             box(g, tPoint(20, 20), tPoint(40, 40), cColor(0, 0, 0.25f, 1));
             g.set_draw_mode(1);
             // An alpha of 0 must leave the background as it was, although the colour itself is
             // full red.
             box(g, tPoint(100, 20), tPoint(40, 40), cColor(1, 0, 0, 0));
             g.set_draw_mode(2);
         },
         {{40, 40, true, cColor(0, 0, 0.25f, 1)}, {120, 40, false}},
         {"graphics.set_blend_mode 4", "graphics.set_blend_mode 1"}},

        // ---- Textures ----
        {"create_texture, bind_texture and a clip's cell",
         [](cApiGraphics& g) {
             cBitmap bitmap(2, 1, white);
             bitmap.set_pixel(0, 0, green);
             bitmap.set_pixel(1, 0, red);
             // The three zeros turn smoothing, mipmaps and edge clamping off, so the two pixels
             // stretch with a hard border between them; -1 asks for a new texture.
             const std::int32_t texture = g.textures->create_from_bitmap(bitmap, 0, 0, 0, -1, nullptr);
             g.draw2d->draw_clip(tPoint(20, 20), tPoint(40, 40), cTextureClip(texture, -1, 0), white,
                                 cDrawOptions::plain());
             // Cell 1 of a grid two wide and one high, the red pixel. The probe at (102, 40),
             // close to the left edge, shows that no green is drawn in from the cell beside it.
             g.draw2d->draw_clip(tPoint(100, 20), tPoint(40, 40),
                                 cTextureClip(texture, -1, 1, 0, 2, 1, cTextureClip::default_sub_zone(), 0), white,
                                 cDrawOptions::plain());
             // Sends the waiting clips out while their texture still exists.
             g.set_line_width(1);
             g.textures->free(texture);
         },
         {{25, 40, true, green}, {55, 40, true}, {120, 40, true}, {102, 40, true}},
         {"graphics.create_texture 2 1", "graphics.free_texture"}},

        // ---- Shaders: uniform arrays by their declared types ----
        {"set_uniform_array (floats) to a float[3]",
         [](cApiGraphics& g) {
             uniform_quad(g, "uniform float f[3]; void main() { gl_FragColor = vec4(f[0], f[1], f[2], 1.0); }",
                          [&](std::int32_t program) {
                              // Three different values, so a wrong order or a missing element
                              // changes the colour.
                              const float values[3] = {0.25f, 0.5f, 0.75f};
                              g.shaders->set_uniform_float_array(g.shaders->get_uniform_location(program, "f"), 3,
                                                                 values);
                          });
         },
         {{80, 70, true, cColor(0.25f, 0.5f, 0.75f, 1)}}},
        {"set_uniform_array_ex (colours) to a vec4[2]",
         [](cApiGraphics& g) {
             uniform_quad(g, "uniform vec4 c[2]; void main() { gl_FragColor = c[0] * 0.5 + c[1]; }",
                          [&](std::int32_t program) {
                              // Each element has its own part: half of the first gives red 0.5 and
                              // the second adds green 0.5.
                              const cColor colours[2] = {cColor(1, 0, 0, 1), cColor(0, 0.5f, 0, 1)};
                              g.shaders->set_uniform_color_array(g.shaders->get_uniform_location(program, "c"), 2,
                                                                 colours);
                          });
         },
         {{80, 70, true, cColor(0.5f, 0.5f, 0, 1)}}},
        {"set_uniform_float, vector, color and int",
         [](cApiGraphics& g) {
             uniform_quad(g,
                          "uniform float f; uniform vec2 v; uniform vec4 c; uniform int i;"
                          "void main() { gl_FragColor = vec4(f, v.y, c.b, 1.0) * float(i); }",
                          [&](std::int32_t program) {
                              g.shaders->set_uniform_float(g.shaders->get_uniform_location(program, "f"), 0.25f);
                              g.shaders->set_uniform_vector(g.shaders->get_uniform_location(program, "v"), {0, 0.5});
                              g.shaders->set_uniform_color(g.shaders->get_uniform_location(program, "c"),
                                                           cColor(0, 0, 0.75f, 1));
                              // The shader multiplies by this number, so an int that didn't arrive
                              // would leave the box black.
                              g.shaders->set_uniform_int(g.shaders->get_uniform_location(program, "i"), 1);
                          });
         },
         {{80, 70, true, cColor(0.25f, 0.5f, 0.75f, 1)}}},
    };
}

// Rows whose checks are counts over glyph cells rather than single pixels.
void check_glyphs(const cRow& row, const cFrame& frame) {
    // Picks the check by the row's name; a row that matches none of them is judged by its probes
    // alone.
    const std::string name = row.name;
    if (name.rfind("draw_text: every printable", 0) == 0) {
        for (int c = 33; c < 127; ++c) {
            const int i = c - 33, x = 12 * (i % 24), y = 16 * (i / 24);
            // Thin strokes (the grave accent) are partly covered pixels: at least half lit.
            EXPECT_GT(frame.count(x, y, x + 16, y + 16, white, 0.5f), 0) << "glyph '" << static_cast<char>(c) << "'";
        }
    } else if (name == "draw_text centred on its position") {
        EXPECT_GT(frame.count(136, 112, 184, 136, white), 8);
        // Leaves six pixels of margin on either side of the text. Text drawn from its position
        // instead of about it would run on to 208 and fail here.
        EXPECT_EQ(frame.count(0, 0, 130, 240, white) + frame.count(190, 0, 320, 240, white), 0);
    } else if (name == "graphics.print and print_centered") {
        // The first line starts at x 20 and the second is centred on 160, so its 120 pixels run
        // from 100 to 220.
        EXPECT_GT(frame.count(20, 20, 140, 36, green), 30) << "underscores show";
        EXPECT_GT(frame.count(100, 192, 220, 208, green), 30);
    } else if (name == "graphics.print with a Transform2D turned by a quarter turn") {
        // Ten advances of 12 run down from (160, 40), not across.
        EXPECT_GT(frame.count(140, 40, 160, 160, green), 30);
        // An unturned line would run right from (160, 40) through this box.
        EXPECT_EQ(frame.count(170, 30, 320, 60, green), 0);
    }
}

using SdlConformanceTest = cSdlFixture;

TEST_F(SdlConformanceTest, EveryRowDrawsWhatItsEntryMeans) {
    // The text rows need a font, so a load that fails ends the test here rather than in many glyph
    // failures.
    const std::int32_t font = graphics->textures->load(HOBBIN_DEFAULT_FONT, 0, 0, 0, -1, nullptr);
    ASSERT_GT(font, 0);
    graphics->textures->set_font(font, -1);
    for (const cRow& row : rows()) {
        SCOPED_TRACE(row.name);
        // Brings back the whole window before the clear, in case the row before left a smaller
        // view.
        graphics->set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(0, 0)));
        graphics->set_draw_mode(2);
        graphics->set_scene_color(background);
        row.draw(*graphics);
        // Read before update is called, while the back buffer still holds this row's drawing.
        const cFrame frame(*graphics, width, height);
        for (const cProbe& p : row.probes) {
            // Used in the message only; the verdict comes from the count below.
            const cColor seen = frame.at(p.x, p.y);
            const cColor& wanted = p.lit ? p.colour : background;
            // An empty probe stays on its one pixel. With a spread it would pass as soon as any
            // neighbour showed the background.
            const int s = p.lit ? p.spread : 0;
            EXPECT_TRUE(frame.count(p.x - s, p.y - s, p.x + s + 1, p.y + s + 1, wanted) > 0) << (p.lit ? "lit" : "empty") << " at (" << p.x << ", " << p.y
                                            << "): " << seen.r << " " << seen.g << " " << seen.b;
        }
        check_glyphs(row, frame);
        graphics->update(0.016f);
    }
}

TEST_F(SdlConformanceTest, AWindowAskedForAtTheScreensSizeStartsAtItsOrigin) {
    // The same window is asked for its position after both initialize calls, so the check also
    // relies on initialize keeping the window it has.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    const std::string text = "resolution < " + std::to_string(mode.w) + " " + std::to_string(mode.h) + " >";
    ASSERT_TRUE(graphics->initialize(dov_parse_string(text)));
    // Starts at -1 so that the expected 0 can only come from SDL.
    int x = -1, y = -1;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // A smaller one is centred on the screen.
    ASSERT_TRUE(graphics->initialize(settings));
    SDL_GetWindowPosition(window, &x, &y);
    // For a window 320 wide on a screen of 1920, this is (1920 - 320) / 2 = 800.
    EXPECT_EQ(x, (mode.w - width) / 2);
    EXPECT_EQ(y, (mode.h - height) / 2);
}

// The same rows through the headless plug-in: the journal names each entry with its arguments.
TEST(SdlConformanceJournal, TheHeadlessPluginIsAskedTheSameThings) {
    // The process id keeps test runs that go on side by side out of each other's journal.
    const auto folder = std::filesystem::temp_directory_path() / ("sdl_journal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto journal = folder / "journal.txt";
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before initialize is called.
    std::ofstream(folder / "options.dov") << "journal \"" << journal.string() << "\"\n";
    // The size has to be 320 x 240, since child_view works out its offsets from the window and the
    // journal rows hold the results for that size.
    const cDovValue settings = dov_parse_string("resolution < 320 240 > headless \"" +
                                                (folder / "options.dov").string() + "\"");
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    auto library = chDynamicLibrary::open(SDL_PLUGIN_DIR, "headless.so");
    ASSERT_TRUE(library) << "the headless plug-in is not built";
    auto graphics = std::make_unique<cApiGraphics>(hobbin);
    // Fills the table of entries from the library and so has to come before the first call through
    // it.
    library->call<void(void**)>("connect_graphics_interface", graphics->get_plugin_table());
    ASSERT_TRUE(graphics->initialize(settings));
    graphics->textures->set_font(0, -1);
    const std::vector<cRow> table = rows();
    for (const cRow& row : table) {
        row.draw(*graphics);
        // Marks the end of the row's frame in the journal, on which the split below depends.
        graphics->update(0.016f);
    }
    // Ends the plug-in before its journal is read. The graphics object goes before the library
    // because its table points into the library's code.
    graphics->shutdown();
    graphics.reset();
    library.reset();
    // One frame per row: its lines lie between two updates.
    std::ifstream in(journal);
    // Begins with one frame: what was logged before the first update, setup included, belongs to
    // row 0. After n updates there are n + 1 frames, the last holding what came after them.
    std::vector<std::string> frames(1);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" graphics.update ") != std::string::npos) {
            frames.emplace_back();
            continue;
        }
        frames.back() += line + "\n";
    }
    // Stops here if frames are missing, since the loop below indexes them by row.
    ASSERT_GE(frames.size(), table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::size_t at = 0;
        for (const std::string& wanted : table[i].journal) {
            // Looks for a piece of text anywhere after the last match, not for a whole line:
            // arguments may be left off the end, but "graphics.pop" would also be found in
            // "graphics.pop_state".
            const std::size_t found = frames[i].find(wanted, at);
            EXPECT_NE(found, std::string::npos) << table[i].name << ": no \"" << wanted << "\" in\n" << frames[i];
            // Moving past each match is what enforces the order, and makes two wanted pops need
            // two lines. After a miss the position stays, so the remaining lines are still looked
            // for.
            if (found != std::string::npos) at = found + wanted.size();
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
