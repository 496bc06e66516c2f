// cnStaticTiled's map format: the current form (kind 2, the window only), the form of kinds 0
// and 1 and the legacy form without a static part, read whole before the map changes.
#include <array>
#include <exception>
#include <fstream>
#include <istream>
#include <sstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "static/static_stream.h"
#include "static/static_tiled.h"
#include "util/binary_stream.h"
#include "util/files.h"

namespace Ivra::Nira {

namespace {

// Name, collidable, scale and default id.
constexpr long long tiled_max_side = 65536;

// load multiplies this by the layer count before reading, so it has to change together with the
// layer fields that save writes.
constexpr std::uint64_t tiled_layer_header_bytes = cnStaticTiledLayer::name_bytes + 1 + 4 + 2;

// Appends rows, so the layer must come in without any. The size is used unchecked here; load
// bounds it first.
void tiled_read_ids(std::istream& in, cnStaticTiledLayer& layer, const tCell& size) {
    for (long long y = 0; y < size.y; ++y) {
        auto& ids = layer.add_row(false).ids;
        ids.resize(std::size_t(size.x));
        for (auto& id : ids)
            id = read_static_field<std::uint16_t>(in, "a tile id");
    }
}

// A cell the layer lacks is written as 0, so the number of ids always matches the extent, which
// load relies on to find the next layer.
void tiled_write_ids(std::ostream& out, const cnStaticTiledLayer& layer, const tCell& offset, const tCell& extent) {
    for (long long y = offset.y; y < offset.y + extent.y; ++y)
        for (long long x = offset.x; x < offset.x + extent.x; ++x)
            write_binary(out, layer.contains(x, y) ? layer.at(x, y) : std::uint16_t(0));
}

}  // namespace

// The first word picks the form: 2 is the current one, 0 and 1 the older one, and anything larger
// is the legacy form, where it packs two numbers. A legacy word of 0x00030001 means spirit layer 1
// and 3 layers; with at least one layer it is 65536 or more and cannot be taken for a kind.
void cnStaticTiled::load(std::istream& in) {
    const auto start = in.tellg();
    const auto word = read_static_field<std::uint32_t>(in, "the map's first word");
    cGridPart grid;
    std::int16_t spirit = 0;
    std::uint16_t file_layers = 0;
    if (word <= kind_value) {
        // The grid and base readers start from the first word again, so the stream must be
        // seekable. Going back to start and not to 0 lets a map sit inside a longer stream.
        in.seekg(start);
        if (word == kind_value) {
            grid = read_grid(in);
        } else {
            grid.base = read_base(in);
        }
        spirit = std::int16_t(read_static_field<std::uint16_t>(in, "the spirit layer"));
        file_layers = read_static_field<std::uint16_t>(in, "the layer count");
    } else {
        spirit = std::int16_t(word & 0xFFFF);
        file_layers = std::uint16_t(word >> 16);
    }
    // The current form got its size from read_grid; both older forms store it here, after the
    // layer count.
    if (word != kind_value) {
        grid.size.x = read_static_field<long long>(in, "the map size");
        grid.size.y = read_static_field<long long>(in, "the map size");
    }
    // The cell limit is tested by division so that no product of unchecked sides is formed, and
    // n.x > 0 keeps that division from dividing by zero.
    const tCell& n = grid.size;
    // Each row is an object of its own: a side is bounded as well as the cells.
    if (n.x < 0 || n.y < 0 || n.x > tiled_max_side || n.y > tiled_max_side || (n.x > 0 && n.y > max_cells / n.x))
        throw std::runtime_error("Tile map: a map of " + std::to_string(n.x) + " x " + std::to_string(n.y) +
                                 " cells is outside the format");
    // Both sides are at most 65536 by now, so the product fits.
    const auto cells = std::uint64_t(n.x * n.y);
    // Tested before any row is allocated. Two layers of 10 x 10 need two headers plus 200 bytes of
    // ids each, and 200 more for the object layer, which has no header.
    if ((std::uint64_t(file_layers) * (tiled_layer_header_bytes + 2 * cells) + 2 * cells) > static_bytes_left(in))
        throw std::runtime_error("Tile map: " + std::to_string(file_layers) + " layers of " + std::to_string(n.x) +
                                 " x " + std::to_string(n.y) + " cells exceed the bytes left");

    // The map keeps its own layer count whatever the file says.
    std::vector<cnStaticTiledLayer> layers(static_cast<std::size_t>(_layerCount));
    for (std::uint16_t i = 0; i < file_layers; ++i) {
        // Layers beyond the map's count are still read, into this throwaway, because the object
        // layer follows them in the stream.
        cnStaticTiledLayer dropped;
        cnStaticTiledLayer& layer = i < _layerCount ? layers[i] : dropped;
        std::array<char, cnStaticTiledLayer::name_bytes> name{};
        in.read(name.data(), std::streamsize(name.size()));
        check_static_stream(in, "a layer name");
        layer.set_name_field(name);
        layer.set_collidable(read_static_field<std::uint8_t>(in, "a layer's collidable flag") != 0);
        layer.scale = read_static_field<float>(in, "a layer scale");
        layer.default_id = read_static_field<std::uint16_t>(in, "a layer's default id");
        tiled_read_ids(in, layer, n);
    }
    // Layers the file does not have take the first layer's collidable flag and scale, and hold
    // tile 0 throughout.
    for (std::size_t i = file_layers; i < layers.size(); ++i) {
        layers[i].set_collidable(layers[0].collidable());
        layers[i].scale = layers[0].scale;
        for (long long y = 0; y < n.y; ++y)
            layers[i].add_row(false).ids.assign(std::size_t(n.x), 0);
    }
    // The last read: an error up to here leaves the map untouched, since only locals have been
    // filled.
    cnStaticTiledLayer objects;
    tiled_read_ids(in, objects, n);

    if (word > kind_value)
        grid.base = {};
    commit_grid(std::move(grid));
    set_kind(kind_value);
    spirit_layer = spirit;
    _layers = std::move(layers);
    // The cached answers belong to the layers just replaced.
    _queries.forget();
    // Only the rows are exchanged, so the object layer keeps its own name, scale and default id.
    // They are cleared first because add_row appends.
    _objectLayer.clear_rows();
    for (std::size_t y = 0; y < objects.get_row_count(); ++y)
        _objectLayer.add_row(false).ids = std::move(objects.row(y).ids);
}

// The order and widths of these writes must match what load reads for kind 2.
void cnStaticTiled::save(std::ostream& out) const {
    _cnStaticGridlike::save(out);
    write_binary(out, spirit_layer);
    write_binary(out, std::uint16_t(_layers.size()));
    const tCell& o = get_window_offset();
    const tCell& e = get_window_extent();
    for (const auto& layer : _layers) {
        out.write(layer.get_name_field().data(), std::streamsize(cnStaticTiledLayer::name_bytes));
        write_binary(out, std::uint8_t(layer.collidable() ? 1 : 0));
        write_binary(out, layer.scale);
        write_binary(out, layer.default_id);
        tiled_write_ids(out, layer, o, e);
    }
    tiled_write_ids(out, _objectLayer, o, e);
}

}  // namespace Ivra::Nira

namespace Ivra::Nira {

void cnStaticTiled::load_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": the tile map cannot be read");
    try {
        load(in);
    } catch (const std::exception& e) {
        // Rethrown with the path in front, since load knows only the stream.
        throw std::runtime_error(path + ": " + e.what());
    }
}

// The map is built in memory first, so an exception while saving leaves the file on disk alone.
bool cnStaticTiled::save_file(const std::string& path) const {
    std::ostringstream out;
    save(out);
    return write_file_atomic(path, out.str());
}

}  // namespace Ivra::Nira
