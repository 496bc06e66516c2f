// cnSimulation: one zone of the 2D world: its spawn points, object database, static and spirit
// manager (given by the concrete zone), overlay layers, the zone file, and the frame's steps.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "classes/vector.h"
#include "simulation/simulation_base.h"

namespace Ivra {
class cCamera2D;
}

namespace Ivra::Nira {

class cnAssetDatabase;
class cnSpiritManager;
class cnStatic;
class iSpiritWorldContext;

// Updated and drawn over the static, in the zone's order.
class cnSimulationOverlayLayer {
public:
    virtual ~cnSimulationOverlayLayer() = default;
    virtual void update(float dt) = 0;
    virtual void draw(const cCamera2D& camera, std::int32_t pass) = 0;
};

// A position in cells with a tag the zone keeps and saves unchanged.
using tSpawnPoint = std::tuple<cVector2D<double>, std::uint16_t>;

class cnSimulation : public cSimulationBase {
public:
    // The count field is 16 bits wide.
    static constexpr std::size_t max_spawn_points = 65535;
    // The most fixed steps one frame runs: a long frame (a stall, a breakpoint) would otherwise owe
    // hundreds, and a slow step makes the next frame owe more still. What is owed beyond is dropped.
    static constexpr int max_steps_per_frame = 8;

    explicit cnSimulation(std::shared_ptr<cnAssetDatabase> database = {}, float steps_per_second = 0);
    ~cnSimulation() override;

    // The base's update, the steps owed, then the overlay layers and the static.
    void update(float frame_seconds) override;
    virtual cnSpiritManager* get_spirit_manager() = 0;
    virtual cnStatic* get_static() = 0;
    // The context this zone hands its spirits, the one their messages carry; null when none.
    virtual iSpiritWorldContext* get_world_context() { return nullptr; }
    // The spawn block, then the static's own form. Throws std::runtime_error, writing nothing,
    // for more spawn points than the count can hold.
    virtual void save(std::ostream& out);
    virtual std::int32_t reset() = 0;
    // Drawn in place of a static, which the zone lacks.
    virtual void draw_background(const cCamera2D&, std::int32_t, double, const cVector2D<double>&,
                                 const cVector2D<double>&) {}
    virtual std::int32_t draw_final(const cCamera2D&, std::int32_t, double, const cVector2D<double>&,
                                    const cVector2D<double>&) {
        return 0;
    }
    virtual void prepare(std::int32_t) {}
    virtual void step(float seconds) = 0;

    // Fresh content from the generator, else the static's default rows; then reset.
    std::int32_t create(std::int32_t parameter);
    // The zone file's content, then reset. A cut or forged stream throws std::runtime_error and
    // the zone keeps its content.
    std::int32_t load(std::istream& in, std::int32_t parameter);
    // The same from a file, whose name the error carries.
    std::int32_t load_file(const std::string& path, std::int32_t parameter);
    // Written whole or not at all.
    bool save_file(const std::string& path);
    // The spirits of the static's object layer made again in the manager.
    void repopulate();
    // The static (else the background), the overlay layers, then the final pass, whose result it is.
    std::int32_t draw(const cCamera2D& camera, std::int32_t pass);

    void forward_event(std::int32_t value);
    std::int64_t forward_query(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, std::int64_t e);
    std::int64_t forward_query_2(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, std::int64_t e);

    std::size_t get_spawn_point_count() const { return _spawnPoints.size(); }
    const tSpawnPoint& get_spawn_point(std::size_t i) const { return _spawnPoints[i]; }
    void set_spawn_point(std::size_t i, const tSpawnPoint& point) { _spawnPoints[i] = point; }
    void add_spawn_point(const tSpawnPoint& point) { _spawnPoints.push_back(point); }

    void add_overlay_layer(std::shared_ptr<cnSimulationOverlayLayer> layer) { _overlayLayers.push_back(std::move(layer)); }
    void set_generator(std::function<void(cnStatic&)> generator) { _generator = std::move(generator); }
    const std::shared_ptr<cnAssetDatabase>& get_object_database() const { return _objectDatabase; }
    float get_steps_per_second() const { return _stepsPerSecond; }
    void set_steps_per_second(float rate) { _stepsPerSecond = rate; }
    float get_step_accumulator() const { return _stepAccumulator; }

protected:
    float _stepsPerSecond;
    std::shared_ptr<cnAssetDatabase> _objectDatabase;
    std::vector<tSpawnPoint> _spawnPoints;
    std::vector<std::shared_ptr<cnSimulationOverlayLayer>> _overlayLayers;
    std::function<void(cnStatic&)> _generator;
    float _stepAccumulator = 0;
};

// A test and a step run until the test holds, at most a number of times.
class cnBoundedRepeat {
public:
    explicit cnBoundedRepeat(std::uint32_t limit) : _limit(limit) {}
    virtual ~cnBoundedRepeat() = default;
    virtual bool is_done() = 0;
    virtual void step() = 0;
    // True when the test held before the limit's steps had run; a limit of 0 tests nothing.
    bool repeat_until_done();

private:
    std::uint32_t _limit;
};

}  // namespace Ivra::Nira
