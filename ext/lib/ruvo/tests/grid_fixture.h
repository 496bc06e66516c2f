// Chunks, loaders and algorithms for the infinite grid's tests: synchronous, gated by a
// cTestGate, empty or throwing loads, and chunks whose ray casts are logged and can hit a plane.
#pragma once

#include <atomic>
#include <functional>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "brenn_test_support.h"
#include "grid/grid_element.h"
#include "grid/infinite_grid_model.h"
#include "object/object_physical.h"

namespace Ivra::Ruvo::test {

// Every ray cast into a chunk, as the chunk's position.
struct cGridRayLog {
    std::vector<cVector3D<double>> asked;
};

class cGridChunk : public crObject, public crGridElement {
public:
    cGridChunk() : crObject(nullptr, 7) {}

    // A horizontal plane at this world height answers vertical rays that cross it.
    std::optional<double> plane;
    // Any ray hits (at the chunk's position) when set.
    bool hit_all = false;
    cGridRayLog* log = nullptr;
    int updates = 0;

    cRaycastResult raycast(const cRay& ray) const override {
        if (log) log->asked.push_back(position);
        cRaycastResult result;
        if (hit_all) {
            result.hit = true;
            result.point = position;
            return result;
        }
        const cVector3D<double>& d = ray.get_direction();
        if (!plane || d.y == 0 || d.x != 0 || d.z != 0) return result;
        const double t = (*plane - ray.get_origin().y) / d.y;
        if (t < 0 || (ray.get_length() > 0 && t > ray.get_length())) return result;
        result.hit = true;
        result.point = ray.point_at(t);
        result.distance = t;
        return result;
    }
    void update(float step) override {
        (void)step;
        ++updates;
    }
    void changed() {
        if (_router) _router->send(cMessage("ElementChanged", static_cast<crObject*>(this), static_cast<const void*>(nullptr)));
    }
};

// What a test loader does in load.
enum class eGridLoad { Chunk, Empty, Throw };

class cGridLoader : public crObjectLoader {
public:
    using tMake = std::function<std::shared_ptr<cGridChunk>()>;
    cGridLoader(bool immediate, Ivra::test::cTestGate* gate, eGridLoad what, std::function<void(cGridChunk&)> shape,
                tMake make)
        : crObjectLoader(nullptr, 7), _immediate(immediate), _gate(gate), _what(what), _shape(std::move(shape)),
          _make(std::move(make)) {}
    ~cGridLoader() override { join(); }

    bool load_immediately() override { return _immediate; }
    std::shared_ptr<crObject> load() override {
        if (_gate) _gate->pass();
        if (_what == eGridLoad::Throw) throw std::runtime_error("chunk refused");
        if (_what == eGridLoad::Empty) return nullptr;
        auto chunk = _make ? _make() : std::make_shared<cGridChunk>();
        if (_shape) _shape(*chunk);
        return chunk;
    }

private:
    bool _immediate;
    Ivra::test::cTestGate* _gate;
    eGridLoad _what;
    std::function<void(cGridChunk&)> _shape;
    tMake _make;
};

// Logs the cells it was asked for; synchronous unless a gate is given.
class cGridAlgorithm : public crInfiniteGridModelAlgorithm {
public:
    explicit cGridAlgorithm(Ivra::test::cTestGate* gate_value = nullptr)
        : crInfiniteGridModelAlgorithm(nullptr, 7), gate(gate_value) {}

    std::shared_ptr<crObjectLoader> create_loader(const cVector3D<long long>& cell) override {
        std::lock_guard lock(_mutex);
        cells.push_back(cell);
        if (no_loader) return nullptr;
        auto loader = std::make_shared<cGridLoader>(gate == nullptr, gate, what, shape, make);
        if (keep_loaders) made.push_back(loader);
        return loader;
    }
    // Waits for every kept loader's load and completion (the tests' only wait).
    void join_all() {
        std::lock_guard lock(_mutex);
        for (const auto& loader : made)
            loader->join();
    }
    std::size_t asked() {
        std::lock_guard lock(_mutex);
        return cells.size();
    }

    Ivra::test::cTestGate* gate;
    eGridLoad what = eGridLoad::Chunk;
    bool no_loader = false;
    // Kept loaders outlive the grid's hold on them, so tests can join them.
    bool keep_loaders = false;
    std::vector<std::shared_ptr<cGridLoader>> made;
    std::function<void(cGridChunk&)> shape;
    // Makes the chunk instead of a plain cGridChunk.
    cGridLoader::tMake make;
    std::vector<cVector3D<long long>> cells;

private:
    std::mutex _mutex;
};

struct cGridSetup {
    double size = 10;
    std::uint8_t layers = 2;
    float unload_after = 5;
    std::int32_t limit = 0;
};

inline std::shared_ptr<crInfiniteGridModel> make_grid(std::shared_ptr<cGridAlgorithm> algorithm,
                                                      cGridSetup setup = {}) {
    return std::make_shared<crInfiniteGridModel>(nullptr, 7, std::move(algorithm), setup.size, setup.layers,
                                                 setup.unload_after, setup.limit);
}

// Counts "ModelLoaded" deliveries on a grid's router as (layer, key).
class cGridAnnouncements {
public:
    explicit cGridAnnouncements(crInfiniteGridModel& grid) : _grid(grid) {
        grid.get_router().subscribe(this, [this](const cMessage& m) {
            seen.push_back(*static_cast<const crInfiniteGridModel::tModelLoaded*>(m.get_payload()));
        }, "ModelLoaded");
    }
    ~cGridAnnouncements() { _grid.get_router().unsubscribe(this); }
    cGridAnnouncements(const cGridAnnouncements&) = delete;
    cGridAnnouncements& operator=(const cGridAnnouncements&) = delete;

    std::vector<crInfiniteGridModel::tModelLoaded> seen;

private:
    crInfiniteGridModel& _grid;
};

// A character whose height is the config's.
class cGridCharacterConfig : public crObjectPhysicalConfig {
public:
    explicit cGridCharacterConfig(double height) : _height(height) {}
    double get_height() const override { return _height; }

private:
    double _height;
};

}  // namespace Ivra::Ruvo::test
