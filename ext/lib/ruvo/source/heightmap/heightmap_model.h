// crHeightMapModel: height-map terrain, a grid of cells with a height, a colour and eight 4-bit
// material-layer weights; its whole-map operations, brushes, layer meshes, heights, collision
// and ray cast.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "classes/color.h"
#include "classes/ray.h"
#include "classes/vector.h"
#include "object/contact_collider.h"
#include "object/object.h"

namespace Ivra {
class cBitmap;
}

namespace Ivra::Ruvo {

class crMesh;

// Corner offsets of a mesh quad from its base cell, in vertex order.
inline constexpr long long HEIGHTMAP_CELL_CORNERS[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

class crHeightMapModel : public crObject, public crContactCollider {
public:
    using tPtr = std::shared_ptr<crHeightMapModel>;

    static constexpr int LAYER_COUNT = 8;
    static constexpr int FULL_WEIGHT = 15;
    static constexpr int MAX_SMOOTH_RADIUS = 8;

    // Sizes below 2 x 2 or above 2^31 cells, and a spacing or repeat not finite and positive,
    // throw std::invalid_argument.
    crHeightMapModel(cApplication* application, std::int32_t owner_tag, const cVector2D<long long>& size,
                     float spacing, float uv_repeat, bool generate_meshes);
    // The size is the height bitmap's; a colour bitmap of another size is logged and ignored.
    crHeightMapModel(cApplication* application, std::int32_t owner_tag, const cBitmap& heights,
                     const cBitmap* colors, float spacing, float height_scale, float uv_repeat, bool generate_meshes);
    ~crHeightMapModel() override;
    crHeightMapModel(const crHeightMapModel&) = delete;
    crHeightMapModel& operator=(const crHeightMapModel&) = delete;

    bool get_generate_meshes() const { return _GenerateMeshes; }
    bool get_meshes_dirty() const { return _meshes_dirty; }
    const cVector2D<long long>& get_size() const { return _size; }
    float get_cell_spacing() const { return _cell_spacing; }
    long long get_cell_count() const { return _size.x * _size.y; }
    // Null for a layer outside 0..7 or a model without meshes.
    std::shared_ptr<crMesh> get_mesh(int layer) const;

    // Cells outside the map read 0 and are not written.
    float get_height(long long x, long long z) const;
    void set_height(long long x, long long z, float height);
    cColor get_color(long long x, long long z) const;
    // A layer outside 0..7 reads 0 and is not written; values are clamped to 0..15.
    void set_layer_weight(std::uint32_t x, std::uint32_t z, int layer, int value);
    int get_layer_weight(std::uint32_t x, std::uint32_t z, int layer) const;

    float get_min_height() const;
    float get_max_height() const;
    void fill_height(float height);
    void add_height(float amount);
    // Draws from an engine of the calling thread, so generators may run on loader threads.
    void add_noise();
    // Returns the number of lines made (none for a count below 1); mode 0 lines across x, 1 across z,
    // 2 either at random.
    int add_fault_lines(float amplitude, int count, int mode);
    // Each edge a pair (value at x 0, value at the far x); e0 at z 0, e1 at the far z.
    void add_tilt(const std::array<float, 2>& e0, const std::array<float, 2>& e1);
    void add_bezier_surface(const float control[4][4]);

    cVector3D<double> to_local(const cVector3D<double>& world) const;
    cVector3D<double> to_local_direction(const cVector3D<double>& world) const;
    cRay to_local_ray(const cRay& world) const;
    // The cell under the point (saturating, never behind the origin) and the fraction within it.
    void get_cell_at(const cVector3D<double>& world, cVector2D<long long>& cell, cVector2D<double>& fraction) const;

    // Brushes (heightmap_brush.cpp): full effect inside the radius, weighed by the soft edge of
    // the fall-off beyond it; only cells on the map are visited.
    void raise(int cx, int cz, float amount, float radius, float falloff);
    void raise_random(int cx, int cz, float amount, float radius, float falloff);
    void smooth_brush(int cx, int cz, std::int16_t smooth_radius, float radius, float falloff);
    void paint_color(int cx, int cz, const cColor& color, float radius, float falloff);
    void paint_layer(int cx, int cz, std::int16_t layer, float value, float radius, float falloff);
    // Radii above 8 are logged; radii outside 1..8 change nothing.
    void smooth(std::int16_t radius);

    // Meshes, heights, collision and ray cast (heightmap_mesh.cpp, heightmap_query.cpp).
    void rebuild_meshes(bool flat);
    double get_height_interpolated(double x, double z) const;
    // A local height.
    double get_height_at(const cVector3D<double>& world) const;
    // In world orientation.
    cVector3D<double> get_normal_at(const cVector3D<double>& world) const;
    // How far the bottom of the other's sphere is below the terrain, at least 0.
    double get_penetration(const crObject::tPtr& other, const cVector3D<double>& offset) const;
    bool intersects(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    bool resolve_collision(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    // 4 when the other was lifted out of the terrain, else the children's response.
    std::uint8_t collide(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    cRaycastResult raycast(const cRay& ray) const override;

private:
    void _allocate_cells(const cVector2D<long long>& size, float spacing, float uv_repeat);
    std::size_t _index(long long x, long long z) const { return static_cast<std::size_t>(z * _size.x + x); }
    bool _on_map(long long x, long long z) const { return x >= 0 && z >= 0 && x < _size.x && z < _size.y; }
    using tSmoothKernel = std::array<float, (2 * MAX_SMOOTH_RADIUS + 1) * (2 * MAX_SMOOTH_RADIUS + 1)>;
    // Logs radii above 8; false for radii outside 1..8, else the scratch copy and kernel are ready.
    bool _prepare_smoothing(int radius, tSmoothKernel& kernel);
    float _smoothing_delta(long long x, long long z, int radius, const tSmoothKernel& kernel) const;
    // effect(cell index, inside, soft-edge weight) for every cell of the footprint on the map.
    template <typename tEffect>
    void _brush(int cx, int cz, float radius, float falloff, tEffect&& effect);
    cVector3D<double> _corner_normal(long long cx, long long cz) const;
    // The base cell of the bilinear quad holding the fractional position, and the fraction.
    long long _sample_axis(double at, long long cells, double& fraction) const;
    // h00, h10, h01, h11 of the quad with base cell (ix, iz).
    void _height_samples(long long ix, long long iz, double* h) const;
    cRaycastResult _raycast_walk(const cRay& world, const cRay& clipped) const;
    cRaycastResult _raycast_vertical(const cRay& world, const cRay& clipped) const;
    cVector3D<double> _to_world(const cVector3D<double>& local) const;

    // Marks the meshes dirty and the cached height range stale.
    void _heights_changed() {
        _meshes_dirty = true;
        _range_valid = false;
    }
    void _refresh_range() const;

    bool _meshes_dirty = true;
    bool _GenerateMeshes = false;
    cVector2D<long long> _size;
    float _cell_spacing = 1.0f;
    float _uv_repeat = 1.0f;
    std::vector<float> _heights;
    std::vector<float> _scratch;
    std::vector<std::uint32_t> _colors;
    std::vector<std::uint32_t> _layer_weights;
    std::array<std::shared_ptr<crMesh>, LAYER_COUNT> _meshes;
    // The range of the heights, kept so a ray cast walks no cell it does not cross.
    mutable bool _range_valid = false;
    mutable float _min_height = 0, _max_height = 0;
};

// The xz cells a ray in cell units crosses: its origin, a point on every x or z boundary, its end.
std::vector<cVector3D<double>> walk_ray_cells_xz(const cRay& ray);

}  // namespace Ivra::Ruvo
