// crVoxelChunkModel's faces: the seven slots, face records, and the quads of their meshes.
#include <algorithm>
#include <mutex>

#include <glog/logging.h>

#include "mesh/mesh.h"
#include "util/numeric.h"
#include "voxel/voxel_chunk_model.h"

namespace Ivra::Ruvo {

namespace {

// Turns voxels into face records and face records into quads. A full rebuild first copies the live
// voxels to the snapshot, then one pass fills the central slot and six passes fill the side slots.
// Each pass looks up the voxel across a side, lets the interpreter describe the face through
// _update_face, and ends in _rebuild, which writes the slot's two face maps into its two meshes.
// The passes read the snapshot, not the live voxels, so the copy has to come first. Slots change
// under the chunk's mutex, which each pass takes for itself.
constexpr double VXM_H = 0.5;
// Matched by position with the rows of VOXEL_FACE_CORNERS: corner i of a face gets texture corner
// i, so reordering one table without the other turns or mirrors the tiles.
constexpr double VXM_TEXTURE_CORNERS[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

// The clamp keeps the result within 8 bits, so a component above 1 cannot spill into the next
// colour's byte when the word is packed.
std::uint32_t vxm_colour_byte(float component) {
    return static_cast<std::uint32_t>(clamp<float, int>(component * 255.0f, 0, 255));
}

}  // namespace

// Rows by Cardinal_Direction: -X, +X, +Y, -Y, +Z, -Z; seen from outside each runs clockwise.
const std::array<std::array<cVector3D<double>, 4>, NUM_CARDINAL_DIRECTIONS> VOXEL_FACE_CORNERS = {{
    {{{-VXM_H, VXM_H, -VXM_H}, {-VXM_H, VXM_H, VXM_H}, {-VXM_H, -VXM_H, VXM_H}, {-VXM_H, -VXM_H, -VXM_H}}},
    {{{VXM_H, VXM_H, VXM_H}, {VXM_H, VXM_H, -VXM_H}, {VXM_H, -VXM_H, -VXM_H}, {VXM_H, -VXM_H, VXM_H}}},
    {{{VXM_H, VXM_H, VXM_H}, {-VXM_H, VXM_H, VXM_H}, {-VXM_H, VXM_H, -VXM_H}, {VXM_H, VXM_H, -VXM_H}}},
    {{{-VXM_H, -VXM_H, VXM_H}, {VXM_H, -VXM_H, VXM_H}, {VXM_H, -VXM_H, -VXM_H}, {-VXM_H, -VXM_H, -VXM_H}}},
    {{{-VXM_H, VXM_H, VXM_H}, {VXM_H, VXM_H, VXM_H}, {VXM_H, -VXM_H, VXM_H}, {-VXM_H, -VXM_H, VXM_H}}},
    {{{VXM_H, VXM_H, -VXM_H}, {-VXM_H, VXM_H, -VXM_H}, {-VXM_H, -VXM_H, -VXM_H}, {VXM_H, -VXM_H, -VXM_H}}},
}};

// Index (1, 2, 3), side 4, u 5 and v 6 pack to word 0 = 0x06054321. The masks keep each field
// inside its own bits.
crVoxelFace::crVoxelFace(const crVoxelIndex& index, int side, unsigned u, unsigned v, const cColor& color) {
    word[0] = (index.x & 15u) | (index.y & 15u) << 4 | (index.z & 15u) << 8 |
              (static_cast<unsigned>(side) & 15u) << 12 | (u & 255u) << 16 | (v & 255u) << 24;
    word[1] = vxm_colour_byte(color.r) | vxm_colour_byte(color.g) << 8 | vxm_colour_byte(color.b) << 16 |
              vxm_colour_byte(color.a) << 24;
}

// The low 12 bits have the same layout as crVoxelIndex::linear(): 0x321 gives back (1, 2, 3).
crVoxelIndex crVoxelFace::index() const { return crVoxelIndex::of_linear(word[0] & 0xfffu); }

cColor crVoxelFace::color() const {
    const auto byte = [this](int k) { return static_cast<float>((word[1] >> (8 * k)) & 255u) / 255.0f; };
    return cColor(byte(0), byte(1), byte(2), byte(3));
}

// The pointer is to the slot's own mesh, which rebuilds rewrite in place, so a holder sees later
// changes without asking again.
std::shared_ptr<crMesh> crVoxelChunkModel::get_mesh(int slot, bool b) const {
    if (slot < 0 || slot >= SLOT_COUNT) return nullptr;
    const cMeshSlot& s = _MeshSlots[static_cast<std::size_t>(slot)];
    return b ? s._pCacheB : s._pCacheA;
}

// Points at the slot's live map, whose contents change with later edits and rebuilds.
const boost::unordered_map<std::uint16_t, crVoxelFace>* crVoxelChunkModel::get_faces(int slot, bool b) const {
    if (slot < 0 || slot >= SLOT_COUNT) return nullptr;
    const cMeshSlot& s = _MeshSlots[static_cast<std::size_t>(slot)];
    return b ? &s._FacesB : &s._FacesA;
}

// Only a missing interpreter makes this false. A chunk made without meshes is logged, but the
// caller carries on.
bool crVoxelChunkModel::_check_meshes(const char* operation) const {
    if (!_GenerateMeshes)
        LOG(ERROR) << "ASSERT: Mesh building call triggered in a meshless voxel chunk: " << operation
                   << " (_GenerateMeshes)";
    if (!_pVoxelInterpreter) LOG(ERROR) << "ASSERT: No voxel interpreter set (_pVoxelInterpreter.get())";
    return _pVoxelInterpreter != nullptr;
}

// Tile numbers are divided by the atlas width and texture coordinates by both dimensions, so
// neither may be 0. The flag keeps the warning from repeating on every rebuild.
cVector2D<long long> crVoxelChunkModel::_atlas() const {
    if (!_pVoxelInterpreter) return {1, 1};
    cVector2D<long long> atlas = _pVoxelInterpreter->get_atlas_size();
    if (atlas.x < 1 || atlas.y < 1) {
        if (!_atlas_logged)
            LOG(WARNING) << "WARNING: voxel atlas of " << atlas.x << " x " << atlas.y << " tiles counts as at least 1 x 1";
        _atlas_logged = true;
        atlas.x = std::max(atlas.x, 1LL);
        atlas.y = std::max(atlas.y, 1LL);
    }
    return atlas;
}

// Empties the maps and the meshes together, so no quads remain of faces the slot no longer holds.
void crVoxelChunkModel::_clear(cMeshSlot& slot) {
    slot._FacesA.clear();
    slot._FacesB.clear();
    slot._pCacheA->reserve(0, 4, true, true, true, true);
    slot._pCacheB->reserve(0, 4, true, true, true, true);
    slot._Built = false;
    slot._HasFaces = false;
}

// Changes only the face maps; the meshes follow when the caller runs _rebuild, so many faces can
// be updated for one rebuild.
void crVoxelChunkModel::_update_face(cMeshSlot& slot, const crVoxelIndex& index, const crVoxelFaceQuery& query,
                                     const cVector2D<long long>& atlas) {
    if (!_pVoxelInterpreter) return;
    const std::uint16_t key = face_key(index, query.side);
    // Both old records go first: a face whose flags no longer name a set would otherwise stay in
    // it.
    slot._FacesA.erase(key);
    slot._FacesB.erase(key);
    const crVoxelFaceDescription description = _pVoxelInterpreter->describe_face(query);
    // Tiles are numbered row by row: with 16 tiles per row, tile 35 is column 35 % 16 = 3, row 35
    // / 16 = 2.
    const auto u = [&](std::uint16_t tile) { return static_cast<unsigned>(tile % atlas.x); };
    const auto v = [&](std::uint16_t tile) { return static_cast<unsigned>(tile / atlas.x); };
    if (description.flags & crVoxelFaceDescription::SET_A)
        slot._FacesA[key] = crVoxelFace(index, query.side, u(description.tile_a), v(description.tile_a), description.color);
    if (description.flags & crVoxelFaceDescription::SET_B)
        slot._FacesB[key] =
            crVoxelFace(index, query.side, u(description.tile_b), v(description.tile_b), cColor(1, 1, 1, 1));
}

void crVoxelChunkModel::_rebuild(cMeshSlot& slot) {
    if (!_pVoxelInterpreter) return;
    // _Built is false while the meshes are being written and turns true only when both are done.
    slot._Built = false;
    slot._HasFaces = !slot._FacesA.empty() || !slot._FacesB.empty();
    // An empty slot needs no atlas, so the interpreter is not asked; the calls below still run, to
    // empty the meshes.
    const cVector2D<long long> atlas = slot._HasFaces ? _atlas() : cVector2D<long long>(1, 1);
    _build_cache(slot._FacesA, *slot._pCacheA, atlas);
    _build_cache(slot._FacesB, *slot._pCacheB, atlas);
    slot._Built = true;
}

// Written straight into the cache's arrays: one pass, after a single reserve of the exact count.
void crVoxelChunkModel::_build_cache(const boost::unordered_map<std::uint16_t, crVoxelFace>& faces, crMesh& mesh,
                                     const cVector2D<long long>& atlas) {
    // The arrays are fetched after this reserve, which gives them their size. The loop then writes
    // four vertices per face with no bounds check, so the count must match the map: 10 faces take
    // 40 vertices, or 120 position floats.
    mesh.reserve(static_cast<unsigned>(faces.size()), 4, true, true, true, true);
    if (faces.empty()) return;
    // As doubles, so the divisions below keep their fractions: column 3 of 16 spans 0.1875 to
    // 0.25.
    const double ax = static_cast<double>(atlas.x), ay = static_cast<double>(atlas.y);
    float* position = mesh.get_positions();
    float* uv = mesh.get_uvs();
    float* normal = mesh.get_normals();
    float* tangent = mesh.get_tangents();
    float* colour = mesh.get_colors();
    for (const auto& entry : faces) {
        const crVoxelFace& face = entry.second;
        const crVoxelIndex index = face.index();
        // The packed side has 4 bits and could hold up to 15; the remainder keeps the table lookup
        // in range.
        const int side = face.side() % NUM_CARDINAL_DIRECTIONS;
        const auto& corners = VOXEL_FACE_CORNERS[static_cast<std::size_t>(side)];
        // Voxel n fills n to n + 1 in the chunk's frame, so with corners at 0.5 either way voxel 3
        // spans 3.0 to 4.0.
        const cVector3D<double> centre(index.x + 0.5, index.y + 0.5, index.z + 0.5);
        const cVector3D<long long>& direction = get_cardinal_direction(side);
        // The face's diagonal, used as the tangent at its full length: (0, -1, 1) for -X.
        const cVector3D<double> along = corners[2] - corners[0];
        const cColor c = face.color();
        const float rgba[4] = {c.r, c.g, c.b, c.a};
        for (int i = 0; i < 4; ++i) {
            const cVector3D<double> at = corners[static_cast<std::size_t>(i)] + centre;
            for (int a = 0; a < 3; ++a) {
                *position++ = static_cast<float>(at[a]);
                *normal++ = static_cast<float>(direction[a]);
                *tangent++ = static_cast<float>(along[a]);
            }
            *uv++ = static_cast<float>((face.u() + VXM_TEXTURE_CORNERS[i][0]) / ax);
            *uv++ = static_cast<float>((face.v() + VXM_TEXTURE_CORNERS[i][1]) / ay);
            for (float component : rgba) *colour++ = component;
        }
    }
}

// Without an interpreter no face can be described: the slots stay as they were.
void crVoxelChunkModel::rebuild_all_meshes() {
    if (!_check_meshes("rebuild_all_meshes")) return;
    // copy_voxels and each pass below lock the mutex themselves. It is not recursive, so it must
    // not be held here.
    copy_voxels(_pSnapshot);
    _rebuild_boundaries_central();
    for (int side = 0; side < NUM_CARDINAL_DIRECTIONS; ++side)
        _rebuild_boundaries_for_neighbor(side);
}

void crVoxelChunkModel::_rebuild_boundaries_central() {
    if (!_check_meshes("_rebuild_boundaries_central")) return;
    std::lock_guard lock(_Mutex);
    cMeshSlot& slot = _MeshSlots[CENTRAL_SLOT];
    slot._FacesA.clear();
    slot._FacesB.clear();
    const cVector2D<long long> atlas = _atlas();
    const unsigned count = static_cast<unsigned>(_Size) * _Size * _Size;
    for (unsigned n = 0; n < count; ++n) {
        const crVoxelIndex index = crVoxelIndex::of_linear(n);
        for (int side = 0; side < NUM_CARDINAL_DIRECTIONS; ++side) {
            // With no neighbour array given, a side on the chunk's boundary yields null and is
            // skipped: those faces belong to the side slots.
            const crVoxel* across = _get_neighbor_voxel(index, side, _pSnapshot, nullptr);
            if (across) _update_face(slot, index, {_pSnapshot + n, side, across}, atlas);
        }
    }
    _rebuild(slot);
}

void crVoxelChunkModel::_rebuild_boundaries_for_neighbor(int side) {
    if (!_check_meshes("_rebuild_boundaries_for_neighbor")) return;
    if (side < 0 || side >= NUM_CARDINAL_DIRECTIONS) {
        LOG(ERROR) << "ASSERT: invalid cardinal direction (Side != NUM_CARDINAL_DIRECTIONS)";
        return;
    }
    cMeshSlot& slot = _MeshSlots[static_cast<std::size_t>(side)];
    // Declared before the locks, so it is released after them and the neighbour outlives the hold
    // on its mutex.
    const auto neighbour = _neighbour_chunk(side);
    const tChunkLocks locks = _lock_with({neighbour.get()});
    // Without a neighbour the slot is emptied, so no faces are drawn towards a missing chunk.
    if (!neighbour) {
        _clear(slot);
        return;
    }
    // The neighbour's mutex is already held, so its copy_voxels, which locks again, cannot be used
    // here.
    neighbour->_copy_voxels_locked(_pNeighborSnapshot);
    slot._FacesA.clear();
    slot._FacesB.clear();
    const cVector2D<long long> atlas = _atlas();
    const std::uint8_t last = static_cast<std::uint8_t>(_Size - 1);
    for (std::uint8_t j = 0; j < _Size; ++j)
        for (std::uint8_t i = 0; i < _Size; ++i) {
            crVoxelIndex index;
            // j and i run over the two axes that lie in the side, while the third stays on the
            // boundary layer: 256 voxels for each side.
            switch (side) {
                case CD_NEG_X: index = {0, j, i}; break;
                case CD_POS_X: index = {last, j, i}; break;
                case CD_POS_Y: index = {j, last, i}; break;
                case CD_NEG_Y: index = {j, 0, i}; break;
                case CD_POS_Z: index = {j, i, last}; break;
                default: index = {j, i, 0}; break;
            }
            const crVoxel* across = _get_neighbor_voxel(index, side, _pSnapshot, _pNeighborSnapshot);
            if (across) _update_face(slot, index, {_pSnapshot + index.linear(), side, across}, atlas);
        }
    _rebuild(slot);
}

}  // namespace Ivra::Ruvo
