// crVoxelChunkModel: construction, voxel access, the voxel across a side, links and edits.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

#include <glog/logging.h>

#include "app/message.h"
#include "app/message_router.h"
#include "mesh/mesh.h"
#include "voxel/voxel_chunk_model.h"

namespace Ivra::Ruvo {

namespace {

// Stores a chunk's voxels and keeps its faces in step with edits. set_voxel writes one voxel,
// updates both faces of each pair it forms with the voxels around it, and rebuilds the slots
// concerned, in this chunk and in the neighbours it touches. Lookups, edits and mesh passes share
// _get_neighbor_voxel, which reads whichever arrays its caller hands it. Work across two chunks
// runs under _lock_with, and change messages are sent only after those locks are gone.
constexpr unsigned VOXEL_CHUNK_COUNT = 16u * 16u * 16u;

// The index component along a side's axis, and whether the side points up that axis.
std::uint8_t& voxel_axis_component(crVoxelIndex& index, int side) {
    // Relies on the order -X, +X, +Y, -Y, +Z, -Z. The result refers into the caller's index, so
    // assigning to it moves that index along the axis.
    return side <= CD_POS_X ? index.x : (side <= CD_NEG_Y ? index.y : index.z);
}
// The positive sides are not every second one, as +Y comes before -Y, so each is named.
bool voxel_side_is_positive(int side) { return side == CD_POS_X || side == CD_POS_Y || side == CD_POS_Z; }

}  // namespace

crVoxelChunkModel::crVoxelChunkModel(cApplication* application, std::int32_t owner_tag, int edge,
                                     std::shared_ptr<iVoxelInterpreter> interpreter, bool generate_meshes)
    : crObject(application, owner_tag), _GenerateMeshes(generate_meshes),
      _pVoxelInterpreter(std::move(interpreter)) {
    if (edge != EDGE) throw std::invalid_argument("a voxel chunk's edge must be 16, not " + std::to_string(edge));
    // One zeroed allocation holds three blocks of 4096 voxels: the live ones, their snapshot and
    // the copy of a neighbour. The two raw pointers lead into it and own nothing.
    _pVoxels = std::make_unique<crVoxel[]>(3 * VOXEL_CHUNK_COUNT);
    _pSnapshot = _pVoxels.get() + VOXEL_CHUNK_COUNT;
    _pNeighborSnapshot = _pSnapshot + VOXEL_CHUNK_COUNT;
    // Each slot has both meshes from the start, so _clear and _rebuild use them without a null
    // check.
    for (auto& slot : _MeshSlots) {
        slot._pCacheA = std::make_shared<crMesh>();
        slot._pCacheB = std::make_shared<crMesh>();
    }
}

crVoxelChunkModel::~crVoxelChunkModel() = default;

bool crVoxelChunkModel::voxel_index_is_valid(const crVoxelIndex& index) const {
    return index.x < _Size && index.y < _Size && index.z < _Size;
}

crVoxelIndex crVoxelChunkModel::get_voxel_index(const cVector3D<double>& world) const {
    const cVector3D<double> local = _to_local(world);
    std::uint8_t component[3];
    for (int a = 0; a < 3; ++a) {
        // Truncation toward zero: -0.5 lands in the first layer; NaN and -1 or less are outside.
        const double t = std::trunc(local[a]);
        // Written as a negation so that NaN fails too, and tested before the cast, which is
        // undefined for values out of range. 15.9 gives 15; 16.0 gives the invalid index.
        if (!(t >= 0 && t < _Size)) return {};
        component[a] = static_cast<std::uint8_t>(t);
    }
    return {component[0], component[1], component[2]};
}

// The lock covers only the lookup. The pointer leads to the live voxel, so a later edit shows
// through it.
const crVoxel* crVoxelChunkModel::get_voxel(const crVoxelIndex& index) const {
    if (!voxel_index_is_valid(index)) return nullptr;
    std::lock_guard lock(_Mutex);
    return _pVoxels.get() + index.linear();
}

// The destination must have room for 4096 voxels.
void crVoxelChunkModel::copy_voxels(crVoxel* destination) const {
    std::lock_guard lock(_Mutex);
    _copy_voxels_locked(destination);
}

void crVoxelChunkModel::_copy_voxels_locked(crVoxel* destination) const {
    std::memcpy(static_cast<void*>(destination), _pVoxels.get(), VOXEL_CHUNK_COUNT * sizeof(crVoxel));
}

crVoxelChunkModel::tChunkLocks crVoxelChunkModel::_lock_with(const tNeighbourChunks& others) const {
    // The whole array is sorted (empty places are null and come first), each mutex once.
    std::array<std::mutex*, std::tuple_size_v<tChunkLocks>> order{};
    auto end = order.begin();
    *end++ = &_Mutex;
    // A chunk may be linked on several sides, or to itself. Its mutex must enter once, since
    // locking a std::mutex twice from one thread is undefined.
    for (const crVoxelChunkModel* other : others)
        if (other && std::find(order.begin(), end, &other->_Mutex) == end) *end++ = &other->_Mutex;
    // std::less orders unrelated pointers consistently, which a plain < does not promise.
    std::sort(order.begin(), order.end(), std::less<std::mutex*>());
    tChunkLocks locks;
    for (std::size_t k = 0; k < order.size(); ++k)
        if (order[k]) locks[k] = std::unique_lock(*order[k]);
    return locks;
}

// Null when nothing is linked on that side or the linked object is not a voxel chunk.
std::shared_ptr<crVoxelChunkModel> crVoxelChunkModel::_neighbour_chunk(int side) const {
    return std::dynamic_pointer_cast<crVoxelChunkModel>(get_neighbour(static_cast<short>(side)));
}

bool crVoxelChunkModel::_on_boundary(const crVoxelIndex& index, int side) const {
    if (side < 0 || side >= NUM_CARDINAL_DIRECTIONS) {
        LOG(ERROR) << "ASSERT: invalid cardinal direction (Side != NUM_CARDINAL_DIRECTIONS)";
        return false;
    }
    crVoxelIndex copy = index;
    return voxel_axis_component(copy, side) == (voxel_side_is_positive(side) ? _Size - 1 : 0);
}

// The index must be valid. From (15, 2, 3), side -X gives (14, 2, 3) in own, and side +X gives (0,
// 2, 3) in neighbour, or null without one. Callers pass live voxels or snapshots and hold the
// locks these need.
const crVoxel* crVoxelChunkModel::_get_neighbor_voxel(const crVoxelIndex& index, int side, const crVoxel* own,
                                                      const crVoxel* neighbour) const {
    if (side < 0 || side >= NUM_CARDINAL_DIRECTIONS) {
        LOG(ERROR) << "ASSERT: invalid cardinal direction (Side != NUM_CARDINAL_DIRECTIONS)";
        return nullptr;
    }
    crVoxelIndex across = index;
    std::uint8_t& component = voxel_axis_component(across, side);
    if (!_on_boundary(index, side)) {
        component = static_cast<std::uint8_t>(component + (voxel_side_is_positive(side) ? 1 : -1));
        return own + across.linear();
    }
    if (!neighbour) return nullptr;
    // Flips to the opposite layer: 15 becomes 0 and 0 becomes 15.
    component = static_cast<std::uint8_t>(_Size - 1 - component);
    return neighbour + across.linear();
}

const crVoxel* crVoxelChunkModel::get_neighbor_voxel(const crVoxelIndex& index, int side) const {
    if (!voxel_index_is_valid(index)) return nullptr;
    // An invalid side is not looked up here; the call below logs it and returns null.
    const auto neighbour = side >= 0 && side < NUM_CARDINAL_DIRECTIONS ? _neighbour_chunk(side) : nullptr;
    const tChunkLocks locks = _lock_with({neighbour.get()});
    return _get_neighbor_voxel(index, side, _pVoxels.get(), neighbour ? neighbour->_pVoxels.get() : nullptr);
}

void crVoxelChunkModel::set_neighbour(short direction, const std::shared_ptr<crObject>& neighbour) {
    // The link comes first, because the rebuild reads the neighbour back through it; linking null
    // empties that side's slot.
    crGridElement::set_neighbour(direction, neighbour);
    if (_GenerateMeshes) _rebuild_boundaries_for_neighbor(direction);
}

void crVoxelChunkModel::_send_changed(crVoxelChunkModel* sender) const {
    if (_router) _router->send(cMessage("ElementChanged", static_cast<crObject*>(sender), static_cast<const void*>(nullptr)));
}

// The snapshot takes the voxel too, so a boundary rebuild at a later link shows it. The
// neighbours whose slots the edit changes are locked with this chunk: a boundary rebuild of
// theirs may run on a loader's thread. Messages go out after the locks are released, so their
// handlers may read these chunks.
void crVoxelChunkModel::set_voxel(const crVoxelIndex& index, const crVoxel& voxel) {
    if (!voxel_index_is_valid(index)) return;
    // These shared pointers keep the neighbours alive while their mutexes are held, and changed
    // keeps them until the messages are sent.
    std::array<std::shared_ptr<crVoxelChunkModel>, NUM_CARDINAL_DIRECTIONS> neighbours, changed;
    tNeighbourChunks held{};
    // Only neighbours across a boundary are needed: none for an inner voxel, three for a corner
    // such as (0, 0, 0).
    if (_GenerateMeshes)
        for (int d = 0; d < NUM_CARDINAL_DIRECTIONS; ++d)
            if (_on_boundary(index, d)) {
                neighbours[static_cast<std::size_t>(d)] = _neighbour_chunk(d);
                held[static_cast<std::size_t>(d)] = neighbours[static_cast<std::size_t>(d)].get();
            }
    {
        const tChunkLocks locks = _lock_with(held);
        crVoxel* own = _pVoxels.get();
        // Written before any face is described, since the queries below point at this place in the
        // array.
        own[index.linear()] = voxel;
        _pSnapshot[index.linear()] = voxel;
        if (!_GenerateMeshes) return;
        if (!_pVoxelInterpreter) {
            LOG(ERROR) << "ASSERT: No voxel interpreter set (_pVoxelInterpreter.get())";
            return;
        }
        const crVoxel* placed = own + index.linear();
        const cVector2D<long long> atlas = _atlas();
        for (int d = 0; d < NUM_CARDINAL_DIRECTIONS; ++d) {
            auto& neighbour = neighbours[static_cast<std::size_t>(d)];
            const crVoxel* across = _get_neighbor_voxel(index, d, own, neighbour ? neighbour->_pVoxels.get() : nullptr);
            // No chunk lies across this side, so there is no face to update.
            if (!across) continue;
            const int opposite = OPPOSITE_CARDINAL_DIRECTION[d];
            if (_on_boundary(index, d)) {
                _update_face(_MeshSlots[static_cast<std::size_t>(d)], index, {placed, d, across}, atlas);
                _rebuild(_MeshSlots[static_cast<std::size_t>(d)]);
                // The same face pair seen from the other chunk: (15, 2, 3) on +X is met by (0, 2,
                // 3) on the neighbour's -X, with voxel and across exchanged. The neighbour's own
                // interpreter and atlas describe it.
                crVoxelIndex mirrored = index;
                std::uint8_t& component = voxel_axis_component(mirrored, d);
                component = static_cast<std::uint8_t>(_Size - 1 - component);
                auto& slot = neighbour->_MeshSlots[static_cast<std::size_t>(opposite)];
                neighbour->_update_face(slot, mirrored, {across, opposite, placed}, neighbour->_atlas());
                neighbour->_rebuild(slot);
                // Nothing below uses this neighbour again. The move hands over ownership without
                // releasing the chunk, whose mutex is still locked.
                changed[static_cast<std::size_t>(d)] = std::move(neighbour);
            } else {
                crVoxelIndex next = index;
                std::uint8_t& component = voxel_axis_component(next, d);
                component = static_cast<std::uint8_t>(component + (voxel_side_is_positive(d) ? 1 : -1));
                // Both faces between two voxels of this chunk lie in the central slot, which is
                // rebuilt once after the loop, not for each side.
                _update_face(_MeshSlots[CENTRAL_SLOT], index, {placed, d, across}, atlas);
                _update_face(_MeshSlots[CENTRAL_SLOT], next, {across, opposite, placed}, atlas);
            }
        }
        _rebuild(_MeshSlots[CENTRAL_SLOT]);
    }
    // Changed neighbours are announced first, then this chunk, even when no neighbour changed.
    for (const auto& neighbour : changed)
        if (neighbour) _send_changed(neighbour.get());
    _send_changed(this);
}

}  // namespace Ivra::Ruvo
