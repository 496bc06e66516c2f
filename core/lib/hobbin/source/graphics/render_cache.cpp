// The render cache: allocation that keeps fitting arrays, per-vertex and indexed filling, tangents.
#include "graphics/render_cache.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <type_traits>

namespace Ivra {

// The plug-in reads the record as the bare arrays struct.
static_assert(std::is_standard_layout_v<cGraphicsRenderCache::Buffers> &&
              sizeof(cGraphicsRenderCache::Buffers) == sizeof(cGraphicsRenderCacheArrays));

namespace {

// The trailing parentheses zero the floats, so vertices nobody has written read as 0. A null
// result is how the rest of the cache recognises an array that was not asked for.
float* new_array(bool wanted, size_t floats) { return wanted ? new float[floats]() : nullptr; }

// Without a table the vertex number is its own index, which lets one loop serve indexed and
// per-vertex input.
size_t at(const uint32_t* table, int i) { return table ? table[i] : static_cast<size_t>(i); }

void copy_floats(const float* from, float* to, size_t floats) {
    // An array missing on either side is skipped without an error; a target array with no source
    // keeps its zeros.
    if (from && to) std::copy(from, from + floats, to);
}

// The source's vertices in use, capped at the target's capacity; optional arrays where both have them.
void copy_arrays(const cGraphicsRenderCache::Buffers* source, cGraphicsRenderCache::Buffers* target,
                 int target_capacity) {
    if (!target) throw std::runtime_error("render cache copy target is null");
    // Multiplied as long long so the product cannot overflow int. With 6 vertices in use and room
    // for 4, only the first 4 are copied.
    const long long used = static_cast<long long>(source->primitive_count) * source->vertices_per_primitive;
    const size_t n = static_cast<size_t>(std::clamp<long long>(used, 0, target_capacity));
    copy_floats(source->positions, target->positions, 3 * n);
    copy_floats(source->normals, target->normals, 3 * n);
    copy_floats(source->uvs, target->uvs, 2 * n);
    copy_floats(source->colours, target->colours, 4 * n);
    copy_floats(source->tangents, target->tangents, 3 * n);
}

}  // namespace

// Allocates the arrays but leaves both counts at 0; allocate() sets them afterwards. The base
// starts with every pointer null, so the clean-up below can run after a failure at any of the
// allocations.
cGraphicsRenderCache::Buffers::Buffers(int vertices, bool with_uvs, bool with_normals, bool with_tangents,
                                       bool with_colours)
    : cGraphicsRenderCacheArrays{nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0} {
    const size_t n = static_cast<size_t>(vertices);
    try {
        positions = new_array(true, 3 * n);
        normals = new_array(with_normals, 3 * n);
        tangents = new_array(with_tangents, 3 * n);
        uvs = new_array(with_uvs, 2 * n);
        colours = new_array(with_colours, 4 * n);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the arrays made so far have
        // to be freed here.
        _free();
        throw;
    }
}

cGraphicsRenderCache::Buffers::~Buffers() { _free(); }

void cGraphicsRenderCache::Buffers::_free() {
    delete[] positions;
    delete[] normals;
    delete[] tangents;
    delete[] uvs;
    delete[] colours;
    positions = normals = tangents = uvs = colours = nullptr;
}

// The member initialisers have already set a null record and capacity 0, so the release inside the
// assignment has nothing to delete.
cGraphicsRenderCache::cGraphicsRenderCache(const cGraphicsRenderCache& other) { *this = other; }

cGraphicsRenderCache::cGraphicsRenderCache(int primitives, int vertices_per_primitive, bool uvs, bool normals,
                                           bool tangents, bool colours) {
    // The counts turn unsigned here: a negative one becomes huge, and unless the other count is 0,
    // allocate() throws std::length_error.
    allocate(primitives, vertices_per_primitive, uvs, normals, tangents, colours);
}

cGraphicsRenderCache::cGraphicsRenderCache(const tVec3* positions, const tVec2* uvs, const tVec3* normals,
                                           const cColor* colours, int primitives, int vertices_per_primitive,
                                           bool deduce) {
    // The arrays given decide which arrays exist. With a zero count nothing is allocated and
    // fill() then throws. Asking for tangents without giving uvs allocates them but leaves them
    // zero.
    allocate(primitives, vertices_per_primitive, uvs != nullptr, normals != nullptr, deduce, colours != nullptr);
    fill(positions, uvs, normals, colours, deduce);
}

cGraphicsRenderCache::cGraphicsRenderCache(const tVec3* positions, const tVec2* uvs, const tVec3* normals,
                                           const cColor* colours, const uint32_t* position_index,
                                           const uint32_t* uv_index, const uint32_t* normal_index,
                                           const uint32_t* colour_index, int primitives,
                                           int vertices_per_primitive, bool deduce) {
    allocate(primitives, vertices_per_primitive, uvs != nullptr, normals != nullptr, deduce, colours != nullptr);
    modify(positions, uvs, normals, colours, position_index, uv_index, normal_index, colour_index, deduce);
}

cGraphicsRenderCache::~cGraphicsRenderCache() { _release(); }

// Back to the default-constructed state, so the cache can be allocated again afterwards.
void cGraphicsRenderCache::_release() {
    delete _arrays;
    _arrays = nullptr;
    _capacity = 0;
}

// A source without arrays leaves this cache without arrays too.
cGraphicsRenderCache& cGraphicsRenderCache::operator=(const cGraphicsRenderCache& other) {
    // Needed because the release that follows would delete the very arrays to be copied.
    if (this == &other) return *this;
    _release();
    const Buffers* source = other._arrays;
    if (!source) return *this;
    // Sized by the source's counts, not its capacity: a source with room for 100 vertices and 30
    // in use gives a copy with room for 30. The old arrays are already gone, so a failed
    // allocation leaves this cache empty.
    allocate(source->primitive_count, source->vertices_per_primitive, source->uvs != nullptr,
             source->normals != nullptr, source->tangents != nullptr, source->colours != nullptr);
    // A source can hold arrays while its counts are 0; allocate() then creates nothing and there
    // is no target to copy to.
    if (_arrays) copy_arrays(source, _arrays, _capacity);
    return *this;
}

// Makes room for the vertices and sets the counts, replacing the arrays only when they are too
// small or the set of optional arrays differs. Values already stored survive in both cases.
void cGraphicsRenderCache::allocate(unsigned primitives, unsigned vertices_per_primitive, bool uvs, bool normals,
                                    bool tangents, bool colours) {
    // A zero count allocates nothing but does not free either: existing arrays keep their capacity
    // and only the counts change.
    if (primitives != 0 && vertices_per_primitive != 0) {
        // Colours take 4 floats a vertex: the largest array must still be indexable by int offsets.
        const unsigned long long n = static_cast<unsigned long long>(primitives) * vertices_per_primitive;
        if (n > INT_MAX / 4) throw std::length_error("render cache too large");
        // The set must match exactly, so an array that is no longer wanted also forces new arrays,
        // even when the capacity would do.
        const bool same_set = _arrays && (_arrays->uvs != nullptr) == uvs && (_arrays->normals != nullptr) == normals &&
                              (_arrays->tangents != nullptr) == tangents && (_arrays->colours != nullptr) == colours;
        if (!same_set || static_cast<unsigned long long>(_capacity) < n) {
            // Built before the old record is deleted, so if memory runs out the cache still holds
            // its old arrays and counts.
            auto* fresh = new Buffers(static_cast<int>(n), uvs, normals, tangents, colours);
            // The old counts must still be in place here, as they say how much to copy. Growing
            // from 4 to 5 triangles copies 12 vertices and leaves the last 3 zero. Vertices keep
            // their flat order even when the corners per primitive change.
            if (_arrays) copy_arrays(_arrays, fresh, static_cast<int>(n));
            delete _arrays;
            _arrays = fresh;
            _capacity = static_cast<int>(n);
        }
    }
    if (_arrays) {
        _arrays->primitive_count = static_cast<int>(primitives);
        _arrays->vertices_per_primitive = static_cast<int>(vertices_per_primitive);
    }
}

// Runs before the first write, so refused input leaves the cache untouched. Null inputs pass,
// which allows updating just some of the arrays.
void cGraphicsRenderCache::_check_fill(const tVec2* uvs, const tVec3* normals, const cColor* colours) const {
    if (!_arrays || !_arrays->positions) throw std::runtime_error("Cannot modify without vertex memory");
    if (normals && !_arrays->normals) throw std::runtime_error("Cannot modify norms without normal memory");
    if (uvs && !_arrays->uvs) throw std::runtime_error("Cannot modify uvs without uv memory");
    if (colours && !_arrays->colours) throw std::runtime_error("Cannot modify colors without color memory");
}

void cGraphicsRenderCache::fill(const tVec3* positions, const tVec2* uvs, const tVec3* normals,
                                const cColor* colours, bool deduce) {
    _check_fill(uvs, normals, colours);
    // Each array given must hold at least this many elements, since no length is passed; an array
    // not given leaves the stored values as they are.
    const int count = get_vertex_count();
    for (int i = 0; i < count; ++i) {
        if (positions) write_vertex(i, positions[i]);
        if (normals) write_normal(i, normals[i]);
        if (uvs) write_uv(i, uvs[i]);
        if (colours) write_color(i, colours[i]);
    }
    // Needs positions and uvs in this same call, even if the cache already holds both. Without
    // tangent memory the step is skipped quietly, unlike in modify().
    if (deduce && positions && uvs && _arrays->tangents) deduce_tangents();
}

// Corner c of primitive p takes element table[p * b + c] of each array, whatever the corner count;
// an array given without its table is taken per vertex.
void cGraphicsRenderCache::modify(const tVec3* positions, const tVec2* uvs, const tVec3* normals,
                                  const cColor* colours, const uint32_t* position_index, const uint32_t* uv_index,
                                  const uint32_t* normal_index, const uint32_t* colour_index, bool deduce) {
    _check_fill(uvs, normals, colours);
    const int count = get_vertex_count();
    for (int i = 0; i < count; ++i) {
        // Table entries index the caller's arrays, whose lengths are unknown here; only the target
        // vertex is range-checked.
        if (positions) write_vertex(i, positions[at(position_index, i)]);
        if (normals) write_normal(i, normals[at(normal_index, i)]);
        if (uvs) write_uv(i, uvs[at(uv_index, i)]);
        if (colours) write_color(i, colours[at(colour_index, i)]);
    }
    // If the cache has no tangent array, this call throws after the vertices have already been
    // written.
    if (deduce && positions && uvs) deduce_tangents();
}

// Finds, for each primitive, the direction in space along which u grows, by solving the two
// triangle edges against their uv differences.
void cGraphicsRenderCache::deduce_tangents() {
    if (!_arrays || !_arrays->positions) throw std::runtime_error("Cannot deduce tangents without verteces");
    if (!_arrays->uvs) throw std::runtime_error("Cannot deduce tangents without uvs");
    if (!_arrays->tangents) throw std::runtime_error("Cannot autocalc tangents without tangent memory allocated");
    const int b = _arrays->vertices_per_primitive;
    if (b < 3) return;
    for (int p = 0; p < _arrays->primitive_count; ++p) {
        const tVec3 e1 = read_vertex(p, 1) - read_vertex(p, 0);
        const tVec3 e2 = read_vertex(p, 2) - read_vertex(p, 0);
        const tVec2 t0 = read_uv(p, 0);
        const double du1 = read_uv(p, 1).x - t0.x, dv1 = read_uv(p, 1).y - t0.y;
        const double du2 = read_uv(p, 2).x - t0.x, dv2 = read_uv(p, 2).y - t0.y;
        // The determinant of the uv differences, twice the signed uv area of the triangle. Near 0
        // the uvs span no area and the system has no usable solution.
        const double d = du1 * dv2 - du2 * dv1;
        tVec3 tangent(1, 0, 0);
        // The limit is absolute, so very small uv triangles also keep the (1, 0, 0) default: uv
        // steps of 0.005 along each axis give 0.000025.
        if (std::fabs(d) >= 0.0001) {
            const double r = 1 / d;
            // Edges (0, 2, 0) and (-2, 0, 0) with uv steps (1, 0) and (0, 1) give a determinant of
            // 1 and (0, 2, 0), normalised to (0, 1, 0).
            tangent = tVec3((dv2 * e1.x - dv1 * e2.x) * r, (dv2 * e1.y - dv1 * e2.y) * r,
                            (dv2 * e1.z - dv1 * e2.z) * r)
                          .normalized();
        }
        // All corners get the same tangent, including a fourth or later corner that took no part
        // in the calculation.
        for (int c = 0; c < b; ++c) write_tangent(p, c, tangent);
    }
}

size_t cGraphicsRenderCache::_offset(const float* array, int p, int c, int components, const char* missing) const {
    if (!_arrays) throw std::runtime_error("No data loaded on render cache");
    if (!array) throw std::runtime_error(missing);
    // With 3 corners per primitive, p = 1 and c = 2 give vertex 5, float offset 15 for positions.
    // The corner is not held below the corner count, and the flat-index overloads depend on that:
    // they pass primitive 0 and any vertex as c.
    const long long index = static_cast<long long>(p) * _arrays->vertices_per_primitive + c;
    // The limit is the capacity, not the vertices in use, so spare vertices past the current count
    // can be read and written.
    if (index < 0 || index >= _capacity) throw std::out_of_range("render cache vertex index out of range");
    return static_cast<size_t>(index) * components;
}

cGraphicsRenderCache::tVec3 cGraphicsRenderCache::read_vertex(int p, int c) const {
    const float* a = get_positions();
    // The pointer may be null at this point; _offset throws before it is used, and the other
    // readers and the writers rely on the same order.
    const size_t o = _offset(a, p, c, 3, "Attempt to read a vertex on renderCache with no verteces");
    return {a[o], a[o + 1], a[o + 2]};
}

cGraphicsRenderCache::tVec3 cGraphicsRenderCache::read_normal(int p, int c) const {
    const float* a = get_normals();
    const size_t o = _offset(a, p, c, 3, "Attempt to read a normal on renderCache with no normals");
    return {a[o], a[o + 1], a[o + 2]};
}

cGraphicsRenderCache::tVec3 cGraphicsRenderCache::read_tangent(int p, int c) const {
    const float* a = get_tangents();
    const size_t o = _offset(a, p, c, 3, "Attempt to read a tangent on renderCache with no tangents");
    return {a[o], a[o + 1], a[o + 2]};
}

cGraphicsRenderCache::tVec2 cGraphicsRenderCache::read_uv(int p, int c) const {
    const float* a = get_uvs();
    const size_t o = _offset(a, p, c, 2, "Attempt to read a uv on renderCache with no uvs");
    return {a[o], a[o + 1]};
}

cColor cGraphicsRenderCache::read_color(int p, int c) const {
    const float* a = get_colors();
    const size_t o = _offset(a, p, c, 4, "Attempt to read a color on renderCache with no colors");
    return {a[o], a[o + 1], a[o + 2], a[o + 3]};
}

namespace {

// Narrows to float, so a double such as 0.1 does not read back exactly.
void store3(float* a, size_t o, const cVector3D<double>& v) {
    a[o] = static_cast<float>(v.x);
    a[o + 1] = static_cast<float>(v.y);
    a[o + 2] = static_cast<float>(v.z);
}

}  // namespace

void cGraphicsRenderCache::write_vertex(int p, int c, const tVec3& v) {
    float* a = get_positions();
    store3(a, _offset(a, p, c, 3, "Attempt to write a vertex on renderCache with no verteces"), v);
}

void cGraphicsRenderCache::write_normal(int p, int c, const tVec3& v) {
    float* a = get_normals();
    store3(a, _offset(a, p, c, 3, "Attempt to write a normal on renderCache with no normals"), v);
}

void cGraphicsRenderCache::write_tangent(int p, int c, const tVec3& v) {
    float* a = get_tangents();
    store3(a, _offset(a, p, c, 3, "Attempt to write a tangent on renderCache with no tangents"), v);
}

void cGraphicsRenderCache::write_uv(int p, int c, const tVec2& v) {
    float* a = get_uvs();
    const size_t o = _offset(a, p, c, 2, "Attempt to write a uv on renderCache with no uvs");
    a[o] = static_cast<float>(v.x);
    a[o + 1] = static_cast<float>(v.y);
}

void cGraphicsRenderCache::write_color(int p, int c, const cColor& colour) {
    float* a = get_colors();
    const size_t o = _offset(a, p, c, 4, "Attempt to write a color on renderCache with no colors");
    a[o] = colour.r;
    a[o + 1] = colour.g;
    a[o + 2] = colour.b;
    a[o + 3] = colour.a;
}

// Needs normal and uv memory as well as positions. The parts are written one after another, so a
// missing array throws with the earlier parts already stored.
void cGraphicsRenderCache::write(int p, int c, const tVec3& position, const tVec2& uv, const tVec3& normal) {
    write_vertex(p, c, position);
    write_normal(p, c, normal);
    write_uv(p, c, uv);
}

void cGraphicsRenderCache::write(int p, int c, const tVec3& position, const tVec2& uv, const tVec3& normal,
                                 const cColor& colour) {
    write(p, c, position, uv, normal);
    // Colour comes last: without colour memory this throws after the other three are written.
    write_color(p, c, colour);
}

}  // namespace Ivra
