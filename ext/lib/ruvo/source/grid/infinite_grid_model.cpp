// crInfiniteGridModel: layers, requests, background completions, placement and linking, the
// per-frame update, unloading and the refused whole-grid operations.
#include "grid/infinite_grid_model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <glog/logging.h>

#include "grid/grid_element.h"
#include "grid/grid_sphere.h"
#include "util/strings.h"

namespace Ivra::Ruvo {
namespace {

// Keeps chunks in layers, each mapping an x/z key to a chunk, a running loader and the time since
// the last request. A request loads the chunk on the calling thread or starts a worker, whose
// result waits in a locked queue. update then collects the results, places and links the chunks,
// announces them, updates them and unloads those not requested for too long. Only the queue and
// this counter, which all grids share, are protected between threads, so requests and updates must
// not run concurrently.
std::atomic<int> gGridRunningLoads{0};

std::uint64_t grid_element_changed_id() {
    static const std::uint64_t id = hash64("ElementChanged");
    return id;
}
std::uint64_t grid_model_loaded_id() {
    static const std::uint64_t id = hash64("ModelLoaded");
    return id;
}

}  // namespace

// Lent to the loaders as their delegate: a worker only queues its result here, so no worker
// holds the model (holding its last reference it would join itself).
class cGridCompletions : public crObjectLoaderDelegate {
public:
    // The loader pointer serves only to compare identity in _collect_loaded; it is not
    // dereferenced there.
    struct Entry {
        crObjectLoader* loader;
        std::uint8_t layer;
        std::uint64_t key;
        std::shared_ptr<crObject> object;
    };

    // Runs on the worker's side and takes the object out of the caller's pointer, so the queue
    // entry carries that reference on to the main thread.
    void on_object_loaded(crObjectLoader* loader, std::shared_ptr<crObject>& object) override {
        // The parameters were set before the worker started and stay as they are.
        const auto layer = static_cast<std::uint8_t>(loader->get_parameter(0, 0) & 0xff);
        const auto key = static_cast<std::uint64_t>(loader->get_parameter(1, 0));
        std::lock_guard lock(_mutex);
        _entries.push_back({loader, layer, key, std::move(object)});
    }
    // The queued results, for the main thread until it calls taken(); both lists keep their
    // capacity, so steady frames allocate nothing.
    std::vector<Entry>& take() {
        std::lock_guard lock(_mutex);
        // _taking must be empty here, so each take needs its taken before the next one; otherwise
        // old entries would go back into the queue. Workers can add to _entries while the caller
        // reads _taking.
        _taking.swap(_entries);
        return _taking;
    }
    void taken() { _taking.clear(); }

private:
    std::mutex _mutex;
    std::vector<Entry> _entries;
    std::vector<Entry> _taking;
};

crInfiniteGridModel::crInfiniteGridModel(cApplication* application, std::int32_t owner_tag,
                                         std::shared_ptr<crInfiniteGridModelAlgorithm> algorithm,
                                         double chunk_size, std::uint8_t layer_count, float unload_after,
                                         std::int32_t max_pending_loads)
    : crObject(application, owner_tag),
      _layer_count(layer_count),
      _chunk_size(chunk_size),
      _algorithm(std::move(algorithm)),
      _unload_after(unload_after),
      _max_pending_loads(max_pending_loads <= 0 || max_pending_loads > MAX_RUNNING_LOADS ? MAX_RUNNING_LOADS
                                                                                       : max_pending_loads),
      _completions(std::make_shared<cGridCompletions>()) {
    // The layer clamps use _layer_count - 1 as their upper bound, which needs at least one layer.
    if (layer_count == 0) throw std::invalid_argument("An infinite grid needs at least one layer");
    // World positions are divided by this size, so zero, negative, infinite and NaN values are
    // refused.
    if (!std::isfinite(chunk_size) || chunk_size <= 0)
        throw std::invalid_argument("An infinite grid's chunk size must be finite and positive");
    _layers.resize(layer_count);
    _router.subscribe(this, [this](const cMessage& message) { _on_element_changed(message); },
                      grid_element_changed_id());
}

crInfiniteGridModel::~crInfiniteGridModel() {
    // A limit of 0 drops every chunk whose idle time is 0 or more and marks the matching loads as
    // cancelled.
    unload_idle_chunks(0);
    for (auto& layer : _layers) {
        // Chunks kept elsewhere must not reach the router that goes with the grid.
        for (const auto& entry : layer.chunks)
            _drop_chunk(entry.second);
        // Releasing a loader joins its worker, which then only reaches the completion queue.
        gGridRunningLoads -= static_cast<int>(layer.loaders.size());
        layer.loaders.clear();
    }
    _layers.clear();
    // Ends the constructor's subscription, whose callback captures this.
    _router.unsubscribe(this);
}

// Leaves the grid unchanged and only logs, without throwing, so a caller gets no other sign that
// nothing was copied.
crInfiniteGridModel& crInfiniteGridModel::operator=(const crInfiniteGridModel& other) {
    (void)other;
    LOG(ERROR) << "ASSERT: " << "It makes no sense to call an assignment operator on an autogenGrid"
               << " (" << __FILE__ << ":" << __LINE__ << ")";
    return *this;
}

// Writes nothing to the stream, so there is no grid data for a reader to expect.
void crInfiniteGridModel::serialize(std::ostream& out) const {
    (void)out;
    LOG(ERROR) << "ASSERT: " << "It makes no sense to full-serialize an autogenGrid" << " (" << __FILE__ << ":"
               << __LINE__ << ")";
}

void crInfiniteGridModel::deserialize(std::istream& in) {
    (void)in;
    LOG(ERROR) << "ASSERT: " << "It makes no sense to full-deserialize an autogenGrid" << " (" << __FILE__
               << ":" << __LINE__ << ")";
}

int crInfiniteGridModel::running_loads() { return gGridRunningLoads.load(); }

cVector3D<long long> crInfiniteGridModel::get_cell_at(const cVector3D<double>& world) const {
    // Cells are centred on multiples of the chunk size, and the upper edge belongs to the cell.
    // With size 16, 8 gives ceil(0) = 0, 8.1 gives 1 and -8 gives -1. _place_chunk offsets chunks
    // to match.
    const auto cell = [this](double v) { return saturate_to_cell(std::ceil(v / _chunk_size - 0.5)); };
    return {cell(world.x), cell(world.y), cell(world.z)};
}

// A y outside the layers reads the nearest one: with 3 layers, y = 7 reads layer 2. An empty
// result means that nothing is loaded there at present.
std::shared_ptr<crObject> crInfiniteGridModel::get_chunk(const cVector3D<long long>& cell) const {
    const long long layer = std::clamp<long long>(cell.y, 0, _layer_count - 1);
    const auto& chunks = _layers[static_cast<std::size_t>(layer)].chunks;
    const auto found = chunks.find(grid_chunk_key(cell.x, cell.z));
    return found == chunks.end() ? nullptr : found->second;
}

// Does nothing but reset the idle time when the chunk is present. Otherwise it revives a pending
// load, loads at once or starts a worker, depending on the limits.
void crInfiniteGridModel::request_chunk(const cVector3D<long long>& cell, bool force) {
    const std::uint64_t key = grid_chunk_key(cell.x, cell.z);
    const auto layer_index = static_cast<std::uint8_t>(std::clamp<long long>(cell.y, 0, _layer_count - 1));
    Layer& layer = _layers[layer_index];
    if (!layer.chunks.count(key)) {
        const auto pending = layer.loaders.find(key);
        if (pending != layer.loaders.end()) {
            // A load cancelled by an unload is taken up again.
            pending->second->cancelled = false;
        } else if (_pending < _max_pending_loads) {
            // Reached only below this grid's pending limit, which holds for forced requests too. A
            // request turned away is not queued; the cell has to be requested again.
            std::shared_ptr<crObjectLoader> loader = _algorithm ? _algorithm->create_loader(cell) : nullptr;
            if (loader && (force || loader->load_immediately())) {
                std::shared_ptr<crObject> object;
                try {
                    object = loader->load();
                } catch (const std::exception& error) {
                    LOG(ERROR) << "Chunk load failed: " << error.what();
                }
                // After an exception the object is empty and nothing is placed, so the next
                // request for the cell tries again.
                _place_chunk(object, layer_index, key);
                // Recorded even when the load gave nothing; update skips keys that have no chunk.
                layer.just_loaded.insert(key);
            } else if (loader && gGridRunningLoads.load() < MAX_RUNNING_LOADS) {
                // Threads are bounded over all grids; a synchronous load needs none.
                _start_load(std::move(loader), layer_index, key);
            }
        }
    }
    // Unloading walks these entries, so a chunk needs one to be dropped for idleness. Each request
    // restarts the time.
    layer.idle_seconds[key] = 0.0f;
}

void crInfiniteGridModel::_start_load(std::shared_ptr<crObjectLoader> loader, std::uint8_t layer,
                                      std::uint64_t key) {
    // Parameters and delegate must be set before start, because the worker reads the layer and key
    // from them when it reports.
    loader->set_parameter(0, layer);
    loader->set_parameter(1, static_cast<std::int64_t>(key));
    loader->set_delegate(_completions);
    try {
        loader->start();
    } catch (const std::system_error& error) {
        // No thread to be had now: a later request tries again.
        LOG(ERROR) << "Could not start a chunk load: " << error.what();
        return;
    }
    // Registered and counted only once the worker has started, so each count has a loader that
    // _collect_loaded or the destructor takes off again. A worker that finishes earlier does no
    // harm: its result stays queued until the next update.
    _layers[layer].loaders.emplace(key, std::move(loader));
    ++_pending;
    ++gGridRunningLoads;
}

// Shells are visited from the centre outwards, so nearer cells get the free load slots first.
// Unlike a single request, cells above or below the layers are skipped, not clamped. Radius 1
// covers at most 7 cells: the centre and its six face neighbours.
void crInfiniteGridModel::request_chunks_around(const cVector3D<long long>& centre, int radius, bool force) {
    for_each_grid_cell_in_sphere(centre, radius, _layer_count,
                                 [&](const cVector3D<long long>& cell) { request_chunk(cell, force); });
}

void crInfiniteGridModel::request_chunks_near(const cVector3D<double>& world, double world_radius, bool force) {
    // The radius is cut to whole chunks: 40 with chunk size 16 is 2.5, so 2.
    request_chunks_around(get_cell_at(world), saturate_to_int(world_radius / _chunk_size), force);
}

void crInfiniteGridModel::_collect_loaded() {
    for (auto& entry : _completions->take()) {
        if (entry.layer >= _layer_count) continue;
        Layer& layer = _layers[entry.layer];
        const auto found = layer.loaders.find(entry.key);
        // Only the loader still registered under the key may deliver, so a repeated result is
        // ignored and the counters go down once per load.
        if (found == layer.loaders.end() || found->second.get() != entry.loader) continue;
        // A cancelled result is thrown away, but its loader is still removed and its slot freed
        // below.
        if (!found->second->cancelled) _place_chunk(entry.object, entry.layer, entry.key);
        layer.just_loaded.insert(entry.key);
        // Joins a worker that has at most its return left.
        layer.loaders.erase(found);
        --_pending;
        --gGridRunningLoads;
    }
    _completions->taken();
}

void crInfiniteGridModel::_place_chunk(const std::shared_ptr<crObject>& object, std::uint8_t layer_index,
                                       std::uint64_t key) {
    if (!object) return;
    const cVector2D<long long> xz = get_cell_of_key(key);
    // The offset is added to the position the loader gave, so that position is relative to the
    // cell's centre. Cell (2, 1, -1) with size 16 adds (32, 16, -16). Placing the same object
    // twice would move it twice.
    object->position += cVector3D<double>(double(xz.x), double(layer_index), double(xz.y)) * _chunk_size;
    auto* element = dynamic_cast<crGridElement*>(object.get());
    if (element) element->set_router(&_router);
    Layer& layer = _layers[layer_index];
    auto& slot = layer.chunks[key];
    // A different chunk in the slot must lose its router before the assignment releases it, as it
    // may live on elsewhere.
    if (slot && slot != object) _drop_chunk(slot);
    slot = object;
    // An extra cell can only widen a current box; a dirty one is rebuilt from all chunks later.
    if (!_box_dirty) _grow_box(xz);
    // Objects that are not grid elements are stored and updated but take no part in linking.
    if (!element) return;
    const cVector3D<long long> cell(xz.x, layer_index, xz.y);
    for (int d = 0; d < NUM_CARDINAL_DIRECTIONS; ++d) {
        const cVector3D<long long> n = cell + get_cardinal_direction(d);
        if (n.y < 0 || n.y >= _layer_count) continue;
        Layer& other_layer = _layers[static_cast<std::size_t>(n.y)];
        const std::uint64_t other_key = grid_chunk_key(n.x, n.z);
        const auto found = other_layer.chunks.find(other_key);
        if (found == other_layer.chunks.end()) continue;
        auto* neighbour = dynamic_cast<crGridElement*>(found->second.get());
        if (!neighbour) continue;
        element->set_neighbour(static_cast<short>(d), found->second);
        // The link is made from both sides: the chunk found at -X (0) gets this one as its +X (1)
        // neighbour.
        neighbour->set_neighbour(static_cast<short>(OPPOSITE_CARDINAL_DIRECTION[d]), object);
        layer.just_loaded.insert(key);
        // The neighbour's key is recorded as well, so it is announced again now that its
        // surroundings have changed.
        other_layer.just_loaded.insert(other_key);
    }
}

// Detaches the chunk but leaves it in the map; the caller erases or replaces the entry. The box
// may shrink without it, so it has to be rebuilt.
void crInfiniteGridModel::_drop_chunk(const std::shared_ptr<crObject>& chunk) {
    if (auto* element = dynamic_cast<crGridElement*>(chunk.get())) element->set_router(nullptr);
    _box_dirty = true;
}

// Results are collected first, so chunks that finished loading are announced and updated in the
// same call. Unloading comes last, after the idle times have grown.
void crInfiniteGridModel::update(float seconds) {
    _collect_loaded();
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        // Handlers may request chunks meanwhile: their keys wait for the next update.
        _announcing.swap(_layers[i].just_loaded);
        for (const std::uint64_t key : _announcing) {
            if (!_layers[i].chunks.count(key)) continue;
            // The message carries the address of this local, so a receiver must copy what it wants
            // to keep.
            tModelLoaded payload(static_cast<std::uint8_t>(i), key);
            _router.send(cMessage(grid_model_loaded_id(), this, static_cast<const void*>(&payload)));
        }
        // Must be empty before the next swap, or this layer's keys would pass into the next
        // layer's list.
        _announcing.clear();
        for (const auto& entry : _layers[i].chunks)
            entry.second->update(seconds);
        // Time is added even for chunks requested just before. With a limit of 0.01 and a frame of
        // 0.016 seconds, such a chunk would be dropped in this very update, so the limit must
        // exceed the frame time.
        for (auto& entry : _layers[i].idle_seconds)
            entry.second += seconds;
    }
    unload_idle_chunks(_unload_after);
}

void crInfiniteGridModel::unload_idle_chunks(float limit) {
    for (Layer& layer : _layers) {
        for (auto it = layer.idle_seconds.begin(); it != layer.idle_seconds.end();) {
            // The negated test keeps an entry when either side is NaN.
            if (!(it->second >= limit)) {
                ++it;
                continue;
            }
            const auto pending = layer.loaders.find(it->first);
            // The worker is not stopped: its loader stays in the map and counts as pending until
            // its result is collected, and a new request can clear the mark.
            if (pending != layer.loaders.end()) pending->second->cancelled = true;
            const auto chunk = layer.chunks.find(it->first);
            if (chunk != layer.chunks.end()) {
                _drop_chunk(chunk->second);
                layer.chunks.erase(chunk);
            }
            it = layer.idle_seconds.erase(it);
        }
    }
}

// Turns a chunk's change message into the same announcement a load produces, sent at once instead
// of with the next update.
void crInfiniteGridModel::_on_element_changed(const cMessage& message) {
    for (std::size_t i = 0; i < _layers.size(); ++i)
        for (const auto& entry : _layers[i].chunks) {
            // Compares addresses, so the sender must be the chunk's crObject pointer; a pointer to
            // its crGridElement part can have another address and would match nothing.
            if (static_cast<const void*>(entry.second.get()) != message.get_sender()) continue;
            tModelLoaded payload(static_cast<std::uint8_t>(i), entry.first);
            _router.send(cMessage(grid_model_loaded_id(), this, static_cast<const void*>(&payload)));
        }
}

// Rebuilds the box only when a chunk was dropped since the last rebuild. With no chunks left,
// _box_empty stays true and the old bounds must not be read.
void crInfiniteGridModel::_refresh_box() const {
    if (!_box_dirty) return;
    _box_dirty = false;
    _box_empty = true;
    for (const Layer& layer : _layers)
        for (const auto& entry : layer.chunks)
            _grow_box(get_cell_of_key(entry.first));
}

void crInfiniteGridModel::_grow_box(const cVector2D<long long>& xz) const {
    // The first cell sets both corners, so stale bounds do not leak in. Cells (2, 5) and then (-1,
    // 7) give x from -1 to 2 and z from 5 to 7.
    if (_box_empty) {
        _box_low_x = _box_high_x = xz.x;
        _box_low_z = _box_high_z = xz.y;
        _box_empty = false;
        return;
    }
    _box_low_x = std::min(_box_low_x, xz.x), _box_high_x = std::max(_box_high_x, xz.x);
    _box_low_z = std::min(_box_low_z, xz.y), _box_high_z = std::max(_box_high_z, xz.y);
}

}  // namespace Ivra::Ruvo
