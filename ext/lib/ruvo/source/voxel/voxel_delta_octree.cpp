// The delta octree: columns, their hashes, edits, reads and saving through the io.
#include "voxel/voxel_delta_octree.h"

#include "grid/grid_cell.h"

#include <glog/logging.h>

#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Ivra::Ruvo {

// Keeps voxel edits as XOR deltas, grouped in samples by column and found through a hash of the
// column's coordinates. Edits and cube reads go through get_sample, which brings a column into
// memory from the io when needed; saving goes the other way, through a copy of the sample. One
// mutex guards both the map and the contents of the samples, while calls to the io run outside it.
// That mutex is not recursive, so a method must release it before calling another that locks.
// Destruction saves what is in memory.
crVoxelDeltaOctree::crVoxelDeltaOctree(std::shared_ptr<iDeltaOctreeIO> io, unsigned char edge)
    : _Edge(edge), _io(std::move(io)) {
    if (edge < 2) throw std::invalid_argument("a voxel delta octree needs an edge of at least 2");
}

crVoxelDeltaOctree::~crVoxelDeltaOctree() {
    if (!_io) return;
    try {
        // _save_column catches only what the io's save throws; a failure while copying a sample
        // ends up here, since an exception leaving a destructor would end the program.
        save_all();
    } catch (const std::exception& error) {
        LOG(ERROR) << "Voxel deltas not saved: " << error.what();
    }
}

// The result's y holds the z column. With an edge of 16, x = -1 belongs to column -1, where plain
// division would give 0.
cVector2D<long long> crVoxelDeltaOctree::get_column(const cVector3D<long long>& global) const {
    return {floor_div(global.x, _Edge), floor_div(global.z, _Edge)};
}

// x fills the low 32 bits and y the high ones: (-1, 2) becomes 0x2ffffffff. Keys are distinct only
// while both coordinates fit in 32 bits. The io uses the same key, so changing this would lose
// touch with saved columns.
std::uint64_t crVoxelDeltaOctree::hash_of(const cVector2D<long long>& column) {
    return (static_cast<std::uint64_t>(column.x) & 0xffffffffu) | static_cast<std::uint64_t>(column.y) << 32;
}

// x and z fall in 0 to edge - 1, while y keeps its low 32 bits and is not reduced. With an edge of
// 16, (-1, 5, 18) lies in column (-1, 1) at local (15, 5, 2).
crVoxelDeltaOctreeSample::cLocal crVoxelDeltaOctree::get_local_coordinates(const cVector3D<long long>& global) const {
    const cVector2D<long long> column = get_column(global);
    const auto low = [](long long v) { return static_cast<unsigned int>(static_cast<std::uint64_t>(v)); };
    return {low(global.x - column.x * _Edge), low(global.y), low(global.z - column.y * _Edge)};
}

crVoxelDeltaOctree::cSamplePtr crVoxelDeltaOctree::get_sample(const cVector3D<long long>& global, unsigned flags) {
    const std::uint64_t hash = hash_of(get_column(global));
    std::shared_ptr<iDeltaOctreeIO> io;
    {
        std::lock_guard lock(_Mutex);
        if (auto found = _grid.find(hash); found != _grid.end()) return found->second;
        io = _io;
    }
    // Without flags this is a pure lookup in memory, and null means the column is not there.
    if (!(flags & (LOAD | CREATE))) return {};
    auto sample = std::make_shared<crVoxelDeltaOctreeSample>(_Edge);
    bool loaded = false;
    if ((flags & LOAD) && io) {
        // Reading runs outside the lock; an unreadable file leaves the column unedited.
        try {
            loaded = io->load(hash, *sample);
        } catch (const std::exception& error) {
            LOG(ERROR) << error.what();
            // The failed load may have filled part of the sample, so a new one replaces it.
            sample = std::make_shared<crVoxelDeltaOctreeSample>(_Edge);
        }
    }
    if (!loaded && !(flags & CREATE)) return {};
    std::lock_guard lock(_Mutex);
    // Another thread may have placed the column meanwhile: keep the one already there.
    return _grid.emplace(hash, sample).first->second;
}

void crVoxelDeltaOctree::augment_delta(const cVector3D<long long>& global, const crVoxel& old_voxel,
                                       const crVoxel& new_voxel) {
    // Fetched before locking, because get_sample takes the same mutex. CREATE ensures a sample
    // comes back, and LOAD makes the edit join the saved ones.
    const cSamplePtr sample = get_sample(global, LOAD | CREATE);
    std::lock_guard lock(_Mutex);
    sample->augment(get_local_coordinates(global), old_voxel, new_voxel);
}

// Never loads: a column not in memory is logged and voxel stays as it was. A column in memory
// without an edit at this place also leaves it unchanged, but silently.
void crVoxelDeltaOctree::read_delta(const cVector3D<long long>& global, crVoxel& voxel) const {
    const cVector2D<long long> column = get_column(global);
    std::lock_guard lock(_Mutex);
    const auto found = _grid.find(hash_of(column));
    if (found == _grid.end()) {
        LOG(ERROR) << "ASSERT: " << "Could not find VDO at global coords " << global << " [" << column
                   << "] for read_delta";
        return;
    }
    found->second->read(get_local_coordinates(global), voxel);
}

std::size_t crVoxelDeltaOctree::apply_deltas(const cVector3D<long long>& base, unsigned edge, crVoxel* voxels) {
    if (edge == 0) return 0;
    // Load the columns the cube touches first, outside the lock, then read them all under it.
    const cVector2D<long long> first = get_column(base);
    // The last voxel, not the one past it, decides the range: with a column edge of 16, a cube of
    // 16 from x = 10 ends at 25 and touches columns 0 and 1.
    const cVector2D<long long> last = get_column({base.x + edge - 1, base.y, base.z + edge - 1});
    std::vector<std::pair<cVector2D<long long>, cSamplePtr>> columns;
    for (long long cz = first.y; cz <= last.y; ++cz) {
        for (long long cx = first.x; cx <= last.x; ++cx) {
            cVector2D<long long> column(cx, cz);
            // LOAD alone, so that merely reading a region does not fill the map with empty
            // columns.
            if (auto sample = get_sample({cx * _Edge, 0, cz * _Edge}, LOAD)) columns.emplace_back(column, sample);
        }
    }
    std::size_t applied = 0;
    // Held during the whole visit so that no edit changes a sample meanwhile; the visitor must not
    // call a method that locks.
    std::lock_guard lock(_Mutex);
    for (const auto& [column, sample] : columns) {
        // The period can be smaller than the column: an edge of 20 has level 4 and period 16, so a
        // leaf at x = 3 also stands for 19.
        const long long period = 1LL << sample->get_level();
        sample->for_each_delta([&](const crVoxelDeltaOctreeSample::cLocal& at, const crVoxel& delta) {
            // A leaf stands for every local coordinate congruent to its own modulo the root size.
            const long long y0 = ((static_cast<long long>(at.y) - base.y) % period + period) % period;
            for (long long lz = at.z; lz < _Edge; lz += period) {
                const long long z = column.y * _Edge + lz - base.z;
                if (z < 0 || z >= edge) continue;
                for (long long lx = at.x; lx < _Edge; lx += period) {
                    const long long x = column.x * _Edge + lx - base.x;
                    if (x < 0 || x >= edge) continue;
                    for (long long y = y0; y < edge; y += period) {
                        // The array must hold the unedited voxels, since XOR with the same delta
                        // twice restores the old value. The count is of voxels written, so one
                        // leaf may add several.
                        voxels[x + edge * (y + edge * z)] ^= delta;
                        ++applied;
                    }
                }
            }
        });
    }
    return applied;
}

// Copies by writing the sample and reading it back, so the two share no nodes. It does not lock:
// the caller must hold the mutex.
std::unique_ptr<crVoxelDeltaOctreeSample> crVoxelDeltaOctree::_snapshot(const crVoxelDeltaOctreeSample& sample) const {
    std::stringstream bytes;
    sample.serialize(bytes);
    auto copy = std::make_unique<crVoxelDeltaOctreeSample>(_Edge);
    copy->deserialize(bytes);
    return copy;
}

// Needs an io, which both callers check. Edits made after the copy is taken wait for the next
// save.
bool crVoxelDeltaOctree::_save_column(std::uint64_t hash, const cSamplePtr& sample) {
    std::unique_ptr<crVoxelDeltaOctreeSample> copy;
    {
        std::lock_guard lock(_Mutex);
        copy = _snapshot(*sample);
    }
    // One column that cannot be written must not stop the others.
    try {
        return _io->save(hash, *copy);
    } catch (const std::exception& error) {
        LOG(ERROR) << "Voxel deltas of column " << hash << " not saved: " << error.what();
        return false;
    }
}

bool crVoxelDeltaOctree::save(const cVector3D<long long>& global) {
    if (!_io.get()) {
        LOG(ERROR) << "ASSERT: " << "Cannot save, because there is no io connected";
        return false;
    }
    const cVector2D<long long> column = get_column(global);
    const std::uint64_t hash = hash_of(column);
    cSamplePtr sample;
    {
        std::lock_guard lock(_Mutex);
        if (auto found = _grid.find(hash); found != _grid.end()) sample = found->second;
    }
    if (!sample) {
        LOG(ERROR) << "ASSERT: " << "Could not find VDO at coords " << column;
        return false;
    }
    return _save_column(hash, sample);
}

// Works on a list copied under the lock, since _save_column locks for itself. Columns added
// meanwhile are not included, and 0 is also returned when there is no io.
std::size_t crVoxelDeltaOctree::save_all() {
    if (!_io.get()) {
        LOG(ERROR) << "ASSERT: " << "Cannot save all, because there is no io connected";
        return 0;
    }
    std::vector<std::pair<std::uint64_t, cSamplePtr>> entries;
    {
        std::lock_guard lock(_Mutex);
        entries.assign(_grid.begin(), _grid.end());
    }
    std::size_t failures = 0;
    for (const auto& [hash, sample] : entries) {
        if (!_save_column(hash, sample)) ++failures;
    }
    return failures;
}

std::size_t crVoxelDeltaOctree::count_samples() const {
    std::lock_guard lock(_Mutex);
    return _grid.size();
}

}  // namespace Ivra::Ruvo
