// make_tilewalk_tiles: draws the sample's tile sheet, tiles.png: five 32 x 32 cells in a row,
// 0 clear (drawn over nothing), 1 grass, 2 stone, 3 water, 4 sand; the hero's sheet, hero_sheet.png, four
// red cells (one per angle); and rock.png, one brown cell. Each cell is a flat colour with a
// darker edge two pixels wide, so that every cell's middle shows its colour exactly.
//
//   make_tilewalk_tiles [FOLDER]
#include "rgba_png.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct cTileRgba {
    std::uint8_t r, g, b, a;
};

constexpr int tile_side = 32;

// A row of cells, one flat colour each.
bool write_cells(const std::string& path, const std::vector<cTileRgba>& flat) {
    const int cells = int(flat.size());
    std::vector<cTileRgba> pixels(static_cast<std::size_t>(cells * tile_side * tile_side));
    for (int tile = 0; tile < cells; ++tile)
        for (int y = 0; y < tile_side; ++y)
            for (int x = 0; x < tile_side; ++x) {
                const bool edge = x < 2 || y < 2 || x >= tile_side - 2 || y >= tile_side - 2;
                cTileRgba c = flat[std::size_t(tile)];
                if (edge && c.a != 0)
                    c = {std::uint8_t(c.r * 3 / 4), std::uint8_t(c.g * 3 / 4), std::uint8_t(c.b * 3 / 4), 255};
                pixels[static_cast<std::size_t>(y * cells * tile_side + tile * tile_side + x)] = c;
            }
    return write_rgba_png(path, cells * tile_side, tile_side, pixels.data(), "make_tilewalk_tiles");
}

}  // namespace

int main(int count, char** arguments) {
    const std::string folder = count > 1 ? arguments[1] : ".";
    const cTileRgba hero{220, 40, 40, 255};
    const bool written =
        write_cells(folder + "/tiles.png", {{0, 0, 0, 0}, {60, 170, 60, 255}, {150, 150, 150, 255}, {50, 90, 210, 255},
                                         {220, 190, 110, 255}}) &&
        write_cells(folder + "/hero_sheet.png", {hero, hero, hero, hero}) &&
        write_cells(folder + "/rock.png", {{120, 80, 40, 255}});
    return written ? 0 : 1;
}
