// The headless graphics table: PNG files, textures and their creation callback, shaders,
// render buffers and the transform stack, read back through its answers and its journal.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "classes/bitmap.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_fixture.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using cTable = cGraphicsTable;
using HeadlessGraphicsTest = cGraphicsTest;

// Fills 3 x 2 x 4 = 24 bytes with different values: 5, 42, 79 and so on, wrapping at 256. As 37 is
// odd, no two of them are equal, so swapped channels, pixels or rows would show up in a
// comparison.
cBitmap sample_bitmap() {
    cBitmap bitmap(3, 2);
    unsigned char* pixels = bitmap.get_pixels();
    for (int i = 0; i < 3 * 2 * 4; ++i) pixels[i] = static_cast<unsigned char>(i * 37 + 5);
    return bitmap;
}

// Pins the table from both sides: an entry listed as uncalled must be null, and any other must be
// set. Whoever fills or drops an entry has to change the list and the count together.
TEST_F(HeadlessGraphicsTest, FillsTheNinetyFourCalledEntriesAndNoOther) {
    cApiGraphics& graphics = headless_graphics();
    const std::set<int> uncalled = {0,  11, 14, 16, 19, 20, 28, 29, 30, 33, 34, 35,  36,  43,  46,  47,  48, 57,
                                    65, 68, 70, 71, 73, 74, 75, 79, 80, 82, 84, 86, 88, 91, 121, 124, 127, 128};
    int filled = 0;
    for (int i = 0; i < cTable::size; ++i) {
        EXPECT_EQ(table(graphics)[i] != nullptr, uncalled.count(i) == 0) << i;
        filled += table(graphics)[i] != nullptr;
    }
    // The 36 listed indices and these 94 add up to a table of 130 entries.
    EXPECT_EQ(filled, 94);
}

// Goes through the service in both directions, so the writer and the reader must agree on channel
// order, row order and alpha.
TEST_F(HeadlessGraphicsTest, ASavedPngLoadsWithTheSamePixels) {
    cApiGraphics& graphics = headless_graphics();
    const cBitmap saved = sample_bitmap();
    graphics.save_bitmap("insignia.png", saved, 2);
    EXPECT_TRUE(journalled("graphics.save_bitmap \"insignia.png\" 3 2 2"));

    const std::unique_ptr<cBitmap> loaded = graphics.load_bitmap("insignia.png");
    // An assertion that stops the test, because the lines below dereference the pointer.
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->get_width(), 3);
    ASSERT_EQ(loaded->get_height(), 2);
    EXPECT_EQ(std::vector<unsigned char>(loaded->get_pixels(), loaded->get_pixels() + 24),
              std::vector<unsigned char>(saved.get_pixels(), saved.get_pixels() + 24));

    // Extensions are read by index, and the count of 1 makes index 0 the only one in range.
    auto* extension = call_entry<cTable, cTable::get_image_extension>(table(graphics), 0);
    EXPECT_STREQ(extension, "png");
    EXPECT_EQ((call_entry<cTable, cTable::get_image_extension_count>(table(graphics))), 1);
}

// Each kind of bad file must end in a null bitmap rather than an exception or a partly filled
// image.
TEST_F(HeadlessGraphicsTest, UnreadableImagesGiveNoBitmap) {
    cApiGraphics& graphics = headless_graphics();
    graphics.save_bitmap("good.png", sample_bitmap(), 2);
    std::string bytes = read_text(_folder / "good.png");
    // Keeps the loop below in range: it starts at byte 33 and stops 12 bytes before the end, and
    // the unsigned subtraction would wrap on a shorter string.
    ASSERT_GT(bytes.size(), 40u);

    std::string corrupt = bytes;
    // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, and the last 12 are
    // the IEND chunk. Only what lies between is changed, so the header still reads well and the
    // failure comes from the image data.
    for (std::size_t i = 33; i < corrupt.size() - 12; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a);
    write_text(_folder / "corrupt.png", corrupt);
    write_text(_folder / "truncated.png", bytes.substr(0, bytes.size() / 2));
    write_text(_folder / "text.png", "not an image at all");
    write_text(_folder / "empty.png", "");
    for (const char* path : {"corrupt.png", "truncated.png", "text.png", "empty.png", "missing.png"})
        EXPECT_EQ(graphics.load_bitmap(path), nullptr) << path;

    // Nothing to write: no file, an error line.
    call_entry<cTable, cTable::save_bitmap>(table(graphics), "none.png", 2, 2, nullptr, 2);
    // The entry is called directly because a cBitmap cannot be used here to pass null pixels. The
    // failure is reported in the journal, as the call gives no result to check.
    EXPECT_FALSE(std::filesystem::exists(_folder / "none.png"));
    EXPECT_TRUE(journalled("graphics.error \"graphics.save_bitmap\" \"could not write the image\""));
}

// The limit applies to reading only: the 3 x 2 image is saved without complaint and refused when
// it is loaded, because its width passes 2.
TEST_F(HeadlessGraphicsTest, ImagesLargerOnASideThanTheSettingAreRefused) {
    cLogCapture log;
    cApiGraphics& graphics = headless_graphics("", "maximageside 2\n");
    graphics.save_bitmap("wide.png", sample_bitmap(), 2);
    EXPECT_EQ(graphics.load_bitmap("wide.png"), nullptr);
    EXPECT_TRUE(log.contains("could not read the image wide.png: the image is 3 x 2, more than 2 on a side"));
    // A side equal to the limit is still accepted.
    graphics.save_bitmap("small.png", cBitmap(2, 2), 2);
    EXPECT_NE(graphics.load_bitmap("small.png"), nullptr);
}

// The creation callback is a plain function pointer that receives nothing but the texture id, so
// what it sees is passed to the test through these globals.
std::vector<int> created;
std::vector<std::string> journal_at_callback;
std::filesystem::path journal_path;

// Reads the journal file at the moment of the call, so the test can tell what had been written by
// then. journal_path has to be set before this is handed to the plug-in.
void on_created(int texture) {
    created.push_back(texture);
    journal_at_callback = read_lines(journal_path);
}

// Ids come from a counter that never goes back. A live id passed as the replacement keeps its
// number and takes the new size; any other value gets the next number.
TEST_F(HeadlessGraphicsTest, TexturesTakeIdsFromOneAndAReplacedTextureKeepsItsId) {
    // A font file without a bitmap: init makes no texture of its own.
    write_text(_folder / "nofont.png", "");
    cApiGraphics& graphics = headless_graphics("", "bitmapfont nofont.png\n");
    void** entries = table(graphics);
    // Sized for the largest texture made here, 64 x 32 with 4 bytes per pixel; the smaller ones
    // use the start of the same buffer.
    const std::vector<std::uint8_t> pixels(64 * 32 * 4, 255);
    auto create = [&](int width, int height, int replace, tTextureCallback callback) {
        return call_entry<cTable, cTable::create_texture>(entries, width, height, pixels.data(), 0, 0, 0, replace,
                                                          callback);
    };
    EXPECT_EQ(create(8, 8, -1, nullptr), 1);
    EXPECT_EQ(create(16, 4, -1, nullptr), 2);
    EXPECT_EQ(create(2, 2, -1, nullptr), 3);

    created.clear();
    journal_path = _folder / "graphics.journal";
    // Texture 3 was 2 x 2 and becomes 64 x 32 under the same id.
    EXPECT_EQ(create(64, 32, 3, &on_created), 3);
    // The callback ran before the entry returned, after the journal had the call.
    EXPECT_EQ(created, std::vector<int>{3});
    // Stops the test when nothing was read, since back() on an empty vector is undefined.
    ASSERT_FALSE(journal_at_callback.empty());
    EXPECT_NE(journal_at_callback.back().find("graphics.texture_created 3"), std::string::npos);

    long long width = 0, height = 0;
    call_entry<cTable, cTable::get_texture_size>(entries, 3, &width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(64LL, 32LL));
    // Texture 2 still has its 16 x 4, so the replacement touched texture 3 alone.
    call_entry<cTable, cTable::get_texture_size>(entries, 2, &width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(16LL, 4LL));

    // An id that is not live asks for a new texture; a freed one is gone.
    EXPECT_EQ(create(1, 1, 99, nullptr), 4);
    // Freeing 2 makes it an id that is not live. Asking to replace it gives 5, the number after
    // the 4 just handed out, so a freed number is not used again.
    call_entry<cTable, cTable::free_texture>(entries, 2);
    EXPECT_EQ(create(1, 1, 2, nullptr), 5);
    // Null pixels are refused with -1, even though the sides are valid.
    EXPECT_EQ((call_entry<cTable, cTable::create_texture>(entries, 4, 4, nullptr, 0, 0, 0, -1, nullptr)), -1);
}

// Shaders share one counter whatever their stage, and programs have their own. A failed call
// returns -1 and uses up no number.
TEST_F(HeadlessGraphicsTest, ShadersNeedTextAndProgramsNeedLiveShaders) {
    cApiGraphics& graphics = headless_graphics();
    void** entries = table(graphics);
    write_text(_folder / "lit.vert", "void main() {}\n");
    write_text(_folder / "empty.frag", "");
    struct cCase {
        const char* what;
        std::int32_t id;
        std::int32_t expected;
    };
    // The calls run while the list is built, and a braced list is evaluated from first to last, so
    // the order of the rows matters. The compiled text takes 1, three rows later the file takes 2,
    // and the program row needs both alive. Shader 7 was never made, so the last link fails.
    const std::vector<cCase> cases = {
        {"compiled text", call_entry<cTable, cTable::compile_vertex_shader>(entries, "void main() {}", -1), 1},
        {"empty text", call_entry<cTable, cTable::compile_fragment_shader>(entries, "", -1), -1},
        {"null text", call_entry<cTable, cTable::compile_fragment_shader>(entries, nullptr, -1), -1},
        {"file", call_entry<cTable, cTable::load_fragment_shader>(entries, "lit.vert", -1), 2},
        {"file again, reusing 2", call_entry<cTable, cTable::load_vertex_shader>(entries, "lit.vert", 2), 2},
        {"empty file", call_entry<cTable, cTable::load_fragment_shader>(entries, "empty.frag", -1), -1},
        {"missing file", call_entry<cTable, cTable::load_vertex_shader>(entries, "missing.vert", -1), -1},
        {"program", call_entry<cTable, cTable::link_program>(entries, 1, 2, -1), 1},
        {"program without a shader", call_entry<cTable, cTable::link_program>(entries, 1, 7, -1), -1},
    };
    for (const cCase& c : cases) EXPECT_EQ(c.id, c.expected) << c.what;

    // A location belongs to a name: asking again gives the same number, another name gives another
    // one, and program 5, which does not exist, gives -1.
    const std::int32_t tint = call_entry<cTable, cTable::get_uniform_location>(entries, 1, "tint");
    EXPECT_GT(tint, 0);
    EXPECT_EQ((call_entry<cTable, cTable::get_uniform_location>(entries, 1, "tint")), tint);
    EXPECT_NE((call_entry<cTable, cTable::get_uniform_location>(entries, 1, "light")), tint);
    EXPECT_EQ((call_entry<cTable, cTable::get_uniform_location>(entries, 5, "tint")), -1);
    EXPECT_TRUE(journalled("graphics.compile_vertex_shader \"void main() {}\" -1"));
}

// Render buffers, vertex buffers and display lists are numbered separately, so the first of each
// is 1. A render buffer with a side of 0 is refused.
TEST_F(HeadlessGraphicsTest, RenderBuffersAndVertexBuffersKeepTheirIds) {
    cApiGraphics& graphics = headless_graphics();
    void** entries = table(graphics);
    const cColor clear(0, 0, 0, 0);
    EXPECT_EQ((call_entry<cTable, cTable::create_render_buffer>(entries, 320, 200, &clear, true, false, false, false)),
              1);
    EXPECT_EQ((call_entry<cTable, cTable::create_render_buffer>(entries, 0, 200, &clear, true, false, false, false)),
              -1);
    long long width = 0, height = 0;
    call_entry<cTable, cTable::get_render_buffer_size>(entries, 1, &width, &height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(320LL, 200LL));

    // The arrays may be null here because the headless plug-in journals only the counts: 12
    // primitives of 3 vertices.
    const cGraphicsRenderCacheArrays arrays{nullptr, nullptr, nullptr, nullptr, nullptr, 12, 3};
    EXPECT_EQ((call_entry<cTable, cTable::upload_vertex_buffer>(entries, &arrays, -1)), 1);
    // Uploading again under a live id keeps that id.
    EXPECT_EQ((call_entry<cTable, cTable::upload_vertex_buffer>(entries, &arrays, 1)), 1);
    EXPECT_EQ((call_entry<cTable, cTable::new_display_list>(entries)), 1);
    call_entry<cTable, cTable::draw_cache>(entries, &arrays, 0);
    EXPECT_TRUE(journalled("graphics.draw_cache 12 3 0"));
}

// Transforms and states are counted apart: the first pop matches the translation although a state
// was pushed after it, and the second finds nothing left. An extra pop is journalled as a call
// first and as an error after it, and the run goes on.
TEST_F(HeadlessGraphicsTest, APopBelowTheBottomOfTheStackIsAnError) {
    cApiGraphics& graphics = headless_graphics();
    void** entries = table(graphics);
    call_entry<cTable, cTable::push_translation>(entries, 4.0, -2.5);
    call_entry<cTable, cTable::push_state>(entries);
    call_entry<cTable, cTable::pop>(entries);
    call_entry<cTable, cTable::pop>(entries);
    call_entry<cTable, cTable::pop_state>(entries);
    call_entry<cTable, cTable::pop_state>(entries);
    const std::vector<std::string> expected = {
        "graphics.push_translation 4 -2.5",
        "graphics.push_state",
        "graphics.pop",
        "graphics.pop",
        "graphics.error \"graphics.pop\" \"pop below the bottom of the stack\"",
        "graphics.pop_state",
        "graphics.pop_state",
        "graphics.error \"graphics.pop_state\" \"pop below the bottom of the stack\"",
    };
    EXPECT_EQ(commands(), expected);
}

// Quotes inside the text are escaped in the journal, so that a line can be split into its
// arguments again.
TEST_F(HeadlessGraphicsTest, TextIsJournalledWithItsArguments) {
    cApiGraphics& graphics = headless_graphics();
    // The entry takes the cell and the advance by pointer, and they appear as 16 16 and 12 0 right
    // after the position.
    const cVector2D<long long> cell(16, 16), advance(12, 0);
    const cColor white(1, 1, 1, 1);
    call_entry<cTable, cTable::draw_text>(table(graphics), 10, 20, &cell, &advance, "Say \"hi\"", &white, -1, 1, 0,
                                          false, true, 0, 1, 0);
    call_entry<cTable, cTable::draw_box>(table(graphics), 5, 6, 30, 40, &white);
    EXPECT_EQ(commands(), (std::vector<std::string>{
                              "graphics.draw_text 10 20 16 16 12 0 \"Say \\\"hi\\\"\" 1 1 1 1 -1 1 0 false true 0 1 0",
                              "graphics.draw_box 5 6 30 40 1 1 1 1"}));
}

}  // namespace
