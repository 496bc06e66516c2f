// The builders of the procedural primitives: each instance is one shape of fixed detail counts,
// its arrays turned into a render cache and, where the graphics service offers them, a vertex
// buffer. Shapes share one frame: unit size, Z the axis; shells are wound the other way.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/vector.h"
#include "graphics/render_cache.h"

namespace Ivra {
class cApiGraphics;
}

namespace Ivra::Ruvo {

// What every builder has: the service that built it, the cache and the buffer made from it.
// A shape of no triangles (a detail count of zero) stays empty: no cache memory, no buffer.
class crPrimitiveData {
public:
    using tVec3 = cVector3D<double>;
    using tVec2 = cVector2D<double>;

    explicit crPrimitiveData(cApiGraphics& graphics) : _graphics(&graphics) {}
    virtual ~crPrimitiveData();
    crPrimitiveData(const crPrimitiveData&) = delete;
    crPrimitiveData& operator=(const crPrimitiveData&) = delete;

    // The cache, immediately (the renderers use the buffer when there is one).
    void draw() const;
    // The buffer when there is one, else the cache.
    void draw_shape() const;

    const cGraphicsRenderCache& get_cache() const { return _cache; }
    std::int32_t get_vertex_buffer() const { return _vertex_buffer; }
    unsigned get_triangle_count() const { return _triangle_count; }

protected:
    // Fills the cache from the arrays through the index tables (uvs and normals share the
    // attribute table) and uploads it into the current buffer, or a new one.
    void _finish(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const std::uint32_t* position_index,
                 const std::uint32_t* attribute_index);

    cApiGraphics* _graphics;
    unsigned _triangle_count = 0;
    cGraphicsRenderCache _cache;
    std::int32_t _vertex_buffer = -1;
};

// The arrays of shapes whose one index table serves positions and attributes alike.
class crPrimitiveGrid : public crPrimitiveData {
public:
    using crPrimitiveData::crPrimitiveData;
    unsigned get_vertex_count() const { return static_cast<unsigned>(positions.size()); }

    std::vector<tVec3> positions;
    std::vector<tVec3> normals;
    std::vector<tVec2> uvs;
    std::vector<std::uint32_t> indices;

protected:
    void _size(unsigned vertices, unsigned triangles);
    void _finish_grid() { _finish(positions.data(), uvs.data(), normals.data(), indices.data(), indices.data()); }
    void _triangle(unsigned t, std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

// The arrays of shapes whose corners may share a position but not a normal: a position table
// and an attribute table (uvs and normals).
class crPrimitiveSplit : public crPrimitiveData {
public:
    using crPrimitiveData::crPrimitiveData;

    std::vector<tVec3> positions;
    std::vector<tVec3> normals;
    std::vector<tVec2> uvs;
    std::vector<std::uint32_t> position_index;
    std::vector<std::uint32_t> attribute_index;

protected:
    void _size(unsigned positions_count, unsigned attributes, unsigned triangles);
    void _finish_split() {
        _finish(positions.data(), uvs.data(), normals.data(), position_index.data(), attribute_index.data());
    }
};

class crDiscData : public crPrimitiveGrid {
public:
    crDiscData(cApiGraphics& graphics, unsigned segments);
};

class crSphereData : public crPrimitiveGrid {
public:
    crSphereData(cApiGraphics& graphics, unsigned rings, unsigned segments, bool shell);

private:
    bool _shell;
};

// A sphere with a four-sided spike on every grid cell.
class crSpineData : public crPrimitiveSplit {
public:
    crSpineData(cApiGraphics& graphics, unsigned rings, unsigned segments, double height, bool shell);
    // The spikes' height above the unit sphere (absolute, not added).
    void set_height(double height);

private:
    void _place_apexes(double height);

    bool _shell;
    unsigned _rings;
    unsigned _segments;
};

class crCylinderData : public crPrimitiveSplit {
public:
    crCylinderData(cApiGraphics& graphics, unsigned segments, bool caps, bool shell);

private:
    void _caps(unsigned a, double sign);
    bool _shell;
};

class crCapsuleData : public crPrimitiveGrid {
public:
    crCapsuleData(cApiGraphics& graphics, unsigned rings, unsigned segments, bool shell);
    // The whole length: the capsule spans z from -(height + 1) / 2 to (height + 1) / 2.
    void set_height(double height);

private:
    bool _shell;
    unsigned _rings;
    unsigned _segments;
};

class crTorusData : public crPrimitiveGrid {
public:
    crTorusData(cApiGraphics& graphics, unsigned ring_steps, unsigned tube_steps, bool shell);
    // The tube's diameter; the outer edge stays on the unit circle.
    void set_ring_diameter(double diameter);

private:
    bool _shell;
    unsigned _ring_steps;
    unsigned _tube_steps;
};

}  // namespace Ivra::Ruvo
