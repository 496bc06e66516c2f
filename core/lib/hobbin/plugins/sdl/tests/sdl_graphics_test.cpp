// The sdl plug-in drawing into a real window (xvfb-run gives one, Mesa a software OpenGL),
// read back through its screenshot setting.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "classes/bitmap.h"
#include "classes/matrix.h"
#include "graphics/render_cache.h"
#include "sdl_fixture.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using SdlGraphicsTest = cSdlFixture;

std::string read_whole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool near(const cColor& seen, const cColor& wanted) {
    return std::fabs(seen.r - wanted.r) < 0.02 && std::fabs(seen.g - wanted.g) < 0.02 &&
           std::fabs(seen.b - wanted.b) < 0.02;
}

const cColor background(0, 0, 0.5f, 1), red(1, 0, 0, 1), green(0, 1, 0, 1), yellow(1, 1, 0, 1);

// Frames are not written as they are presented; the shutdown writes the last one presented,
// not the cleared frame that follows it.
TEST_F(SdlGraphicsTest, TheScreenshotHoldsTheLastFrameWhenGraphicsShutsDown) {
    graphics->set_base_color(background);
    for (const cColor& colour : {green, red}) {
        graphics->draw2d->draw_clip(cVector2D<long long>(10, 10), cVector2D<long long>(50, 50), cTextureClip(-1, 0),
                                    colour, cDrawOptions::plain());
        graphics->update(0.016f);
    }
    EXPECT_FALSE(std::filesystem::exists(screenshot()));
    graphics->shutdown();
    const std::unique_ptr<cBitmap> shot = graphics->load_bitmap(screenshot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(near(shot->get_pixel(30, 30), red));
    EXPECT_TRUE(near(shot->get_pixel(100, 100), background));
}

TEST_F(SdlGraphicsTest, ABoxALineAndATextReachTheScreenshot) {
    const std::int32_t font = graphics->textures->load(HOBBIN_DEFAULT_FONT, 0, 0, 0, -1, nullptr);
    ASSERT_GT(font, 0);
    graphics->textures->set_font(font, -1);
    graphics->set_base_color(background);
    using tPoint = cVector2D<long long>;
    // The first frame starts black; the second is cleared to the base colour. A scene's
    // camera pass sets blend mode 1, which must keep the glyphs' transparency.
    for (int frame = 0; frame < 2; ++frame) {
        graphics->set_draw_mode(1);
        graphics->draw2d->draw_clip(tPoint(20, 20), tPoint(60, 40), cTextureClip(-1, 0), red, cDrawOptions::plain());
        graphics->primitives->draw_line(tPoint(100, 200), tPoint(300, 200), -1, green);
        graphics->draw2d->draw_text(tPoint(20, 120), 16, 12, "HELLO", yellow, cTextStyle::left_aligned(), 0xFFFF);
        if (frame == 1) request_shot();
        graphics->update(0.016f);
    }
    const std::unique_ptr<cBitmap> shot = graphics->load_bitmap(screenshot());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->get_width(), width);
    ASSERT_EQ(shot->get_height(), height);
    EXPECT_TRUE(near(shot->get_pixel(50, 40), red));
    EXPECT_TRUE(near(shot->get_pixel(200, 200), green));
    EXPECT_TRUE(near(shot->get_pixel(200, 199), background));
    EXPECT_TRUE(near(shot->get_pixel(250, 60), background));
    // The text's box holds font pixels in the text's colour, and gaps between them.
    int lit = 0, gaps = 0;
    for (int y = 120; y < 136; ++y)
        for (int x = 20; x < 80; ++x) {
            const cColor seen = shot->get_pixel(x, y);
            lit += near(seen, yellow);
            gaps += near(seen, background);
        }
    EXPECT_GT(lit, 20);
    EXPECT_GT(gaps, 20);
    // Everything went out in a few draw calls, which update reports.
    EXPECT_GT(graphics->get_update_state(), 0);
    EXPECT_LE(graphics->get_update_state(), 4);
}

// A font of 8-pixel cells, each filled opaque: "A" green, "*" red, "#" blue, the rest white.
std::int32_t make_block_font(cApiGraphics& graphics) {
    cBitmap font(128, 128, cColor(1, 1, 1, 1));
    const std::pair<int, cColor> cells[] = {{'A', cColor(0, 1, 0, 1)}, {'*', cColor(1, 0, 0, 1)}, {'#', cColor(0, 0, 1, 1)}};
    for (const auto& [c, colour] : cells)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) font.set_pixel((c % 16) * 8 + x, (c / 16) * 8 + y, colour);
    return graphics.textures->create_from_bitmap(font, 0, 0, 0, -1, nullptr);
}

// The style's bytes: 0 centres, 1 shadows, 2 masks, 3 reads inline codes; its first int breaks
// lines. Glyph cells of 16 pixels advance by 16, so cell (column, line) of a text is the square
// at its anchor plus 16 times those.
TEST_F(SdlGraphicsTest, TheTextStyleCentresShadowsMasksReadsCodesAndBreaksLines) {
    const std::int32_t font = make_block_font(*graphics);
    ASSERT_GT(font, 0);
    graphics->textures->set_font(font, -1);
    graphics->set_base_color(background);
    const cColor white(1, 1, 1, 1), black(0, 0, 0, 1), blue(0, 0, 1, 1);
    struct tCase {
        const char* text;
        cTextStyle style;
        long long x, y;
        std::vector<std::pair<std::pair<int, int>, cColor>> cells;  // (column, line) and its colour
    };
    const tCase cases[] = {
        {"AA", cTextStyle(0, 0, 0, 1, 0, 0), 8, 8, {{{0, 0}, green}, {{1, 0}, green}, {{2, 0}, background}}},
        {"AA", cTextStyle(0, 0, 1, 1, 0, 0), 8, 40, {{{0, 0}, red}, {{1, 0}, red}}},
        {"#NA", cTextStyle(0, 0, 0, 0, 0, 0), 8, 72, {{{0, 0}, blue}, {{1, 0}, white}, {{2, 0}, green}}},
        {"#NA", cTextStyle(0, 0, 0, 1, 0, 0), 8, 104, {{{0, 0}, background}, {{0, 1}, green}}},
        {"AAA", cTextStyle(0, 0, 0, 1, 2, 0), 160, 8, {{{1, 0}, green}, {{2, 0}, background}, {{0, 1}, green}}},
        // Centred on (200, 100): two cells from x 184, one line from y 92.
        {"AA", cTextStyle(1, 0, 0, 1, 0, 0), 200, 100, {{{0, 0}, green}, {{1, 0}, green}, {{2, 0}, background}}},
    };
    for (int frame = 0; frame < 2; ++frame) {
        for (const tCase& c : cases)
            graphics->draw2d->draw_text({c.x, c.y}, 16, 16, c.text, cColor(1, 1, 1, 1), c.style, 0xFFFF);
        graphics->draw2d->draw_text({160, 160}, 16, 16, "A", cColor(1, 1, 1, 1), cTextStyle(0, 1, 0, 1, 0, 0), 0xFFFF);
        if (frame == 1) request_shot();
        graphics->update(0.016f);
    }
    const std::unique_ptr<cBitmap> shot = graphics->load_bitmap(screenshot());
    ASSERT_TRUE(shot);
    for (const tCase& c : cases) {
        const long long left = c.style.bytes[0] ? c.x - 16 : c.x, top = c.style.bytes[0] ? c.y - 8 : c.y;
        for (const auto& [cell, colour] : c.cells) {
            const long long px = left + 16 * cell.first + 8, py = top + 16 * cell.second + 8;
            EXPECT_TRUE(near(shot->get_pixel(px, py), colour)) << c.text << " at cell " << cell.first << ", " << cell.second;
        }
    }
    // The shadow lies a pixel right of and below the glyph, in black; without it, the background.
    EXPECT_TRUE(near(shot->get_pixel(168, 168), green));
    EXPECT_TRUE(near(shot->get_pixel(176, 170), black));
    EXPECT_TRUE(near(shot->get_pixel(170, 176), black));
    EXPECT_TRUE(near(shot->get_pixel(16, 24), background)) << "no shadow under an unshadowed text";
}

// The 2D projection spans the window in a buffer too: one of the window's size takes the
// window's drawing unchanged, and draws back scaled into any zone.
TEST_F(SdlGraphicsTest, ARenderBufferDrawnBackShowsWhatWasDrawnIntoIt) {
    ASSERT_TRUE(graphics->supports_render_buffers());
    const cColor clear(0, 1, 0, 1);
    cApiGraphics::RenderBuffers& buffers = *graphics->render_buffers;
    const std::int32_t buffer = buffers.create(cVector2D<long long>(width, height), clear, true, true, false, false);
    ASSERT_GT(buffer, 0);
    graphics->set_base_color(background);
    graphics->update(0.016f);
    buffers.bind(buffer, true);
    graphics->set_view_2d(cZone2D<long long>(0, 0, width, height));
    graphics->draw2d->draw_clip(cVector2D<long long>(0, 0), cVector2D<long long>(40, 40), cTextureClip(-1, 0), red,
                                cDrawOptions::plain());
    buffers.bind(-1, true);
    graphics->set_view_2d(cZone2D<long long>(0, 0, width, height));
    buffers.draw(buffer, cZone2D<long long>(100, 100, 100 + width / 2, 100 + height / 2), cColor(1, 1, 1, 1));
    request_shot();
    graphics->update(0.016f);
    const std::unique_ptr<cBitmap> shot = graphics->load_bitmap(screenshot());
    ASSERT_TRUE(shot);
    // The box is in the buffer's top-left corner, the rest its clear colour; outside, the window.
    EXPECT_TRUE(near(shot->get_pixel(105, 105), red));
    EXPECT_TRUE(near(shot->get_pixel(200, 180), clear));
    EXPECT_TRUE(near(shot->get_pixel(50, 50), background));
    EXPECT_TRUE(near(shot->get_pixel(280, 230), background));
    EXPECT_EQ(buffers.get_size(buffer), cVector2D<long long>(width, height));
    buffers.free(buffer);
    EXPECT_EQ(buffers.get_size(buffer), cVector2D<long long>(0, 0));
    buffers.draw(buffer, cZone2D<long long>(0, 0, 10, 10), cColor(1, 1, 1, 1));  // freed: ignored
}

// One triangle in front of a camera at the origin, drawn from its cache as client arrays,
// through a vertex buffer, and from a display list recompiled under its id.
TEST_F(SdlGraphicsTest, ACacheAppearsInThePerspectiveViewHoweverItIsDrawn) {
    cGraphicsRenderCache cache(1, 3, false, false, false, true);
    const cVector3D<double> corners[3] = {{-1, -1, -2}, {1, -1, -2}, {0, 1, -2}};
    for (int c = 0; c < 3; ++c) {
        cache.write_vertex(0, c, corners[c]);
        cache.write_color(0, c, red);
    }
    const std::int32_t buffer = graphics->vbos->upload(cache, -1);
    std::int32_t list = graphics->display_lists->compile(cache, -1);
    list = graphics->display_lists->compile(cache, list);
    ASSERT_GT(buffer, 0);
    ASSERT_GT(list, 0);
    graphics->set_base_color(background);
    graphics->update(0.016f);
    const std::function<void()> ways[] = {
        [&] { graphics->caches->draw(cache); },
        [&] { graphics->vbos->draw(buffer); },
        [&] { graphics->display_lists->draw(list); },
    };
    for (const auto& draw : ways) {
        graphics->set_depth_range(0.25, 100);
        graphics->set_view_3d(cZone2D<long long>(0, 0, width, height), 90, cVector3D<double>(0, 0, 0), cMatrix3D());
        graphics->set_pass_switch(true);
        draw();
        request_shot();
        graphics->update(0.016f);
        const std::unique_ptr<cBitmap> shot = graphics->load_bitmap(screenshot());
        ASSERT_TRUE(shot);
        EXPECT_TRUE(near(shot->get_pixel(width / 2, height / 2), red));
        EXPECT_TRUE(near(shot->get_pixel(width / 2, 5), background));
    }
    graphics->vbos->free(buffer);
    graphics->display_lists->free(list);
    graphics->vbos->draw(buffer);  // freed: ignored
    graphics->display_lists->draw(list);
}

// The texts of the shader generator: a vertex program with normals, tangents and fog, and a
// lit fragment program writing colour and normal.
const char* const vertex_text =
    "#version 130\n"
    "varying vec4 v_color;varying vec2 v_uv;varying vec3 v_pos, v_normal;attribute vec3 ivra_tangent;"
    "varying vec3 v_tangent, v_binormal; void main() { v_uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;"
    "v_color = gl_Color;v_pos = vec3(gl_ModelViewMatrix * gl_Vertex);"
    "v_normal = normalize(gl_NormalMatrix * gl_Normal);v_tangent = normalize(gl_NormalMatrix * ivra_tangent);"
    "v_tangent = normalize( v_tangent - v_normal * dot(v_tangent, v_normal) );"
    "v_binormal = cross( v_tangent, v_normal ); gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;"
    "gl_FogFragCoord = gl_Position.z; }";
const char* const fragment_text =
    "#version 130\n"
    "varying vec4 v_color;varying vec2 v_uv;varying vec3 v_pos, v_normal;varying vec3 v_tangent, v_binormal;"
    "uniform sampler2D diffuseMap;"
    "vec3 get_fragment_normal() { return normalize(v_normal); }"
    "void main() { vec3 lightToVert = normalize(v_pos - gl_LightSource[0].position.xyz);"
    "float lightDistance = length(v_pos - gl_LightSource[0].position.xyz);"
    "float gloss = gl_FrontMaterial.shininess*0.3; vec4 diff = texture2D(diffuseMap, v_uv);"
    "vec4 compositeColor = gl_LightSource[0].ambient * gl_FrontMaterial.ambient * diff;"
    "float NdotL = max( -dot(get_fragment_normal(), lightToVert), 0.0 );"
    "compositeColor += (gl_LightSource[0].diffuse * gl_FrontMaterial.diffuse * diff) * NdotL;"
    "vec3 reflection = normalize(reflect(-lightToVert, get_fragment_normal()));"
    "float NdotHV = max( dot(normalize(v_pos), reflection), 0.0 );"
    "if(gloss > 0.0 && NdotHV > 0.0) compositeColor += gl_LightSource[0].specular * gl_FrontMaterial.specular"
    " * pow(NdotHV,gloss) / (lightDistance + 1.0);"
    "float fog = clamp((gl_Fog.end - gl_FogFragCoord) * gl_Fog.scale, 0.0, 1.0);"
    "vec4 mainColorOut = mix(gl_Fog.color, v_color * compositeColor, fog);"
    "gl_FragData[0] = mainColorOut; gl_FragData[1] = vec4((get_fragment_normal() + vec3(1.0))/2.0, 1.0); }";

TEST_F(SdlGraphicsTest, GeneratedShaderTextsCompileAndLinkAndBrokenOnesGiveNoId) {
    ASSERT_TRUE(graphics->supports_shaders());
    const std::string version = graphics->get_shading_version();
    ASSERT_GE(std::atof(version.c_str()), 1.3) << version;
    cApiGraphics::Shaders& shaders = *graphics->shaders;
    const std::int32_t vertex = shaders.compile_vertex(vertex_text, -1);
    const std::int32_t fragment = shaders.compile_fragment(fragment_text, -1);
    ASSERT_GT(vertex, 0);
    ASSERT_GT(fragment, 0);
    const std::int32_t program = shaders.link(vertex, fragment, -1);
    ASSERT_GT(program, 0);
    EXPECT_GE(shaders.get_uniform_location(program, "diffuseMap"), 0);
    // Relinking under the same id keeps it.
    EXPECT_EQ(shaders.link(vertex, fragment, program), program);

    EXPECT_EQ(shaders.compile_fragment("void main() { gl_FragColor = undefined; }", -1), -1);
    EXPECT_EQ(shaders.link(vertex, 9999, -1), -1);
    shaders.delete_program(program);
    EXPECT_EQ(shaders.get_uniform_location(program, "diffuseMap"), -1);
    shaders.delete_program(program);  // freed: ignored
    shaders.use_program(program);
}

std::atomic<int> created_on_callback{0};
std::atomic<bool> callback_on_main{false};
std::thread::id main_thread;
void remember_creation(int texture) {
    created_on_callback = texture;
    callback_on_main = std::this_thread::get_id() == main_thread;
}

TEST_F(SdlGraphicsTest, TexturesMadeOnALoaderThreadAreCreatedAtTheNextUpdate) {
    main_thread = std::this_thread::get_id();
    created_on_callback = 0;
    cBitmap image(8, 4, cColor(1, 1, 1, 1));
    std::int32_t id = -1;
    long long seen_width = 0, seen_height = 0;
    std::thread loader([&] {
        id = graphics->textures->create_from_bitmap(image, 0, 0, 0, -1, &remember_creation);
        graphics->textures->create_from_bitmap(image, 0, 0, 0, -1, nullptr);
        const cVector2D<long long> size = graphics->textures->get_size(id);
        seen_width = size.x, seen_height = size.y;
    });
    loader.join();
    ASSERT_GT(id, 0);
    EXPECT_EQ(seen_width, 8);
    EXPECT_EQ(seen_height, 4);
    EXPECT_EQ(created_on_callback, 0);
    graphics->update(0.016f);
    EXPECT_EQ(created_on_callback, id);
    EXPECT_TRUE(callback_on_main);

    // On the main thread the callback comes before the entry returns.
    created_on_callback = 0;
    const std::int32_t direct = graphics->textures->create_from_bitmap(image, 0, 0, 0, -1, &remember_creation);
    EXPECT_EQ(created_on_callback, direct);
    // Replacing keeps the id and takes the new size; freed and unknown ids are ignored.
    cBitmap larger(16, 16);
    EXPECT_EQ(graphics->textures->create_from_bitmap(larger, 0, 0, 0, direct, nullptr), direct);
    EXPECT_EQ(graphics->textures->get_size(direct), cVector2D<long long>(16, 16));
    graphics->textures->free(direct);
    EXPECT_EQ(graphics->textures->get_size(direct), cVector2D<long long>(0, 0));
    graphics->textures->free(direct);
    graphics->textures->bind(direct, 0);
    graphics->textures->bind(12345, 3);
    graphics->update(0.016f);
}

// Fullscreen covers the virtual screen (640 x 480) and reports what the window is; started again
// without the setting the window is back at its resolution.
TEST_F(SdlGraphicsTest, FullscreenCoversTheScreenAndLeavesWhenStartedWithoutIt) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(graphics->is_fullscreen());
    const struct {
        const char* settings;
        bool fullscreen;
        int width, height;
    } cases[] = {{"resolution < 320 240 > fullscreen true", true, 640, 480},
                 {"resolution < 320 240 > fullscreen false", false, width, height}};
    for (const auto& c : cases) {
        graphics->shutdown();
        ASSERT_TRUE(graphics->initialize(dov_parse_string(c.settings))) << c.settings;
        for (int frame = 0; frame < 10 && graphics->get_width() != c.width; ++frame) {
            SDL_PumpEvents();
            graphics->update(0.016f);
        }
        EXPECT_EQ(graphics->is_fullscreen(), c.fullscreen) << c.settings;
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen) << c.settings;
        EXPECT_EQ(graphics->get_width(), c.width) << c.settings;
        EXPECT_EQ(graphics->get_height(), c.height) << c.settings;
    }
}

// PNG goes through the shared decoder, other formats through SDL2_image once their header's
// sides pass the same check: a small file claiming a huge image gives no bitmap.
TEST_F(SdlGraphicsTest, ImagesAreReadInEveryFormatButNotPastTheSideLimit) {
    cBitmap image(3, 2, cColor(1, 0, 0, 1));
    image.set_pixel(2, 1, cColor(0, 0, 1, 1));
    graphics->save_bitmap(path("small.png"), image, 2);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.get_pixels(), 3, 2, 32, 12, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(SDL_SaveBMP(surface, path("small.bmp").c_str()), 0);
    SDL_FreeSurface(surface);
    for (const char* name : {"small.png", "small.bmp"}) {
        const std::unique_ptr<cBitmap> loaded = graphics->load_bitmap(path(name));
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_EQ(loaded->get_width(), 3) << name;
        EXPECT_TRUE(near(loaded->get_pixel(0, 0), red)) << name;
        EXPECT_TRUE(near(loaded->get_pixel(2, 1), cColor(0, 0, 1, 1))) << name;
    }
    // The same files with their headers claiming 20,000 x 20,000.
    std::string bmp = read_whole(path("small.bmp")), png = read_whole(path("small.png"));
    for (std::size_t at : {18u, 22u}) bmp.replace(at, 4, std::string("\x20\x4e\0\0", 4));
    png.replace(16, 8, std::string("\0\0\x4e\x20\0\0\x4e\x20", 8));
    std::ofstream(path("huge.bmp"), std::ios::binary) << bmp;
    std::ofstream(path("huge.png"), std::ios::binary) << png;
    std::ofstream(path("unknown.png"), std::ios::binary) << "P6\n20000 20000\n255\n";
    for (const char* name : {"huge.bmp", "huge.png", "unknown.png"}) EXPECT_EQ(graphics->load_bitmap(path(name)), nullptr) << name;
}

}  // namespace
