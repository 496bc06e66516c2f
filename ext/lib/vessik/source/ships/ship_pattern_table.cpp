// The ship pattern table: pattern images to one-bit masks, and the cache file of all 96.
#include "ships/ship_pattern_table.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "classes/bitmap.h"
#include "classes/color.h"
#include "graphics/api_graphics.h"
#include "util/files.h"
#include "util/random.h"
#include "vessik_report.h"

namespace Ivra::Vessik {

// Fills the table of one-bit pattern masks, from the cache file when it is whole and no older than
// the images, otherwise by decoding the images and writing the cache anew. The first image that
// decodes fixes the edge length that the later ones must match. Two flags steer a rebuild: one
// keeps a table with a failed image out of the cache, the other stops reading once the first size
// is refused. The cache reader and writer share one byte layout and must change together.
cShipPatternTable shipPatterns;

namespace {

constexpr const char* kPatternCacheName = "/__shipPatterns.csh";
constexpr const char* kPatternFolders[NUM_SSG_PT] = {"/primitive/base/", "/primitive/trim/", "/primitive/detail/"};

// A power of two from 8 up has a square divisible by 8, so the masks in a cache fill whole bytes.
bool pattern_size_cacheable(int size) {
    return size >= cShipPatternTable::MIN_PATTERN_SIZE && size <= cShipPatternTable::MAX_PATTERN_SIZE &&
           next_power_of_two(static_cast<std::uint32_t>(size)) == static_cast<std::uint32_t>(size);
}

// Low byte first: 0x20 0x00 gives 32. The bytes go through uint8_t because a negative char would
// spread its sign over the high byte. The caller checks that at + 1 exists.
std::int16_t pattern_read16(const std::string& bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                     (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}

void pattern_write16(std::string& bytes, std::int16_t value) {
    bytes += static_cast<char>(value & 0xff);
    bytes += static_cast<char>((static_cast<std::uint16_t>(value) >> 8) & 0xff);
}

// The whole file, or nothing when it does not open.
bool pattern_read_file(const std::string& path, std::string& bytes) {
    std::error_code error;
    // The error_code form makes a file system error count as "no file" instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// True when a pattern image was written after the cache, so the cache no longer holds it.
bool pattern_images_newer(const std::string& repository, const std::string& cache) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_time_type cached = fs::last_write_time(cache, error);
    // A cache whose time cannot be read counts as outdated, which leads load() to the images.
    if (error) return true;
    for (const char* folder : kPatternFolders)
        for (int j = 0; j < cShipPatternTable::PATTERNS_PER_TABLE; ++j) {
            const fs::file_time_type written = fs::last_write_time(repository + folder + std::to_string(j) + ".png", error);
            // A missing image sets the error and is passed over, so a cache without its images
            // still serves; so does one with the same time as an image.
            if (!error && written > cached) return true;
        }
    return false;
}

}  // namespace

std::size_t cShipPatternTable::mask_bytes() const {
    const std::size_t n = patternSize > 0 ? static_cast<std::size_t>(patternSize) : 0;
    // Rounds up to whole bytes: an edge of 9 has 81 bits and takes 11 bytes.
    return (n * n + 7) / 8;
}

bool cShipPatternTable::is_inside(const cColor& pixel) { return pixel.get_intensity() > 0.5f; }

void cShipPatternTable::clear() {
    patternSize = 0;
    // Swapping with a temporary releases the mask's storage as well as its contents.
    for (auto& table : masks)
        for (tPatternGrid& mask : table) tPatternGrid().swap(mask);
    _imageFailed = false;
    _sizeRefused = false;
}

// Clears before any check, so each early return leaves an empty table. The header is the pattern
// count, then the edge length, two bytes each.
bool cShipPatternTable::read_cache(const std::string& bytes) {
    clear();
    if (bytes.size() < 4 || pattern_read16(bytes, 0) != PATTERNS_PER_TABLE) return false;
    const std::int16_t size = pattern_read16(bytes, 2);
    if (!pattern_size_cacheable(size)) return false;
    const std::size_t each = static_cast<std::size_t>(size) * static_cast<std::size_t>(size) / 8;
    // The exact length is required, so the copies below stay inside the text: an edge of 8 needs 4
    // + 3 * 32 * 8 = 772 bytes.
    if (bytes.size() != 4 + NUM_SSG_PT * PATTERNS_PER_TABLE * each) return false;
    patternSize = size;
    std::size_t at = 4;
    // Pattern number outside, table inside: pattern 0 of each table comes first, then pattern 1.
    // cache_bytes() writes in this order.
    for (int i = 0; i < PATTERNS_PER_TABLE; ++i)
        for (auto& table : masks) {
            table[i].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + each));
            at += each;
        }
    return true;
}

std::string cShipPatternTable::cache_bytes() const {
    std::string bytes;
    bytes.reserve(4 + NUM_SSG_PT * PATTERNS_PER_TABLE * mask_bytes());
    pattern_write16(bytes, PATTERNS_PER_TABLE);
    pattern_write16(bytes, patternSize);
    for (int i = 0; i < PATTERNS_PER_TABLE; ++i)
        for (const auto& table : masks) bytes.append(table[i].begin(), table[i].end());
    return bytes;
}

void cShipPatternTable::load(cApiGraphics& graphics, const std::string& repository) {
    const std::string cache = repository + kPatternCacheName;
    std::string bytes;
    if (file_exists(cache)) {
        if (pattern_images_newer(repository, cache))
            LOG(INFO) << "Pattern cache " << cache << " is older than a pattern image; it is rebuilt from the images";
        else if (pattern_read_file(cache, bytes) && read_cache(bytes))
            return;
        else
            VESSIK_WARNING("Pattern cache ", cache, " does not hold a whole table; it is rebuilt from the images");
    }
    // Also resets both flags, which may be left from an earlier load.
    clear();
    // The loop order decides which image fixes the size: pattern 0 of the first folder, or the
    // next one that decodes.
    for (int j = 0; j < PATTERNS_PER_TABLE && !_sizeRefused; ++j)
        for (int t = 0; t < NUM_SSG_PT && !_sizeRefused; ++t)
            load_pattern(graphics, masks[t][j], repository + kPatternFolders[t] + std::to_string(j) + ".png");
    if (_sizeRefused) {
        clear();
        // Set after clear(), which has just reset it.
        _imageFailed = true;
        return;
    }
    // Images that were missing or refused, even before the size was known, read as empty patterns.
    for (auto& table : masks)
        for (tPatternGrid& mask : table)
            if (mask.empty() && patternSize > 0) mask.assign(mask_bytes(), 0);
    // A table with a failed image stays usable in memory but is not saved, so the next load does
    // not take blanks for real patterns.
    if (_imageFailed || !pattern_size_cacheable(patternSize)) return;
    if (!write_file_atomic(cache, cache_bytes()))
        VESSIK_WARNING("Pattern cache ", cache, " could not be written");
}

void cShipPatternTable::load_pattern(cApiGraphics& graphics, tPatternGrid& slot, const std::string& path) {
    const bool exists = file_exists(path);
    VESSIK_ASSERT(exists, "File Not Found ", path);
    const std::unique_ptr<cBitmap> bitmap = exists ? graphics.load_bitmap(path) : nullptr;
    if (!bitmap) {
        VESSIK_ASSERT(!exists, "File ", path, " could not be read as an image");
        _imageFailed = true;
        return;
    }
    const long long width = bitmap->get_width(), height = bitmap->get_height();
    if (patternSize == 0) {
        if (width < MIN_PATTERN_SIZE || width > MAX_PATTERN_SIZE) {
            VESSIK_ASSERT(false, "File ", path, " fixes a pattern size of ", width, ", outside ", MIN_PATTERN_SIZE,
                          " to ", MAX_PATTERN_SIZE, "; no pattern is loaded");
            _sizeRefused = true;
            return;
        }
        patternSize = static_cast<std::int16_t>(width);
    }
    // A size that fails this test still loads; it only bars the table from the cache.
    const bool power = patternSize == static_cast<std::int16_t>(next_power_of_two(static_cast<std::uint32_t>(patternSize)));
    VESSIK_ASSERT(power, "Assumed pattern size is not a power of 2");
    VESSIK_ASSERT(width == patternSize, "File ", path, " does not match the pattern size");
    VESSIK_ASSERT(width == height, "File ", path, " is not a square image");
    if (!power) _imageFailed = true;
    // Filled before the shape check, so a mismatched image leaves a blank mask of the right
    // length.
    slot.assign(mask_bytes(), 0);
    if (width != patternSize || width != height) {
        _imageFailed = true;
        return;
    }
    const int n = patternSize;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (is_inside(bitmap->get_pixel(c, r))) {
                // Rows follow one another without gaps, lowest bit first: with an edge of 16, row
                // 1, column 3 is bit 19, which is bit 3 of byte 2.
                const std::size_t bit = static_cast<std::size_t>(r) * n + c;
                slot[bit / 8] |= static_cast<std::uint8_t>(1u << (c % 8));
            }
}

}  // namespace Ivra::Vessik
