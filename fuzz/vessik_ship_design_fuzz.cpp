// Fuzzes the ship sprite readers without a graphics service. The first byte modulo 32 picks the
// work: 0 to 27 run the rest as 16 data values and a design on a 128-pixel canvas with 8-pixel
// patterns (the DETAIL table empty); 28 to 30 read the rest as a pattern cache file; 31 draws the
// insignia of 16 seed values (rarely: an insignia costs a hundred designs). Designs may draw anything or be rejected, but nothing may crash, hang or touch
// memory outside the canvas, the patterns and the data.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "color_palettes.h"
#include "insignia/insignia_canvas.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"

using namespace Ivra;
using namespace Ivra::Vessik;

namespace {

const cShipPatternTable& fuzz_patterns() {
    static const cShipPatternTable table = [] {
        cShipPatternTable patterns;
        patterns.patternSize = 8;
        for (int t = 0; t < 2; ++t)
            for (int j = 0; j < cShipPatternTable::PATTERNS_PER_TABLE; ++j) {
                patterns.masks[t][j].assign(8, 0);
                for (int row = 0; row < 8; ++row)
                    patterns.masks[t][j][row] = static_cast<std::uint8_t>((j * 37 + row * 11 + t) | 1);
            }
        return patterns;
    }();
    return table;
}

// Sixteen 16-bit values from the input, zeros once it runs out; `at` moves past them.
tShipData fuzz_values(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    tShipData values{};
    for (std::int16_t& value : values) {
        std::uint8_t bytes[2] = {};
        for (std::uint8_t& byte : bytes) byte = at < size ? data[at++] : 0;
        std::memcpy(&value, bytes, 2);
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    if (size == 0) return 0;
    std::size_t at = 1;
    const int work = data[0] % 32;
    if (work < 28) {
        const tShipData values = fuzz_values(data, size, at);
        const std::string text(reinterpret_cast<const char*>(data + at), size - at);
        const auto design = read_ship_design(text, "fuzz.txt");
        if (!design) return 0;
        cColorPalette palette;
        palette.colors[0] = 0xff3c78d2;
        palette.colors[1] = 0xff1ec8f0;
        palette.colors[2] = 0xffa0a0a0;
        // One canvas for every run (each run clears it): making its bitmaps costs more than a design.
        static cInsigniaCanvas canvas(128);
        canvas.run_ship_design(values, palette, fuzz_patterns(), *design);
        return 0;
    }
    if (work < 31) {
        cShipPatternTable table;
        if (table.read_cache(std::string(reinterpret_cast<const char*>(data + 1), size - 1)) &&
            table.cache_bytes() != std::string(reinterpret_cast<const char*>(data + 1), size - 1))
            __builtin_trap();
        return 0;
    }
    const tInsigniaSeed seed = fuzz_values(data, size, at);
    cColorPalette palette;
    palette.colors[0] = 0xff5ab4e6;
    palette.colors[1] = 0xffa02810;
    // As the insignia target: the shapes' quarter with the centre, at a quarter of the cost.
    cInsigniaCanvas canvas(32);
    canvas.draw_insignia(seed, palette);
    return 0;
}
