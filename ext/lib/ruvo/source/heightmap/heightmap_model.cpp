// crHeightMapModel: construction, cell access and the operations over the whole map.
#include "heightmap/heightmap_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include <glog/logging.h>

#include "classes/bitmap.h"
#include "grid/grid_cell.h"
#include "heightmap/heightmap_random.h"
#include "mesh/mesh.h"
#include "util/numeric.h"

namespace Ivra::Ruvo {

namespace {

constexpr std::uint32_t kHeightMapWhite = 0xffffffffu;
// Written as a long long because 2^31 does not fit a signed 32-bit int.
constexpr long long kHeightMapMaxCells = 1LL << 31;

// The finite test is there for infinity, which would pass the comparison; NaN fails both.
bool heightmap_positive(float value) { return std::isfinite(value) && value > 0.0f; }

}  // namespace

float heightmap_random(float low, float high) {
    // Generators run on loader threads; the shared engine belongs to one thread.
    thread_local std::mt19937 engine{std::random_device{}()};
    // uniform_real_distribution requires low <= high, so the bounds may be passed in either order.
    // The result can equal low but is normally below high.
    if (high < low) std::swap(low, high);
    return std::uniform_real_distribution<float>(low, high)(engine);
}

crHeightMapModel::crHeightMapModel(cApplication* application, std::int32_t owner_tag,
                                   const cVector2D<long long>& size, float spacing, float uv_repeat,
                                   bool generate_meshes)
    : crObject(application, owner_tag), _GenerateMeshes(generate_meshes) {
    _allocate_cells(size, spacing, uv_repeat);
}

crHeightMapModel::crHeightMapModel(cApplication* application, std::int32_t owner_tag, const cBitmap& heights,
                                   const cBitmap* colors, float spacing, float height_scale, float uv_repeat,
                                   bool generate_meshes)
    : crObject(application, owner_tag), _GenerateMeshes(generate_meshes) {
    // Must come first: it sets _size, which _index relies on, and sizes the arrays written below.
    _allocate_cells({heights.get_width(), heights.get_height()}, spacing, uv_repeat);
    const bool usable =
        colors && colors->get_width() == heights.get_width() && colors->get_height() == heights.get_height();
    if (colors && !usable)
        LOG(WARNING) << "WARNING: " << "Color bitmap has different dimensions from Heightbitmap; disregarding";
    for (long long z = 0; z < _size.y; ++z)
        for (long long x = 0; x < _size.x; ++x) {
            const std::size_t i = _index(x, z);
            // Written straight into the array without _heights_changed, since a new model already
            // starts with dirty meshes and no valid range.
            _heights[i] = heights.get_pixel(x, z).get_intensity() * height_scale;
            if (usable) _colors[i] = colors->get_pixel(x, z).to_rgba32();
        }
}

crHeightMapModel::~crHeightMapModel() = default;

// The checks run before any member is changed. The cell limit is tested by division so that the
// product cannot overflow: for a depth of 32768 the width may be up to 65536. The depth is known
// to be at least 2 by then, so the division is never by zero.
void crHeightMapModel::_allocate_cells(const cVector2D<long long>& size, float spacing, float uv_repeat) {
    // Smaller maps divide by zero in the tilt, the Bezier surface and the fault lines.
    if (size.x < 2 || size.y < 2 || size.x > kHeightMapMaxCells / size.y)
        throw std::invalid_argument("height map needs 2 x 2 to 2^31 cells");
    if (!heightmap_positive(spacing) || !heightmap_positive(uv_repeat))
        throw std::invalid_argument("height map spacing and texture repeat must be finite and positive");
    _size = size;
    _cell_spacing = spacing;
    _uv_repeat = uv_repeat;
    const auto cells = static_cast<std::size_t>(size.x * size.y);
    _heights.assign(cells, 0.0f);
    _scratch.assign(cells, 0.0f);
    _colors.assign(cells, kHeightMapWhite);
    // 15 is 0xf, the lowest nibble: layer 0 starts at full weight and the other seven at 0.
    _layer_weights.assign(cells, FULL_WEIGHT);
    if (!_GenerateMeshes) return;
    // One quad fewer than cells along each axis, as a quad spans two neighbouring cells. The cell
    // limit keeps the count within 32 bits.
    const auto quads = static_cast<unsigned>((size.x - 1) * (size.y - 1));
    for (auto& mesh : _meshes) {
        mesh = std::make_shared<crMesh>();
        // rebuild_meshes writes quads * 4 vertices through raw pointers and never grows a buffer,
        // so this size must stay in step with its loop.
        mesh->reserve(quads, 4, true, true, true, true);
    }
}

std::shared_ptr<crMesh> crHeightMapModel::get_mesh(int layer) const {
    return layer >= 0 && layer < LAYER_COUNT ? _meshes[static_cast<std::size_t>(layer)] : nullptr;
}

float crHeightMapModel::get_height(long long x, long long z) const {
    return _on_map(x, z) ? _heights[_index(x, z)] : 0.0f;
}

void crHeightMapModel::set_height(long long x, long long z, float height) {
    if (!_on_map(x, z)) return;
    _heights[_index(x, z)] = height;
    // Only flags are set here, so many writes in a row cost one mesh rebuild and one range scan
    // later.
    _heights_changed();
}

cColor crHeightMapModel::get_color(long long x, long long z) const {
    return cColor(_on_map(x, z) ? _colors[_index(x, z)] : 0u);
}

void crHeightMapModel::set_layer_weight(std::uint32_t x, std::uint32_t z, int layer, int value) {
    // The coordinates are unsigned, so a caller's -1 arrives as 4294967295 and is rejected as off
    // the map.
    if (!_on_map(x, z) || layer < 0 || layer >= LAYER_COUNT) return;
    const unsigned shift = static_cast<unsigned>(layer) * 4;
    const auto nibble = static_cast<std::uint32_t>(std::clamp(value, 0, FULL_WEIGHT));
    std::uint32_t& weights = _layer_weights[_index(x, z)];
    // Clears the layer's nibble, then sets it. Layer 2 with value 9 shifts by 8, so 0x0000000f
    // becomes 0x0000090f and layer 0 is kept.
    weights = (weights & ~(0xfu << shift)) | (nibble << shift);
    // Weights do not affect the heights, so the cached range stays valid.
    _meshes_dirty = true;
}

int crHeightMapModel::get_layer_weight(std::uint32_t x, std::uint32_t z, int layer) const {
    if (!_on_map(x, z) || layer < 0 || layer >= LAYER_COUNT) return 0;
    return static_cast<int>((_layer_weights[_index(x, z)] >> (static_cast<unsigned>(layer) * 4)) & 0xfu);
}

// Recomputes the range only after a height change. It writes mutable members from a const method,
// so a call that looks like a plain read can modify the model.
void crHeightMapModel::_refresh_range() const {
    if (_range_valid) return;
    // The iterators can be dereferenced because a map has at least 2 x 2 cells.
    const auto [low, high] = std::minmax_element(_heights.begin(), _heights.end());
    _min_height = *low;
    _max_height = *high;
    _range_valid = true;
}

float crHeightMapModel::get_min_height() const {
    _refresh_range();
    return _min_height;
}

float crHeightMapModel::get_max_height() const {
    _refresh_range();
    return _max_height;
}

void crHeightMapModel::fill_height(float height) {
    std::fill(_heights.begin(), _heights.end(), height);
    _heights_changed();
}

void crHeightMapModel::add_height(float amount) {
    for (float& h : _heights)
        h += amount;
    _heights_changed();
}

// Each cell gets its own draw, so neighbours are independent and the result is rough until
// smoothed.
void crHeightMapModel::add_noise() {
    for (float& h : _heights)
        h += heightmap_random(-1.0f, 1.0f);
    _heights_changed();
}

int crHeightMapModel::add_fault_lines(float amplitude, int count, int mode) {
    // glibc's rand is thread-safe, and these lines keep its sequence.
    const float d = static_cast<float>((std::rand() % 2) * 2 - 1) * amplitude / 2;
    const long long width = _size.x, depth = _size.y;
    // A 16-bit counter would wrap below 32,768 lines and never stop.
    for (int i = 0; i < count; ++i) {
        const float s = std::rand() % 2 != 0 ? -1.0f : 1.0f;
        int m = mode;
        // Chosen afresh for each line; a mode other than 1 or 2 behaves as 0.
        if (mode == 2) m = std::rand() % 2 == 0 ? 1 : 0;
        const bool across_z = m == 1;
        const long long length = across_z ? width : depth;
        // The line's positions on two opposite edges of the map: a at the near edge, b at the far
        // one.
        const long long a = std::rand() % length, b = std::rand() % length;
        for (long long x = 0; x < width; ++x)
            for (long long z = 0; z < depth; ++z) {
                // Integer interpolation from a to b, multiplied before dividing to keep precision.
                // With a = 2, b = 6 and a depth of 5, row z = 3 gives 2 + 4 * 3 / 4 = 5, so cells
                // with x below 5 are on the first side. The divisors are at least 1 because no
                // axis is shorter than 2.
                const bool first = across_z ? x < a + (b - a) * z / (depth - 1) : z < a + (b - a) * x / (width - 1);
                _heights[_index(x, z)] += first ? d * s : -(d * s);
            }
    }
    _heights_changed();
    return std::max(count, 0);
}

void crHeightMapModel::add_tilt(const std::array<float, 2>& e0, const std::array<float, 2>& e1) {
    for (long long z = 0; z < _size.y; ++z) {
        const float tz = static_cast<float>(z) / static_cast<float>(_size.y);
        for (long long x = 0; x < _size.x; ++x) {
            const float tx = static_cast<float>(x) / static_cast<float>(_size.x);
            // Interpolates along x on both edges first, then between the two results along z. With
            // e0 = {0, 8} and tx = 0.25, a0 is 2. The tilt is added to the existing heights.
            const float a0 = e0[1] * tx + (1 - tx) * e0[0];
            const float a1 = e1[1] * tx + (1 - tx) * e1[0];
            _heights[_index(x, z)] += a1 * tz + (1 - tz) * a0;
        }
    }
    _heights_changed();
}

namespace {

// Cubic Bezier in one dimension. The four weights sum to 1: at t = 0.5 they are 1/8, 3/8, 3/8 and
// 1/8, while t = 0 gives c[0] and t = 1 gives c[3].
float heightmap_bezier(float t, const float* c) {
    const float u = 1 - t;
    return cube(u) * c[0] + 3 * t * square(u) * c[1] + 3 * square(t) * u * c[2] + cube(t) * c[3];
}

}  // namespace

void crHeightMapModel::add_bezier_surface(const float control[4][4]) {
    for (long long z = 0; z < _size.y; ++z) {
        const float u = static_cast<float>(z) / static_cast<float>(_size.y - 1);
        for (long long x = 0; x < _size.x; ++x) {
            const float s = static_cast<float>(x) / static_cast<float>(_size.x - 1);
            // Each control row is a curve along x; the four results become the control values of a
            // curve along z. Since s and u reach exactly 0 and 1, the corner cells gain exactly
            // the corner control values.
            const float rows[4] = {heightmap_bezier(s, control[0]), heightmap_bezier(s, control[1]),
                                   heightmap_bezier(s, control[2]), heightmap_bezier(s, control[3])};
            _heights[_index(x, z)] += heightmap_bezier(u, rows);
        }
    }
    _heights_changed();
}

cVector3D<double> crHeightMapModel::to_local(const cVector3D<double>& world) const {
    // Translation first, then the inverse rotation; _to_world undoes them in the opposite order,
    // so the two must change together.
    cVector3D<double> local = world - position;
    local.rotate_backwards(orientation);
    return local;
}

cVector3D<double> crHeightMapModel::to_local_direction(const cVector3D<double>& world) const {
    // A direction has no place, so the position is not subtracted.
    cVector3D<double> local = world;
    local.rotate_backwards(orientation);
    return local;
}

cRay crHeightMapModel::to_local_ray(const cRay& world) const {
    // Moving and rotating keep lengths, so the ray's length carries over unchanged.
    return cRay(to_local(world.get_origin()), to_local_direction(world.get_direction()), world.get_length());
}

cVector3D<double> crHeightMapModel::_to_world(const cVector3D<double>& local) const {
    cVector3D<double> world = local;
    world.rotate(orientation);
    return world + position;
}

void crHeightMapModel::get_cell_at(const cVector3D<double>& world, cVector2D<long long>& cell,
                                   cVector2D<double>& fraction) const {
    const cVector3D<double> local = to_local(world);
    // NaN compares false and becomes 0 here too.
    const double fx = local.x / _cell_spacing > 0 ? local.x / _cell_spacing : 0.0;
    const double fz = local.z / _cell_spacing > 0 ? local.z / _cell_spacing : 0.0;
    // There is no upper limit from the map size: a point past the far edge gives a cell that is
    // off the map, which callers must check before indexing.
    cell = {saturate_to_cell(fx), saturate_to_cell(fz)};
    fraction = {fx - static_cast<double>(cell.x), fz - static_cast<double>(cell.y)};
}

}  // namespace Ivra::Ruvo
