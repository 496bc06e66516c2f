// The graphics helper groups: what each operation hands the headless plug-in, read back from
// its journal, and the records they pass.
#include <gtest/gtest.h>

#include <vector>

#include "classes/quaternion.h"
#include "graphics/batched_render_cache_map.h"
#include "graphics/graphics_fixture.h"
#include "graphics/graphics_groups.h"
#include "graphics/render_cache.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using GraphicsGroupsTest = cGraphicsTest;
using tStrings = std::vector<std::string>;
using tPoint = cVector2D<long long>;
using tUv = cVector2D<double>;

// The journal writes this colour as "1 0 0 1", the tail of many expected lines below.
const cColor red(1, 0, 0, 1);

// Each push goes to one stack entry of the table, with its arguments widened where the entry takes
// more. A scale of 2 becomes 2 2 1, because the flat helper leaves depth alone.
TEST_F(GraphicsGroupsTest, TransformsReachTheStackEntries) {
    // The resolution is set here because push_scaled asks the plug-in for its width and height, so
    // 800 and 600 turn up among its arguments.
    cApiGraphics::Transform& transform = *headless_graphics("", "resolution < 800 600 >\n").transform;
    transform.push_scale(2);
    transform.push_translation(tPoint(3, -4));
    // This is the identity quaternion with w last, so the journal shows the nine values of the 3 x
    // 3 identity matrix.
    transform.push_rotation_3d(cQuaternion(0, 0, 0, 1));
    transform.push_scaled(tUv(1, 2), tUv(3, 4));
    transform.push_state();
    transform.pop_state();
    transform.push_identity();
    transform.pop();
    EXPECT_EQ(commands(), (tStrings{"graphics.push_scale_3d 2 2 1", "graphics.push_translation 3 -4",
                                    "graphics.push_rotation_3d 1 0 0 0 1 0 0 0 1", "graphics.get_width",
                                    "graphics.get_height", "graphics.push_scaled 1 2 800 600 3 4",
                                    "graphics.push_state", "graphics.pop_state", "graphics.push_identity",
                                    "graphics.pop"}));
}

// The square helpers take one side and send it as both width and height, so 5 arrives as 5 5. The
// disc's 32, the ring's 16 and the rotation's angle come after the colour in the journal.
TEST_F(GraphicsGroupsTest, ClipsAreRequestsOfTheirDrawnSize) {
    cApiGraphics& graphics = headless_graphics();
    const cTextureClip clip(3, 0);
    const cDrawOptions& options = cDrawOptions::plain();
    graphics.draw2d->draw_clip_square(tPoint(1, 2), 5, clip, red, options);
    graphics.draw2d->draw_disc_square(tPoint(1, 2), 7, 32, clip, red, options);
    graphics.draw2d->draw_ring(tPoint(1, 2), tPoint(8, 9), 16, clip, red, options);
    // 90.5 has an exact binary form, so the float is journalled without rounding digits.
    graphics.draw2d->draw_clip_rotated_square(tPoint(0, 0), 4, 90.5f, clip, red, options);
    EXPECT_EQ(commands(), (tStrings{"graphics.draw_clip 1 2 5 5 1 0 0 1", "graphics.draw_clip_disc 1 2 7 7 1 0 0 1 32",
                                    "graphics.draw_clip_ring 1 2 8 9 1 0 0 1 16",
                                    "graphics.draw_clip_rotated 0 0 4 4 1 0 0 1 90.5"}));
}

// A font without an overlay is drawn in one pass. With an overlay, the text is drawn twice: first
// with the overlay texture bound, then with the font texture, so the plain glyphs land on top.
TEST_F(GraphicsGroupsTest, TextDrawsTheOverlayPassFirstWhenTheFontHasOne) {
    cApiGraphics& graphics = headless_graphics();
    const cTextStyle style(1, 2, 3, 4, 5, 6);
    // The limit 0xFFFF given to draw_text below reaches the plug-in as -1, while the 2 given to
    // draw_text_cell stays 2. The 1 and 2 after it are the first two style values.
    const std::string text_of_16_12 = "\"hi\" 1 0 0 1 -1 1 2";
    graphics.textures->set_font(4, -1);
    // The sizes 16 and 12 become a cell of 16 x 16 and an advance of 12 x 16. draw_text_cell takes
    // one size instead and uses it for both, hence 8 10 8 10 further down.
    graphics.draw2d->draw_text(tPoint(10, 20), 16, 12, "hi", red, style, 0xFFFF);
    EXPECT_EQ(commands(), (tStrings{"graphics.bind_texture 4 0",
                                    "graphics.draw_text 10 20 16 16 12 16 " + text_of_16_12 + " false false 3 4 5"}));

    // Moves the start of commands() past the calls already checked. _ready counts raw journal
    // lines while commands() returns filtered ones, so the sum is right only while each line since
    // init is a graphics command.
    _ready += commands().size();
    graphics.textures->set_current(cTextureHandle(4, 9));
    graphics.draw2d->draw_text_cell(tPoint(10, 20), tPoint(8, 10), "hi", red, style, 2);
    EXPECT_EQ(commands(), (tStrings{"graphics.bind_texture 9 0",
                                    "graphics.draw_text 10 20 8 10 8 10 \"hi\" 1 0 0 1 2 1 2 true true 3 4 5",
                                    "graphics.bind_texture 4 0",
                                    "graphics.draw_text 10 20 8 10 8 10 \"hi\" 1 0 0 1 2 1 2 false true 3 4 5"}));
    // The two passes bind textures 9 and 4 in turn, but the current pair is the caller's state and
    // must come out unchanged.
    EXPECT_EQ(graphics.textures->get_current(), cTextureHandle(4, 9));
}

// The texture id is an argument of each textured helper, and its bind has to precede the draw in
// the journal, or the draw would use whatever was bound before.
TEST_F(GraphicsGroupsTest, EveryTexturedPrimitiveBindsFirst) {
    cApiGraphics& graphics = headless_graphics();
    const cApiGraphics::Primitives& draw = *graphics.primitives;
    const tUv uv(0.5, 1), positions[3] = {{0, 0}, {1, 0}, {0, 1}};
    const cColor colours[1] = {red};
    // The id -1 is not skipped: it is sent as a bind like any other, so an untextured line does
    // not inherit the previous texture.
    draw.draw_line(tPoint(1, 2), tPoint(3, 4), -1, red);
    draw.draw_box(tPoint(1, 2), tPoint(30, 40), 0, red);
    draw.draw_triangle(tPoint(1, 2), uv, tPoint(3, 4), uv, tPoint(5, 6), uv, 7, red);
    // A quad has no entry of its own here. It is bound once and sent as two triangles, corners 0,
    // 1, 3 and then 1, 2, 3, which share the edge from corner 1 to corner 3.
    draw.draw_quad(tPoint(0, 0), uv, tPoint(1, 0), uv, tPoint(1, 1), uv, tPoint(0, 1), uv, 8, red);
    // The 0 and 1 are passed on as they are and the 2 is the texture. The journal shows the arrays
    // only as true, so their contents are not compared.
    draw.draw_triangle_list(positions, positions, 0, 1, 2, red);
    draw.draw_quads(positions, positions, colours, 1, 3, red);
    // Positions reach the plug-in as their low 32 bits; the ellipses bind nothing.
    draw.draw_circle(tPoint(0x100000005LL, -1), 4, 0, 1);
    // A triangle carries one colour per corner, which is why this tail appears three times in its
    // lines.
    const std::string r = " 1 0 0 1";
    EXPECT_EQ(commands(),
              (tStrings{"graphics.bind_texture -1 0", "graphics.draw_line 1 2 3 4" + r, "graphics.bind_texture 0 0",
                        "graphics.draw_box 1 2 30 40" + r, "graphics.bind_texture 7 0",
                        "graphics.draw_triangle 1 2 0.5 1 3 4 0.5 1 5 6 0.5 1" + r + r + r,
                        "graphics.bind_texture 8 0", "graphics.draw_triangle 0 0 0.5 1 1 0 0.5 1 0 1 0.5 1" + r + r + r,
                        "graphics.draw_triangle 1 0 0.5 1 1 1 0.5 1 0 1 0.5 1" + r + r + r,
                        "graphics.bind_texture 2 0", "graphics.draw_triangle_list true true 0 1" + r,
                        "graphics.bind_texture 3 0", "graphics.draw_quads 1 true true true" + r,
                        "graphics.draw_ellipse 5 -1 4 4 0 1"}));
}

// Kept at namespace scope because a table entry is a plain function pointer, so the recorder
// cannot capture a local vector.
std::vector<std::vector<int>> first_pixels;
// Takes the place of the create_texture entry. It keeps the four bytes of the first pixel and the
// key mode, and returns the number of calls so far as the texture id, so ids run 1, 2, 3 from an
// empty list.
std::int32_t record_first_pixel(std::uint16_t, std::uint16_t, const std::uint8_t* pixels, std::uint8_t,
                                std::uint8_t, std::uint8_t, std::int32_t key_mode, tTextureCallback) {
    first_pixels.push_back({pixels[0], pixels[1], pixels[2], pixels[3], key_mode});
    return static_cast<std::int32_t>(first_pixels.size());
}

TEST_F(GraphicsGroupsTest, TexturesLoadWithOverlaysAndRefuseFilesWithoutABitmap) {
    cApiGraphics& graphics = headless_graphics();
    cApiGraphics::Textures& textures = *graphics.textures;
    // The comparison ignores case: the headless plug-in names its one extension "png" in lower
    // case.
    EXPECT_TRUE(textures.is_supported_extension("PNG"));
    EXPECT_FALSE(textures.is_supported_extension("jpg"));

    // Only the first pixel is recorded later. It is opaque magenta, which makes the alpha overlay
    // white and matches the mask colour used below; the second pixel differs so that the image is
    // not uniform.
    cBitmap bitmap(2, 1, cColor(1, 0, 1, 1));
    bitmap.set_pixel(1, 0, cColor(0.2f, 0.4f, 0.6f, 0.8f));
    graphics.save_bitmap("keyed.png", bitmap, 2);
    // The text starts with a real PNG signature, so the file is recognised as PNG and fails only
    // when its chunks are read.
    write_text(_folder / "corrupt.png", "\x89PNG\r\n\x1a\nnot an image");
    // Skips the journal line of the save, so that the next check sees loads only.
    _ready += commands().size();

    // Every way of loading reports failure in its own form: -1 for a single texture, a pair of -1
    // for a handle with overlay, and the caller's fallback 42 for load_if_exists.
    EXPECT_EQ(textures.load("corrupt.png", 0, 0, 0, -1, nullptr), -1);
    EXPECT_EQ(textures.load_with_alpha_overlay("corrupt.png", 0, 0, 0, -1), cTextureHandle(-1, -1));
    EXPECT_EQ(textures.load_with_color_mask("missing.png", red, 0, 0, 0, 2), cTextureHandle(-1, -1));
    EXPECT_EQ(textures.load_if_exists("missing.png", 42, 0, 0, 0, -1, nullptr), 42);
    // No bitmap, no texture; a missing file is not even read.
    EXPECT_EQ(commands(), (tStrings{"graphics.load_bitmap \"corrupt.png\"", "graphics.load_bitmap \"corrupt.png\"",
                                    "graphics.load_bitmap \"missing.png\""}));

    first_pixels.clear();
    // From here on textures are created by the recorder instead of the plug-in. The list is
    // emptied first because the returned ids are its size.
    set_entry<cGraphicsTable, cGraphicsTable::create_texture>(table(graphics), &record_first_pixel);
    // The first two loads create a base and then an overlay, giving ids 1 and 2, then 3 and 4. The
    // last creates one texture, 5, which shows that the fallback 42 is used only for a missing
    // file.
    EXPECT_EQ(textures.load_with_alpha_overlay("keyed.png", 0, 0, 0, -1), cTextureHandle(1, 2));
    EXPECT_EQ(textures.load_with_color_mask("keyed.png", cColor(1, 0, 1, 1), 0, 0, 0, 2), cTextureHandle(3, 4));
    EXPECT_EQ(textures.load_if_exists("keyed.png", 42, 0, 0, 0, 5, nullptr), 5);
    // The alpha overlay is the alpha as grey; the mask is black on the mask colour; the key
    // mode moves on by one for the overlay unless it is -1.
    EXPECT_EQ(first_pixels, (std::vector<std::vector<int>>{{255, 0, 255, 255, -1},
                                                           {255, 255, 255, 255, -1},
                                                           {255, 0, 255, 255, 2},
                                                           {0, 0, 0, 255, 3},
                                                           {255, 0, 255, 255, 5}}));
}

// The id -1 asks the plug-in for a fresh list. A given id is deleted and begun again, so compiling
// under 7 replaces what 7 held and returns the same id.
TEST_F(GraphicsGroupsTest, DisplayListsCompileUnderTheirIds) {
    cApiGraphics& graphics = headless_graphics();
    // Two primitives of three vertices each, journalled as the 2 3 of draw_cache.
    const cGraphicsRenderCache cache(2, 3, false, false, false, false);
    const std::int32_t fresh = graphics.display_lists->compile(cache, -1);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(graphics.display_lists->compile(cache, 7), 7);
    EXPECT_EQ(commands(), (tStrings{"graphics.new_display_list", "graphics.begin_display_list 1",
                                    "graphics.draw_cache 2 3 0", "graphics.end_display_list",
                                    "graphics.delete_display_list 7", "graphics.begin_display_list 7",
                                    "graphics.draw_cache 2 3 0", "graphics.end_display_list"}));
}

// The map keeps one cache per texture. Drawing visits only batches with primitives in use, and the
// plug-in is told both the size of the cache and the number in use.
TEST_F(GraphicsGroupsTest, CachesDrawBatchesInUseAndIndexedTriangles) {
    cApiGraphics& graphics = headless_graphics();
    // Four vertices per primitive. The flags follow the order of append's optional arrays: uvs and
    // colours are present, the two between them are null.
    cGraphicsBatchedRenderCacheMap map(4, true, false, false, true);
    const cVector3D<double> corners[4] = {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
    const tUv uvs[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    const cColor colours[4] = {red, red, red, red};
    map.append(3, corners, uvs, nullptr, nullptr, colours);
    map.append(5, corners, uvs, nullptr, nullptr, colours);
    // After the reset no batch has primitives in use, so drawing sends nothing, not even a bind.
    map.reset();
    graphics.caches->draw_batched(map, true);
    EXPECT_EQ(commands(), tStrings{});

    // Only texture 5 is filled again. Texture 3 was used before the reset and must not appear in
    // the journal.
    map.append(5, corners, uvs, nullptr, nullptr, colours);
    map.append(5, corners, uvs, nullptr, nullptr, colours);
    // The batch's cache holds 16 primitives, 2 of them in use.
    graphics.caches->draw_batched(map, true);
    // With false the batch is drawn without its bind, so the journal has one bind for two draws.
    graphics.caches->draw_batched(map, false);
    // The corners 0 to 3 form a square, cut into the triangles 0 1 2 and 2 3 0. The plug-in gets
    // them as a cache of 2 primitives with 3 vertices.
    const std::uint32_t index[6] = {0, 1, 2, 2, 3, 0};
    graphics.caches->draw_indexed(corners, uvs, nullptr, nullptr, index, index, nullptr, nullptr, 2);
    EXPECT_EQ(commands(), (tStrings{"graphics.bind_texture 5 0", "graphics.draw_cache 16 4 2",
                                    "graphics.draw_cache 16 4 2", "graphics.draw_cache 2 3 0"}));
}

TEST_F(GraphicsGroupsTest, RenderBuffersAndShadersPassTheirRecords) {
    cApiGraphics& graphics = headless_graphics();
    const cColor black(0, 0, 0, 1);
    const std::int32_t buffer = graphics.render_buffers->create(tPoint(320, 200), black, true, false, true, false);
    // A zone holds two corners while the entry takes a position and a size: 110 - 10 = 100 wide
    // and 70 - 20 = 50 high.
    graphics.render_buffers->draw(buffer, cZone2D<long long>(tPoint(10, 20), tPoint(110, 70)), red);
    // No corners are given, so the helper sends a square from -1 to 1 at depth 0, followed by the
    // 3.
    graphics.render_buffers->draw_quad(buffer, 3);
    EXPECT_EQ(graphics.render_buffers->get_size(buffer), tPoint(320, 200));
    const cColor colours[2] = {red, black};
    graphics.shaders->set_uniform_color_array(6, 2, colours);
    EXPECT_EQ(commands(), (tStrings{"graphics.create_render_buffer 320 200 true true false true false",
                                    "graphics.draw_render_buffer 1 10 20 100 50 1 0 0 1",
                                    "graphics.draw_render_buffer_quad 1 1 1 0 -1 1 0 -1 -1 0 1 -1 0 3",
                                    "graphics.get_render_buffer_size 1", "graphics.set_uniform_array_ex 6 2 true"}));
}

// These records need no plug-in, so this is a plain TEST. A handle counts as empty only when both
// of its ids are -1; an overlay id alone is enough to make it non-empty.
TEST(GraphicsRecords, ClipsDefaultToTheWholeTextureAndSettingsTellOneSidedOcclusion) {
    const cTextureClip single(5, 2);
    EXPECT_EQ(single.overlay, -1);
    EXPECT_EQ((std::vector<int>{single.column, single.row, single.columns, single.rows}), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(single.sub_zone, cZone2D<double>(tUv(0, 0), tUv(1, 1)));
    EXPECT_EQ(single.value, 2);
    EXPECT_TRUE(cTextureHandle(-1, -1).is_empty());
    EXPECT_FALSE(cTextureHandle(-1, 0).is_empty());

    // Indexed by darkening, then brightening. One-sided means exactly one of the two is on, so
    // both on and both off give false.
    const bool expected[2][2] = {{false, true}, {true, false}};
    for (const bool darkening : {false, true})
        for (const bool brightening : {false, true})
            EXPECT_EQ((cSsaoSettings{darkening, brightening, 8}.is_one_sided()), expected[darkening][brightening])
                << darkening << brightening;
}

}  // namespace
