// crPortalFace: one side of a portal cube, a quadrilateral over four shared vertices that closes
// its cube or opens into a neighbour; crPortalFaceSimple and the factories that make faces.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "classes/color.h"
#include "classes/vector.h"
#include "util/binary_stream.h"

namespace Ivra::Ruvo {

class crPortalCube;
class cPortalRecordReader;

// No index: a face without a linked cube.
inline constexpr std::int32_t UNUSED = -1;
// The face opposite each face of a cube.
inline constexpr std::array<unsigned, 6> OPPOSITE_FACE = {1, 0, 3, 2, 5, 4};

class crPortalFace : public iSerializeable {
public:
    struct Corner {
        std::uint32_t vertId = 0;
        cVector2D<double> uv;
        cColor color{1, 1, 1, 1};
    };

    // Bit 0: solid although linked; bit 1: drawn although linked.
    enum : std::uint8_t { FLAG_SOLID = 1, FLAG_DRAWN = 2 };

    crPortalFace(crPortalCube* cube, const unsigned* vertexIds);
    ~crPortalFace() override = default;

    // The flags and corners, then what the face type adds.
    void serialize(std::ostream& out) const override;
    // Reads into temporaries: a short or malformed record throws cxSerialize, the face unchanged.
    void deserialize(std::istream& in) override;
    // The same through a reader that bounds vertex ids and links.
    virtual void read_record(cPortalRecordReader& reader);

    virtual bool is_solid() const = 0;
    virtual int get_texture(unsigned index) const = 0;
    virtual unsigned get_texture_count() const = 0;
    virtual int get_linked_cube() const = 0;
    virtual bool set_linked_cube(int id) = 0;
    virtual void set_textures(const int* ids, unsigned count) = 0;
    virtual void on_vertex_removed(unsigned id);
    virtual void on_cube_removed(unsigned id) { (void)id; }

    Corner& get_corner(unsigned i) { return _corner.at(i); }
    const Corner& get_corner(unsigned i) const { return _corner.at(i); }
    void get_corner_positions(cVector3D<double> out[4]) const;
    cVector3D<double> get_center() const;
    cVector3D<double> get_u() const;
    cVector3D<double> get_v() const;
    cVector3D<double> get_normal() const;
    // The corner positions and both directions, the vertices read once.
    void get_frame(cVector3D<double> p[4], cVector3D<double>& u, cVector3D<double>& v) const;

    void spin(float angle);
    void resize(const cVector3D<double>& d);
    void grow(float amount);
    void set_color(const cColor& color);
    void set_corner_color(const cColor& color, unsigned i) { _corner.at(i).color = color; }
    void set_corner_vertex(unsigned i, unsigned id) { _corner.at(i).vertId = id; }
    void set_flags(const std::uint8_t& flags) { _flags = flags; }
    std::uint8_t get_flags() const { return _flags; }
    crPortalCube* get_cube() const { return _cube; }

    int count_shared_vertices(const crPortalFace& other) const;
    // Empty unless exactly two corners are shared: this face's corner off the edge, the shared
    // corner, the other's corner off the edge, for each end of the edge.
    std::deque<Corner> get_shared_edge(const crPortalFace& other) const;

protected:
    // What a face type adds to the record.
    virtual void serialize_extra(std::ostream& out) const = 0;
    // Reads the added fields; the caller stores them with store_extra once the whole record arrived.
    virtual void read_extra(cPortalRecordReader& reader) = 0;
    virtual void store_extra() = 0;

    cVector3D<double>& vertex(unsigned corner) const;

    std::uint8_t _flags = 0;
    crPortalCube* _cube;
    std::array<Corner, 4> _corner;
};

class crPortalFaceSimple : public crPortalFace {
public:
    crPortalFaceSimple(crPortalCube* cube, const unsigned* vertexIds) : crPortalFace(cube, vertexIds) {}

    bool is_solid() const override { return _linkedCube == UNUSED || (_flags & FLAG_SOLID) != 0; }
    int get_texture(unsigned index) const override { return _textures[index != 0 ? 1 : 0]; }
    unsigned get_texture_count() const override { return 2; }
    int get_linked_cube() const override { return _linkedCube; }
    bool set_linked_cube(int id) override;
    void set_textures(const int* ids, unsigned count) override;
    void on_cube_removed(unsigned id) override;

protected:
    void serialize_extra(std::ostream& out) const override;
    void read_extra(cPortalRecordReader& reader) override;
    void store_extra() override;

private:
    std::array<std::int32_t, 2> _textures{-1, -1};
    std::int32_t _linkedCube = UNUSED;
    // The fields of a record being read.
    std::array<std::int32_t, 2> _readTextures{-1, -1};
    std::int32_t _readLink = UNUSED;
};

// Makes the faces of the cubes of one map.
class crPortalFaceFactory {
public:
    virtual std::shared_ptr<crPortalFace> create(crPortalCube* cube, const unsigned* vertexIds) = 0;

protected:
    ~crPortalFaceFactory() = default;
};

// A factory made once, on first use.
std::shared_ptr<crPortalFaceFactory> get_default_face_factory();

}  // namespace Ivra::Ruvo

class crPortalFaceFactorySimple final : public Ivra::Ruvo::crPortalFaceFactory {
public:
    std::shared_ptr<Ivra::Ruvo::crPortalFace> create(Ivra::Ruvo::crPortalCube* cube,
                                                     const unsigned* vertexIds) override;
};
