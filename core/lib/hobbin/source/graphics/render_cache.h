// cGraphicsRenderCache: the CPU-side vertex store whose arrays record the graphics plug-in reads.
#pragma once

#include <cstdint>
#include <utility>

#include "abi/hobbin_abi.h"
#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {

class cGraphicsRenderCache {
public:
    // The arrays record the plug-in reads by address, owning its arrays.
    struct Buffers : cGraphicsRenderCacheArrays {
        Buffers(int vertices, bool uvs, bool normals, bool tangents, bool colours);
        Buffers(const Buffers&) = delete;
        Buffers& operator=(const Buffers&) = delete;
        ~Buffers();

    private:
        void _free();
    };

    using tVec3 = cVector3D<double>;
    using tVec2 = cVector2D<double>;

    cGraphicsRenderCache() = default;
    cGraphicsRenderCache(const cGraphicsRenderCache& other);
    cGraphicsRenderCache(int primitives, int vertices_per_primitive, bool uvs, bool normals, bool tangents,
                         bool colours);
    // Per-vertex arrays; a null array is not given. Tangents are allocated when `deduce` asks for them.
    cGraphicsRenderCache(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours,
                         int primitives, int vertices_per_primitive, bool deduce);
    // Indexed arrays: each index table holds one index per corner, primitive after primitive.
    cGraphicsRenderCache(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours,
                         const uint32_t* position_index, const uint32_t* uv_index, const uint32_t* normal_index,
                         const uint32_t* colour_index, int primitives, int vertices_per_primitive, bool deduce);
    virtual ~cGraphicsRenderCache();

    cGraphicsRenderCache& operator=(const cGraphicsRenderCache& other);
    // Exchanges the arrays without copying them.
    void swap_arrays(cGraphicsRenderCache& other) noexcept {
        std::swap(_capacity, other._capacity);
        std::swap(_arrays, other._arrays);
    }

    // Keeps arrays that are large enough and of the asked set; the counts always follow.
    void allocate(unsigned primitives, unsigned vertices_per_primitive, bool uvs, bool normals, bool tangents,
                  bool colours);
    void reserve(unsigned primitives, unsigned vertices_per_primitive, bool uvs, bool normals, bool tangents,
                 bool colours) {
        allocate(primitives, vertices_per_primitive, uvs, normals, tangents, colours);
    }

    void fill(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours, bool deduce);
    void modify(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours,
                const uint32_t* position_index, const uint32_t* uv_index, const uint32_t* normal_index,
                const uint32_t* colour_index, bool deduce);
    // One tangent per primitive from its first three corners; primitives of fewer corners are left alone.
    void deduce_tangents();

    int get_capacity() const { return _capacity; }
    int get_vertex_count() const { return get_primitive_count() * get_vertices_per_primitive(); }
    int get_primitive_count() const { return _arrays ? _arrays->primitive_count : 0; }
    int get_vertices_per_primitive() const { return _arrays ? _arrays->vertices_per_primitive : 0; }
    int get_polys() const { return get_primitive_count(); }
    int get_stride() const { return get_vertices_per_primitive(); }
    const Buffers* get_arrays() const { return _arrays; }

    float* get_positions() const { return _arrays ? _arrays->positions : nullptr; }
    float* get_normals() const { return _arrays ? _arrays->normals : nullptr; }
    float* get_tangents() const { return _arrays ? _arrays->tangents : nullptr; }
    float* get_uvs() const { return _arrays ? _arrays->uvs : nullptr; }
    float* get_colors() const { return _arrays ? _arrays->colours : nullptr; }

    tVec3 read_vertex(int p, int c) const;
    tVec3 read_normal(int p, int c) const;
    tVec3 read_tangent(int p, int c) const;
    tVec2 read_uv(int p, int c) const;
    cColor read_color(int p, int c) const;
    void write_vertex(int p, int c, const tVec3& v);
    void write_normal(int p, int c, const tVec3& v);
    void write_tangent(int p, int c, const tVec3& v);
    void write_uv(int p, int c, const tVec2& v);
    void write_color(int p, int c, const cColor& colour);
    void write(int p, int c, const tVec3& position, const tVec2& uv, const tVec3& normal);
    void write(int p, int c, const tVec3& position, const tVec2& uv, const tVec3& normal, const cColor& colour);

    // The same at flat vertex index i (primitive 0, corner i).
    tVec3 get_vertex(int i) const { return read_vertex(0, i); }
    tVec3 get_normal(int i) const { return read_normal(0, i); }
    tVec3 get_tangent(int i) const { return read_tangent(0, i); }
    tVec2 get_uv(int i) const { return read_uv(0, i); }
    cColor get_color(int i) const { return read_color(0, i); }
    void write_vertex(int i, const tVec3& v) { write_vertex(0, i, v); }
    void write_normal(int i, const tVec3& v) { write_normal(0, i, v); }
    void write_tangent(int i, const tVec3& v) { write_tangent(0, i, v); }
    void write_uv(int i, const tVec2& v) { write_uv(0, i, v); }
    void write_color(int i, const cColor& colour) { write_color(0, i, colour); }
    void write(int i, const tVec3& position, const tVec2& uv, const tVec3& normal) {
        write(0, i, position, uv, normal);
    }
    void write(int i, const tVec3& position, const tVec2& uv, const tVec3& normal, const cColor& colour) {
        write(0, i, position, uv, normal, colour);
    }

private:
    void _release();
    void _check_fill(const tVec2* uvs, const tVec3* normals, const cColor* colours) const;
    // The float offset of vertex (p, c) in an array of `components` floats a vertex; throws `missing`
    // when the array is absent and std::out_of_range past the capacity.
    size_t _offset(const float* array, int p, int c, int components, const char* missing) const;

    int _capacity = 0;
    Buffers* _arrays = nullptr;
};

}  // namespace Ivra
