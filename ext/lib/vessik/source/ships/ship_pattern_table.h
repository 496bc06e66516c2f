// cShipPatternTable and shipPatterns: the one-bit stencils of ship sprites, read from the
// repository's pattern images or from their cache file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "insignia/insignia_canvas.h"
#include "vocabulary.h"

namespace Ivra {
class cApiGraphics;
class cColor;
}  // namespace Ivra

namespace Ivra::Vessik {

class cShipPatternTable {
public:
    static constexpr int PATTERNS_PER_TABLE = 32;
    // The sizes a cache may hold; a first image outside them leaves every mask empty.
    static constexpr int MIN_PATTERN_SIZE = 8;
    static constexpr int MAX_PATTERN_SIZE = 1024;

    // Edge length of every pattern; 0 until one is loaded.
    std::int16_t patternSize = 0;
    // [table][pattern], a pattern grid of patternSize; empty while not loaded.
    std::array<std::array<tPatternGrid, PATTERNS_PER_TABLE>, NUM_SSG_PT> masks;

    // From repository + "/__shipPatterns.csh" when it holds a whole table, otherwise from the 96
    // images, then written to that cache (unless an image failed its checks).
    void load(cApiGraphics& graphics, const std::string& repository);
    // One image into `slot`; the first image read fixes patternSize.
    void load_pattern(cApiGraphics& graphics, tPatternGrid& slot, const std::string& path);
    // The table from the bytes of a cache file; false (and the table empty) when they are not one.
    bool read_cache(const std::string& bytes);
    // The bytes of the cache file of the table.
    std::string cache_bytes() const;
    // Every mask empty, size 0.
    void clear();
    // Bytes of one mask.
    std::size_t mask_bytes() const;
    // A pixel is inside a pattern when its intensity is above one half.
    static bool is_inside(const cColor& pixel);

private:
    // Set when an image failed its checks: the table is not cached.
    bool _imageFailed = false;
    // Set when the first image's size was refused: no further image is read.
    bool _sizeRefused = false;
};

extern cShipPatternTable shipPatterns;

}  // namespace Ivra::Vessik
