// crInfiniteGridModel: a world of unbounded extent made of chunks built on demand by a pluggable
// algorithm, in the background or at once, kept while requested, linked to their neighbours and
// announced on the grid's own router; its collisions, ray casts and character collision.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "app/message_router.h"
#include "grid/grid_cell.h"
#include "object/contact_collider.h"
#include "object/object.h"
#include "object/object_loader.h"
#include "object/object_physical.h"

namespace Ivra::Ruvo {

// Makes the loader of one cell; an empty loader means nothing to load there.
class crInfiniteGridModelAlgorithm {
public:
    crInfiniteGridModelAlgorithm(cApplication* application, std::int32_t owner_tag)
        : _application(application), _ownerTag(owner_tag) {}
    virtual ~crInfiniteGridModelAlgorithm() = default;

    virtual std::shared_ptr<crObjectLoader> create_loader(const cVector3D<long long>& cell) = 0;

    // Handed on to the loaders and chunks it makes.
    cApplication* get_application() const { return _application; }
    std::int32_t get_owner_tag() const { return _ownerTag; }

private:
    cApplication* _application;
    std::int32_t _ownerTag;
};

class cGridCompletions;

// Main thread only: loader threads touch nothing of the model but its completion queue, so the
// maps, links and views change only in requests, updates and unloads.
class crInfiniteGridModel : public crObject, public crContactCollider {
public:
    using tPtr = std::shared_ptr<crInfiniteGridModel>;
    // "ModelLoaded" payload: the layer and the chunk key.
    using tModelLoaded = std::tuple<std::uint8_t, std::uint64_t>;

    struct Layer {
        std::unordered_map<std::uint64_t, std::shared_ptr<crObjectLoader>> loaders;
        std::unordered_map<std::uint64_t, std::shared_ptr<crObject>> chunks;
        std::map<std::uint64_t, float> idle_seconds;
        std::set<std::uint64_t> just_loaded;
    };

    // Background chunk loads running at once over all grids.
    static constexpr int MAX_RUNNING_LOADS = 8;

    // Throws std::invalid_argument for 0 layers or a chunk size that is not finite and positive.
    // A pending-load limit of 0 (or more than MAX_RUNNING_LOADS) means MAX_RUNNING_LOADS.
    crInfiniteGridModel(cApplication* application, std::int32_t owner_tag,
                        std::shared_ptr<crInfiniteGridModelAlgorithm> algorithm, double chunk_size,
                        std::uint8_t layer_count, float unload_after, std::int32_t max_pending_loads);
    // Cancels every load, drops every chunk and joins the loaders.
    ~crInfiniteGridModel() override;
    crInfiniteGridModel(const crInfiniteGridModel&) = delete;
    // Refused: logs and leaves the grid as it is.
    crInfiniteGridModel& operator=(const crInfiniteGridModel& other);

    std::uint8_t get_layer_count() const { return _layer_count; }
    Layer& get_layer(std::size_t index) { return _layers.at(index); }
    const Layer& get_layer(std::size_t index) const { return _layers.at(index); }
    cMessageRouter& get_router() { return _router; }
    double get_chunk_size() const { return _chunk_size; }

    static std::uint64_t get_chunk_key(const cVector2D<long long>& cell) { return grid_chunk_key(cell.x, cell.y); }
    static cVector2D<long long> get_cell_of_key(std::int32_t low, std::int32_t high) {
        return grid_cell_of_key(low, high);
    }
    static cVector2D<long long> get_cell_of_key(std::uint64_t key) {
        return grid_cell_of_key(static_cast<std::int32_t>(key & 0xffffffffu), static_cast<std::int32_t>(key >> 32));
    }
    // Cell n covers ((n - 0.5) size, (n + 0.5) size]; saturating, NaN gives 0.
    cVector3D<long long> get_cell_at(const cVector3D<double>& world) const;
    // The cell's y clamped into the layers.
    std::shared_ptr<crObject> get_chunk(const cVector3D<long long>& cell) const;
    std::shared_ptr<crObject> get_chunk_at(const cVector3D<double>& world) const { return get_chunk(get_cell_at(world)); }

    // A cell outside the layers lands in the nearest one; force loads at once.
    void request_chunk(const cVector3D<long long>& cell, bool force);
    // Shell by shell from the centre, inside the sphere, skipping cells outside the layers.
    void request_chunks_around(const cVector3D<long long>& centre, int radius, bool force);
    void request_chunks_near(const cVector3D<double>& world, double world_radius, bool force);

    // Places the finished loads, announces new and re-linked chunks, updates the chunks, ages
    // them and drops the idle ones.
    void update(float seconds) override;
    // Drops chunks idle for at least limit seconds; their pending loads are cancelled.
    void unload_idle_chunks(float limit);

    // The loaded chunks whose cells overlap the cube, by layer, then z, then x.
    std::vector<std::shared_ptr<crObject>> collect_chunks_in_box(const cVector3D<double>& centre, double half) const;
    // The same into a list the caller keeps (emptied first).
    void collect_chunks_in_box(const cVector3D<double>& centre, double half,
                               std::vector<std::shared_ptr<crObject>>& out) const;

    bool intersects(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    bool resolve_collision(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    // The chunks' responses OR-ed.
    std::uint8_t collide(const crObject::tPtr& other, const cVector3D<double>& offset) override;
    // The first chunk along the ray that reports a hit, within the loaded cells.
    cRaycastResult raycast(const cRay& ray) const override;

    // 1 << d for each push d, OR the settle's flags; 0 without moving for a character with no config.
    virtual std::uint8_t collide_character(const std::shared_ptr<crObjectPhysical>& character);
    // Four push-outs (-1 none) for directions 0, 1, 4 and 5; here none.
    virtual void get_character_side_limits(const std::shared_ptr<crObjectPhysical>& character,
                                           const std::vector<std::shared_ptr<crObject>>& chunks,
                                           const tSurfaceHeight* floors, const tSurfaceHeight* ceilings,
                                           double* limits);

    // Refused: a generated grid is not stored whole.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    // Background loads started by any grid and not yet collected.
    static int running_loads();

protected:
    // For worlds whose algorithm needs what their own constructor makes first.
    void set_algorithm(std::shared_ptr<crInfiniteGridModelAlgorithm> algorithm) { _algorithm = std::move(algorithm); }

private:
    void _on_element_changed(const cMessage& message);
    void _place_chunk(const std::shared_ptr<crObject>& object, std::uint8_t layer, std::uint64_t key);
    void _drop_chunk(const std::shared_ptr<crObject>& chunk);
    void _start_load(std::shared_ptr<crObjectLoader> loader, std::uint8_t layer, std::uint64_t key);
    void _collect_loaded();
    void _refresh_box() const;
    void _grow_box(const cVector2D<long long>& xz) const;

    std::uint8_t _layer_count;
    double _chunk_size;
    cMessageRouter _router;
    std::shared_ptr<crInfiniteGridModelAlgorithm> _algorithm;
    float _unload_after;
    std::int32_t _max_pending_loads;
    std::vector<Layer> _layers;
    std::shared_ptr<cGridCompletions> _completions;
    int _pending = 0;
    // Scratch kept between frames so that steady frames allocate nothing.
    std::set<std::uint64_t> _announcing;
    std::vector<std::shared_ptr<crObject>> _character_chunks;
    // The x and z range of the loaded cells, recomputed after a drop.
    mutable bool _box_dirty = false;
    mutable bool _box_empty = true;
    mutable long long _box_low_x = 0, _box_high_x = 0, _box_low_z = 0, _box_high_z = 0;
};

// Short vertical rays from the character's four corners into each chunk: the highest floor and
// the lowest ceiling per corner (none where the rays hit nothing).
void probe_character_corners(const crObjectPhysical& character, const std::vector<std::shared_ptr<crObject>>& chunks,
                             tSurfaceHeight* floors, tSurfaceHeight* ceilings);

}  // namespace Ivra::Ruvo
