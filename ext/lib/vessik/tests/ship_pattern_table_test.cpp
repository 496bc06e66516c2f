// The ship pattern table: images to masks, the load order, the cache and its checks, and the
// faults of a pattern set.
#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dov_log_capture.h"
#include "graphics/graphics_fixture.h"
#include "ships/ship_pattern_table.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

// The position in this array is the table number t used as the first index of masks and in
// image_path, so reordering the names would compare each mask with another table's images.
const char* const kTableFolders[3] = {"base", "trim", "detail"};

// The pixel of table t, pattern j at (x, y).
using tPatternPainter = std::function<cColor(int t, int j, int x, int y)>;

// Each test writes a pattern set under the fixture's temporary folder, loads it, and learns from
// the graphics journal which images were really opened. That is how a load from the cache is told
// apart from a load from the images, since both give the same masks.
class ShipPatternTable : public ::Ivra::test::cGraphicsTest {
protected:
    std::string repository() const { return (_folder / "repo").string(); }
    // The journal is compared with these strings as text, so the separators and the file name must
    // be spelled just as the table spells them when it loads.
    std::string image_path(int t, int j) const {
        return repository() + "/primitive/" + kTableFolders[t] + "/" + std::to_string(j) + ".png";
    }
    std::string cache_path() const { return repository() + "/__shipPatterns.csh"; }
    // Writes the 96 images into a new repository, `size` square unless `sizes` says otherwise for one.
    void write_set(cApiGraphics& graphics, int size, const tPatternPainter& paint,
                   const std::function<std::pair<int, int>(int t, int j)>& sizes = nullptr) {
        // The cache lives inside the repository, so removing the folder drops the cache of an
        // earlier set too. Tests that call this in a loop rely on that to start each round without
        // one.
        std::filesystem::remove_all(repository());
        // The remembered paths point into the folder just removed; keeping them would make
        // copy_file look for files that no longer exist.
        _written.clear();
        for (int t = 0; t < 3; ++t) {
            std::filesystem::create_directories(std::filesystem::path(image_path(t, 0)).parent_path());
            for (int j = 0; j < 32; ++j) {
                const auto [w, h] = sizes ? sizes(t, j) : std::pair<int, int>(size, size);
                // A width of 0 leaves the image out, which is how a case asks for a missing file.
                if (w == 0) continue;
                cBitmap bitmap(w, h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) bitmap.set_pixel(x, y, paint(t, j, x, y));
                // Images alike are written once and copied: encoding is the slow part.
                const std::string key = std::to_string(w) + "x" + std::to_string(h) +
                                        std::string(reinterpret_cast<const char*>(bitmap.get_pixels()),
                                                    static_cast<std::size_t>(bitmap.pixel_count()) * 4);
                // The key is the size followed by the raw pixel bytes, four per pixel. The size
                // has to be in it because an all-white 4 by 16 and 8 by 8 image have the same
                // bytes.
                const auto written = _written.find(key);
                if (written != _written.end()) {
                    std::filesystem::copy_file(written->second, image_path(t, j));
                    continue;
                }
                graphics.save_bitmap(image_path(t, j), bitmap, 2);
                _written[key] = image_path(t, j);
            }
        }
    }
    // The images opened since the last call.
    std::vector<std::string> opened() {
        // A journal line is the command, a blank and the path in quotes. The command with its
        // blank takes 21 characters and the opening quote one more, so the path starts at 22, and
        // size - 23 also drops the closing quote.
        std::vector<std::string> found;
        const std::vector<std::string> all = commands();
        for (std::size_t i = _seen; i < all.size(); ++i)
            if (all[i].rfind("graphics.load_bitmap ", 0) == 0) found.push_back(all[i].substr(22, all[i].size() - 23));
        // Moving the mark to the end makes each call report only what is new. Tests also call this
        // and ignore the result, just to forget the loads made so far.
        _seen = all.size();
        return found;
    }
    // The file is read in binary so that no byte of the header or masks is translated. A cache
    // that cannot be opened gives an empty string.
    std::string cache() const {
        std::ifstream in(cache_path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Index into commands() of the first journal line that opened() has not looked at yet.
    std::size_t _seen = 0;
    // Maps an image's size and pixels to the first path written with them, for the set being
    // written.
    std::map<std::string, std::string> _written;
};

// Pattern j of table t: a white pixel at (t + j, t) on clear ground, so every mask differs.
cColor pattern_marked(int t, int j, int x, int y) {
    // For table 2, pattern 5 the white pixel is at column 7, row 2. The column wraps at 8, so
    // pattern 13 of that table marks the same pixel.
    return x == (t + j) % 8 && y == t ? cColor(1, 1, 1, 1) : cColor(0, 0, 0, 0);
}

// Reads one cell of a packed mask: rows follow each other and the lowest bit of a byte is the
// leftmost column. With size 8, row 2, column 7 is bit 23, so byte 2 shifted by 7. Using column %
// 8 for the shift is right only while size is a multiple of 8, so that each row starts on a byte.
bool pattern_bit(const tPatternGrid& mask, int size, int row, int column) {
    const std::size_t bit = static_cast<std::size_t>(row) * size + column;
    return (mask[bit / 8] >> (column % 8)) & 1;
}

TEST_F(ShipPatternTable, ImagesLoadInOrderIntoTheCacheAndASecondLoadOpensNone) {
    cApiGraphics& graphics = headless_graphics();
    write_set(graphics, 8, pattern_marked);
    opened();
    cShipPatternTable table;
    table.load(graphics, repository());
    std::vector<std::string> expected;
    // The pattern number is the outer loop: base 0, trim 0, detail 0, then base 1 and so on. Order
    // matters here because the vectors are compared element by element, and the cache stores its
    // masks in the same sequence.
    for (int j = 0; j < 32; ++j)
        for (int t = 0; t < 3; ++t) expected.push_back(image_path(t, j));
    EXPECT_EQ(opened(), expected);
    ASSERT_EQ(table.patternSize, 8);
    // Table 2, pattern 5 has its one pixel at column 7, row 2. The neighbour checked next is
    // clear, which would catch a mirrored or shifted bit order.
    EXPECT_TRUE(pattern_bit(table.masks[2][5], 8, 2, 7));
    EXPECT_FALSE(pattern_bit(table.masks[2][5], 8, 2, 6));
    const std::string bytes = cache();
    // The header takes 4 bytes and each of the 96 masks 8 bytes, one bit for each of 64 cells, so
    // 772 in all. Mask j of table t is number 3 * j + t.
    ASSERT_EQ(bytes.size(), 4u + 96 * 8);
    // The header is two 16-bit numbers, low byte first: 32 patterns per table, then the pattern
    // size 8. The explicit length 4 is needed because the text contains zero bytes, where a plain
    // literal would end.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x20\x00\x08\x00", 4));
    // Pattern 1 of TRIM is the fifth mask of the file.
    EXPECT_EQ(bytes.substr(4 + 4 * 8, 8), std::string(table.masks[1][1].begin(), table.masks[1][1].end()));

    // A fresh object has no masks of its own, so with no image opened they can only have come from
    // the cache file.
    cShipPatternTable again;
    again.load(graphics, repository());
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(again.patternSize, 8);
    EXPECT_EQ(again.masks, table.masks);
}

// An edited image is newer than the cache: the next load reads the images again and rewrites it.
TEST_F(ShipPatternTable, AnImageNewerThanTheCacheRebuildsItAndUntouchedOnesOpenNone) {
    cApiGraphics& graphics = headless_graphics();
    write_set(graphics, 8, pattern_marked);
    cShipPatternTable first;
    first.load(graphics, repository());
    // Forgets the 96 loads of the first build, so that the untouched load below is judged alone.
    opened();
    cShipPatternTable untouched;
    untouched.load(graphics, repository());
    EXPECT_TRUE(opened().empty());

    // Pattern 5 of TRIM becomes all white; the cache is dated a second before it.
    cBitmap white(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) white.set_pixel(x, y, cColor(1, 1, 1, 1));
    graphics.save_bitmap(image_path(1, 5), white, 2);
    const auto edited_at = std::filesystem::last_write_time(image_path(1, 5));
    // Setting the time outright avoids a wait and does not depend on how finely the file system
    // records times: an image and a cache written close together could otherwise look equally old.
    std::filesystem::last_write_time(cache_path(), edited_at - std::chrono::seconds(1));
    opened();
    cShipPatternTable edited;
    edited.load(graphics, repository());
    // One newer image makes the whole set load again, not just the image that changed.
    EXPECT_EQ(opened().size(), 96u);
    // The original pattern 5 of this table had its pixel in row 1, so a set bit in row 7 proves
    // that the edited image was read.
    EXPECT_TRUE(pattern_bit(edited.masks[1][5], 8, 7, 7));
    EXPECT_EQ(edited.masks[2][5], first.masks[2][5]);
    // The cache was dated one second before the edit, so this holds only if the load wrote the
    // file anew. The last load below then finds it current.
    EXPECT_GE(std::filesystem::last_write_time(cache_path()), edited_at) << "rewritten";

    cShipPatternTable after;
    after.load(graphics, repository());
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(after.masks, edited.masks);
}

// Each bad cache is written after the images, so its age gives no reason to rebuild; only its
// contents do.
TEST_F(ShipPatternTable, ACacheThatIsNotAWholeTableIsRebuilt) {
    cApiGraphics& graphics = headless_graphics();
    write_set(graphics, 8, pattern_marked);
    // Packs both numbers low byte first, as the real cache does. A size of 4096 becomes the bytes
    // 0x00 and 0x10.
    const auto header = [](int count, int size) {
        return std::string{static_cast<char>(count & 0xff), static_cast<char>((count >> 8) & 0xff),
                           static_cast<char>(size & 0xff), static_cast<char>((size >> 8) & 0xff)};
    };
    // The wrong counts come with a body of the right length, so the header alone must give them
    // away. The cut file is one byte short of its 768 mask bytes, a mask of size 4096 would need 2
    // MiB where 16 bytes follow, and the last file ends inside the header.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"count 31", header(31, 8) + std::string(96 * 8, '\xff')},
        {"count 33", header(33, 8) + std::string(96 * 8, '\xff')},
        {"cut", header(32, 8) + std::string(96 * 8 - 1, '\xff')},
        {"size 6", header(32, 6) + std::string(96 * 4, '\xff')},
        {"size 4096", header(32, 4096) + std::string(16, '\xff')},
        {"two bytes", std::string(2, '\x20')},
    };
    for (const auto& c : cases) {
        ::Ivra::test::write_text(cache_path(), c.bytes);
        opened();
        cDovLogCapture log;
        cShipPatternTable table;
        table.load(graphics, repository());
        EXPECT_EQ(opened().size(), 96u) << c.name;
        EXPECT_EQ(table.patternSize, 8) << c.name;
        // Exactly one line: the rejected cache is reported, and writing the new one succeeds
        // without a warning.
        EXPECT_EQ(test::count_lines(log, "WARNING: Pattern cache"), 1) << c.name;
        // The rebuild also replaces the bad file with a full one of 772 bytes, which the next case
        // then overwrites.
        EXPECT_EQ(cache().size(), 4u + 96 * 8) << c.name;
        EXPECT_TRUE(pattern_bit(table.masks[0][3], 8, 0, 3)) << c.name;
    }
}

TEST_F(ShipPatternTable, IntensityAboveOneHalfSetsABitInTheGridLayout) {
    // Opaque grey 128 is 0.502, 127 is 0.498; exactly 0.5 and clear white stay outside.
    EXPECT_TRUE(cShipPatternTable::is_inside(cColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1)));
    EXPECT_FALSE(cShipPatternTable::is_inside(cColor(127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1)));
    EXPECT_FALSE(cShipPatternTable::is_inside(cColor(0.5f, 0.5f, 0.5f, 1)));
    EXPECT_FALSE(cShipPatternTable::is_inside(cColor(1, 1, 1, 0)));
    cApiGraphics& graphics = headless_graphics();
    const cColor grey128(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1), grey127(127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1);
    // Only the pixel at column 9, row 1 should count. Row 2 is just under the threshold, row 3 is
    // white but fully clear, and the rest is opaque black. A size of 64 gives rows of 8 bytes, so
    // a mix-up of row and column would show.
    write_set(graphics, 64, [&](int t, int j, int x, int y) {
        if (t != 0 || j != 0) return cColor(0, 0, 0, 0);
        if (y == 1 && x == 9) return grey128;
        if (y == 2 && x == 9) return grey127;
        if (y == 3) return cColor(1, 1, 1, 0);
        return cColor(0, 0, 0, 1);
    });
    cShipPatternTable table;
    table.load(graphics, repository());
    ASSERT_EQ(table.patternSize, 64);
    // 64 * 64 cells at one bit each make 512 bytes.
    ASSERT_EQ(table.masks[0][0].size(), 512u);
    std::vector<std::uint8_t> expected(512, 0);
    // Cell 1 * 64 + 9 = 73 falls in byte 9 as bit 1, so that byte is 2 and the others stay 0.
    expected[9] = 1 << 1;  // row 1, column 9
    EXPECT_EQ(table.masks[0][0], expected);
}

TEST_F(ShipPatternTable, FaultsOfASetAreReportedAndNotCached) {
    cApiGraphics& graphics = headless_graphics();
    // With all-white art a mask that loaded properly is filled with 0xff, so it cannot be confused
    // with the all-zero mask of a faulty image.
    const auto white = [](int, int, int, int) { return cColor(1, 1, 1, 1); };
    // Here `size` is the pattern size expected after the load, and 0 means that the set is refused
    // as a whole. A missing first image still ends with size 8, and 48 is reported but kept. A
    // first image outside the range refuses the set even when the other 95 are sound.
    const struct {
        const char* name;
        std::function<std::pair<int, int>(int, int)> sizes;
        const char* report;
        int size;
        bool cached;
    } cases[] = {
        {"missing trim 4", [](int t, int j) { return std::pair(t == 1 && j == 4 ? 0 : 8, 8); }, "File Not Found ", 8,
         false},
        {"missing base 0", [](int t, int j) { return std::pair(t == 0 && j == 0 ? 0 : 8, 8); }, "File Not Found ", 8,
         false},
        {"48 pixels", [](int, int) { return std::pair(48, 48); }, "Assumed pattern size is not a power of 2", 48, false},
        {"wrong size", [](int t, int j) { return std::pair(t == 2 && j == 9 ? 16 : 8, t == 2 && j == 9 ? 16 : 8); },
         "does not match the pattern size", 8, false},
        {"not square", [](int t, int j) { return std::pair(8, t == 0 && j == 0 ? 4 : 8); }, "is not a square image", 8,
         false},
        {"first 4096", [](int t, int j) { return std::pair(t == 0 && j == 0 ? 4096 : 8, 8); }, "outside 8 to 1024", 0,
         false},
        {"first 4", [](int, int) { return std::pair(4, 4); }, "outside 8 to 1024", 0, false},
    };
    for (const auto& c : cases) {
        write_set(graphics, 8, white, c.sizes);
        cDovLogCapture log;
        cShipPatternTable table;
        table.load(graphics, repository());
        // At least one line is asked for rather than an exact count, so the test does not fix how
        // often a fault is repeated.
        EXPECT_GE(test::count_lines(log, c.report), 1) << c.name;
        EXPECT_EQ(table.patternSize, c.size) << c.name;
        EXPECT_EQ(std::filesystem::exists(cache_path()), c.cached) << c.name;
        // Rounded up to whole bytes: 8 gives 8, 48 gives 288, and a refused set gives 0, so its
        // masks must be empty.
        const std::size_t bytes = (static_cast<std::size_t>(c.size) * c.size + 7) / 8;
        for (int t = 0; t < 3; ++t)
            for (int j = 0; j < 32; ++j) {
                const tPatternGrid& mask = table.masks[t][j];
                ASSERT_EQ(mask.size(), bytes) << c.name << " " << t << " " << j;
                // An image is faulty when its own size differs from the agreed 8 by 8, which
                // includes a left-out image with its width of 0. The test for 8 keeps refused sets
                // out, whose masks have no bytes to look at.
                const bool faulty = c.sizes(t, j) != std::pair(c.size, c.size) && c.size == 8;
                if (faulty) {
                    // A faulty image leaves a blank mask of full length, so code that indexes by
                    // patternSize stays within bounds.
                    EXPECT_EQ(mask, tPatternGrid(bytes, 0)) << c.name << " " << t << " " << j;
                } else if (bytes > 0) {
                    EXPECT_EQ(mask[0], 0xff) << c.name << " " << t << " " << j;
                }
            }
    }
}

TEST_F(ShipPatternTable, AFailedCacheWriteIsAWarningAndKeepsTheMasks) {
    cApiGraphics& graphics = headless_graphics();
    write_set(graphics, 8, pattern_marked);
    // A folder where the cache would go cannot be replaced by a file.
    std::filesystem::create_directories(cache_path() + "/blocked");
    cDovLogCapture log;
    cShipPatternTable table;
    table.load(graphics, repository());
    // A rejected cache alone gives one warning, as the rebuild test shows; the failed write adds
    // the second.
    EXPECT_EQ(test::count_lines(log, "WARNING: Pattern cache"), 2);
    EXPECT_EQ(table.patternSize, 8);
    // Table 1, pattern 0 marks column 1, row 1, so the masks read from the images survive the
    // failed write.
    EXPECT_TRUE(pattern_bit(table.masks[1][0], 8, 1, 1));
}

}  // namespace
}  // namespace Ivra::Vessik
