// crVoxelChunkModel: one 16-voxel cube of opaque voxels in a chunked grid, its interpreter, its
// seven face slots and meshes, its edits, collision and ray cast.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include <boost/unordered_map.hpp>

#include "classes/color.h"
#include "classes/vector.h"
#include "grid/grid_element.h"
#include "object/contact_collider.h"
#include "object/object.h"
#include "voxel/voxel.h"

namespace Ivra::Ruvo {

class crMesh;

// x, y, z in a chunk; (255, 255, 255) is no voxel.
struct crVoxelIndex {
    std::uint8_t x = 255, y = 255, z = 255;

    static crVoxelIndex of_linear(unsigned n) {
        return {static_cast<std::uint8_t>(n & 15), static_cast<std::uint8_t>((n >> 4) & 15),
                static_cast<std::uint8_t>((n >> 8) & 15)};
    }
    unsigned linear() const { return x + 16u * y + 256u * z; }
    friend bool operator==(const crVoxelIndex&, const crVoxelIndex&) = default;
};

struct crVoxelFaceQuery {
    const crVoxel* voxel = nullptr;
    int side = 0;
    const crVoxel* across = nullptr;
};

struct crVoxelFaceDescription {
    static constexpr std::uint8_t SET_A = 1, SET_B = 2;
    std::uint8_t flags = 0;
    std::uint16_t tile_a = 0, tile_b = 0;
    cColor color{1, 1, 1, 1};
};

// Word 0: x, y, z, side in 4 bits each, tile column u and row v in 8; word 1: RGBA bytes.
struct crVoxelFace {
    std::uint32_t word[2]{0, 0};

    crVoxelFace() = default;
    crVoxelFace(const crVoxelIndex& index, int side, unsigned u, unsigned v, const cColor& color);
    crVoxelIndex index() const;
    int side() const { return static_cast<int>((word[0] >> 12) & 15); }
    unsigned u() const { return (word[0] >> 16) & 255; }
    unsigned v() const { return word[0] >> 24; }
    cColor color() const;
};

static_assert(sizeof(crVoxelFace) == 8, "a face is two 32-bit words");

// Implemented by the chunk's owner: what a voxel is, how its faces look.
class iVoxelInterpreter {
public:
    virtual ~iVoxelInterpreter() = default;
    // 1 and 2 are solid; anything else is empty.
    virtual std::uint8_t get_kind(const crVoxel& voxel) = 0;
    virtual crVoxelFaceDescription describe_face(const crVoxelFaceQuery& query) = 0;
    // Tiles per row, tiles per column.
    virtual cVector2D<long long> get_atlas_size() = 0;
};

// Corners of each side's face from the voxel centre, vertex order 0..3, by Cardinal_Direction.
extern const std::array<std::array<cVector3D<double>, 4>, NUM_CARDINAL_DIRECTIONS> VOXEL_FACE_CORNERS;

class crVoxelChunkModel : public crObject, public crGridElement, public crContactCollider {
public:
    using tPtr = std::shared_ptr<crVoxelChunkModel>;
    static constexpr int EDGE = 16;
    static constexpr int CENTRAL_SLOT = 6;
    static constexpr int SLOT_COUNT = 7;

    // The index layout fixes the edge at 16: another edge throws std::invalid_argument.
    crVoxelChunkModel(cApplication* application, std::int32_t owner_tag, int edge,
                      std::shared_ptr<iVoxelInterpreter> interpreter, bool generate_meshes);
    ~crVoxelChunkModel() override;
    crVoxelChunkModel(const crVoxelChunkModel&) = delete;
    crVoxelChunkModel& operator=(const crVoxelChunkModel&) = delete;

    bool get_generate_meshes() const { return _GenerateMeshes; }
    int get_size() const { return _Size; }
    bool voxel_index_is_valid(const crVoxelIndex& index) const;
    // World position to index, truncating toward zero and saturating; outside gives (255, 255, 255).
    crVoxelIndex get_voxel_index(const cVector3D<double>& world) const;

    // The live voxels, for loaders filling the chunk before it is published.
    crVoxel* get_voxels() { return _pVoxels.get(); }
    // Null for an invalid index.
    const crVoxel* get_voxel(const crVoxelIndex& index) const;
    void copy_voxels(crVoxel* destination) const;
    // An invalid index writes nothing.
    void set_voxel(const crVoxelIndex& index, const crVoxel& voxel);
    // Null when the voxel lies in a missing neighbour or the side is invalid.
    const crVoxel* get_neighbor_voxel(const crVoxelIndex& index, int side) const;

    void set_neighbour(short direction, const std::shared_ptr<crObject>& neighbour) override;

    // Meshing (voxel_chunk_mesh.cpp).
    void rebuild_all_meshes();
    // Slot 0..5 the sides, 6 the centre; set B when b. Null for another slot.
    std::shared_ptr<crMesh> get_mesh(int slot, bool b) const;
    // The faces a slot holds in set A or B, by face key.
    const boost::unordered_map<std::uint16_t, crVoxelFace>* get_faces(int slot, bool b) const;

    // Collision and rays (voxel_chunk_query.cpp).
    bool intersects(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    bool resolve_collision(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    // Bits by Cardinal_Direction: the other's sides stopped by voxels, ORed with the children's.
    std::uint8_t collide(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    cRaycastResult raycast(const cRay& ray) const override;

    static std::uint16_t face_key(const crVoxelIndex& index, int side) {
        return static_cast<std::uint16_t>(index.linear() + 4096u * static_cast<unsigned>(side));
    }

private:
    // Its character walls sample the chunk's solid voxels in its local frame.
    friend class crVoxelWorldModel;

    struct cMeshSlot {
        boost::unordered_map<std::uint16_t, crVoxelFace> _FacesA, _FacesB;
        std::shared_ptr<crMesh> _pCacheA, _pCacheB;
        bool _Built = false;
        bool _HasFaces = false;
    };

    // Held while a chunk's voxels or mesh slots change: this chunk's and each of the others'
    // mutex (null ones skipped, each once) in address order, so that two chunks locking each
    // other from two threads (an edit here, a boundary rebuild there) cannot deadlock.
    using tChunkLocks = std::array<std::unique_lock<std::mutex>, NUM_CARDINAL_DIRECTIONS + 1>;
    using tNeighbourChunks = std::array<const crVoxelChunkModel*, NUM_CARDINAL_DIRECTIONS>;
    tChunkLocks _lock_with(const tNeighbourChunks& others) const;
    // copy_voxels with the mutex already held.
    void _copy_voxels_locked(crVoxel* destination) const;

    bool _on_boundary(const crVoxelIndex& index, int side) const;
    const crVoxel* _get_neighbor_voxel(const crVoxelIndex& index, int side, const crVoxel* own,
                                       const crVoxel* neighbour) const;
    std::shared_ptr<crVoxelChunkModel> _neighbour_chunk(int side) const;
    bool _is_solid(long long x, long long y, long long z) const;
    cVector3D<double> _voxel_fraction(const cVector3D<double>& local) const;
    cVector3D<double> _to_local(const cVector3D<double>& world) const;
    cVector3D<double> _local_centre_of(const crObject& other, const cVector3D<double>& offset) const;
    void _send_changed(crVoxelChunkModel* sender) const;

    void _clear(cMeshSlot& slot);
    // atlas: _atlas(), asked once by the caller for all its faces. Without an interpreter no face
    // can be described: _update_face and _rebuild then leave the slot as it is.
    void _update_face(cMeshSlot& slot, const crVoxelIndex& index, const crVoxelFaceQuery& query,
                      const cVector2D<long long>& atlas);
    void _rebuild(cMeshSlot& slot);
    void _build_cache(const boost::unordered_map<std::uint16_t, crVoxelFace>& faces, crMesh& mesh,
                      const cVector2D<long long>& atlas);
    void _rebuild_boundaries_central();
    void _rebuild_boundaries_for_neighbor(int side);
    bool _check_meshes(const char* operation) const;
    // The atlas with each dimension at least 1 (a smaller one is logged once); 1 x 1 without an
    // interpreter.
    cVector2D<long long> _atlas() const;

    std::uint8_t _Size = EDGE;
    bool _GenerateMeshes = false;
    std::unique_ptr<crVoxel[]> _pVoxels;
    crVoxel* _pSnapshot = nullptr;
    crVoxel* _pNeighborSnapshot = nullptr;
    std::shared_ptr<iVoxelInterpreter> _pVoxelInterpreter;
    std::array<cMeshSlot, SLOT_COUNT> _MeshSlots;
    // Guards the voxels, the snapshots and the mesh slots.
    mutable std::mutex _Mutex;
    mutable bool _atlas_logged = false;
};

}  // namespace Ivra::Ruvo
