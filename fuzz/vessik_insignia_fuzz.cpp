// Fuzzes the insignia canvas without a graphics service. The first byte picks the work: even
// draws the insignia of the next 32 bytes (16 values, negatives included) in a palette of the
// next 8; odd runs one shape operation with raw parameters on a canvas of 1 to 16 sectors and
// lays its grid with a raw placement, or lays a raw grid of its own size. Degenerate parameters
// may draw anything, but nothing may crash or read or write outside the canvas and its grids.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "color_palettes.h"
#include "insignia/insignia_canvas.h"

using namespace Ivra;
using namespace Ivra::Vessik;

namespace {

// Reads values from the input, zeros once it runs out.
class cInsigniaFuzzInput {
public:
    cInsigniaFuzzInput(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    template <typename T>
    T take() {
        T value{};
        std::uint8_t bytes[sizeof(T)] = {};
        for (std::uint8_t& byte : bytes) byte = _at < _size ? _data[_at++] : 0;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // A small real: a 16-bit value in 1/256ths, so shapes stay near the canvas.
    float real() { return static_cast<float>(take<std::int16_t>()) / 256; }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _at = 0;
};

void fuzz_shape(cInsigniaCanvas& canvas, tPatternGrid& grid, cInsigniaFuzzInput& in) {
    const bool erase = in.take<std::uint8_t>() & 1;
    const auto small = [&] { return in.take<std::int16_t>(); };
    switch (in.take<std::uint8_t>() % 7) {
    case 0:
        canvas.fill_ring_arc(erase, grid, in.take<std::int32_t>(), in.take<std::int32_t>(), small(), small());
        break;
    case 1:
        canvas.fill_petals(erase, grid, in.real(), in.take<std::uint32_t>(), small(), small(), small(), erase);
        break;
    case 2:
        canvas.fill_spokes({erase, &grid, in.real(), small(), small(), small(), in.take<std::uint32_t>(),
                            in.take<std::uint32_t>(), small(), in.real(), (in.take<std::uint8_t>() & 1) != 0,
                            (in.take<std::uint8_t>() & 1) != 0, (in.take<std::uint8_t>() & 1) != 0});
        break;
    case 3:
        canvas.fill_star(erase, grid, in.real(), in.real(), in.real(), small(), small(), small());
        break;
    case 4:
        canvas.fill_polygon_edges(in.take<std::int32_t>(), grid, in.real(), in.real(), small());
        break;
    case 5:
        canvas.fill_polygon_regions(in.take<std::int32_t>(), grid, in.real(), small(), small());
        break;
    default:
        canvas.fill_bar({erase, &grid, {in.real(), in.real()}, {in.real(), in.real()}, in.real()});
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    if (size == 0) return 0;
    cInsigniaFuzzInput in(data + 1, size - 1);
    // A 32-pixel canvas: its 128-cell grid holds the shapes' top-left quarter, centre included,
    // at a quarter of the cells (and of the time) of the module's 64.
    cInsigniaCanvas canvas(32);
    if (data[0] % 2 == 0) {
        tInsigniaSeed seed{};
        for (std::int16_t& value : seed) value = in.take<std::int16_t>();
        cColorPalette palette;
        palette.colors[0] = in.take<std::uint32_t>();
        palette.colors[1] = in.take<std::uint32_t>();
        canvas.draw_insignia(seed, palette);
        return 0;
    }
    const cColor colour(in.real(), in.real(), in.real(), in.real());
    if (data[0] % 4 == 1) {
        canvas.set_symmetry(static_cast<std::int16_t>(in.take<std::uint8_t>() % 16 + 1));
        tPatternGrid grid = canvas.new_pattern_grid();
        fuzz_shape(canvas, grid, in);
        canvas.draw_canvas_pattern(grid, colour, {in.real(), in.real()}, in.real(), in.real(), in.real(), in.real(),
                                   in.real(), in.real(), in.real() * 64);
        return 0;
    }
    // A grid of its own side (the ship sprites' form), possibly too small for the side asked.
    const int n = in.take<std::uint8_t>() * 2;
    tPatternGrid grid(in.take<std::uint8_t>() % 2 ? static_cast<std::size_t>(n) * n / 8 : 7, 0);
    for (std::uint8_t& byte : grid) byte = in.take<std::uint8_t>();
    canvas.draw_pattern(grid, n, colour, {in.real(), in.real()}, in.real(), in.real(), in.real(), in.real(),
                        in.real(), in.real(), in.real() * 64);
    canvas.draw_canvas_quad(grid, colour, {in.real(), in.real()}, {in.real(), in.real()}, {in.real(), in.real()},
                            {in.real(), in.real()});
    return 0;
}
