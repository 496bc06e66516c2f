// cnSimulation: the zone file, the frame's fixed steps, drawing and the forwards to the static and
// the spirit manager.
#include "world/simulation.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/asset_database.h"
#include "classes/color.h"
#include "spirit/spirit_manager.h"
#include "static/static.h"
#include "static/static_gridlike.h"
#include "static/static_stream.h"
#include "util/binary_stream.h"
#include "util/files.h"

namespace Ivra::Nira {

namespace {

// Two floats and the tag.
constexpr std::uint64_t zone_spawn_bytes = 4 + 4 + 2;

}  // namespace

// The default rate of 0 turns fixed steps off: update then makes one step as long as the frame.
cnSimulation::cnSimulation(std::shared_ptr<cnAssetDatabase> database, float steps_per_second)
    : _stepsPerSecond(steps_per_second), _objectDatabase(std::move(database)) {}

cnSimulation::~cnSimulation() = default;

void cnSimulation::update(float frame_seconds) {
    cSimulationBase::update(frame_seconds);
    // The base warned of it; stepping by it would never end or stall the steps for good.
    if (!std::isfinite(frame_seconds))
        return;
    // Fetched before the steps and used after them, so a step must not replace or destroy the
    // static.
    cnStatic* geometry = get_static();
    // Written as a negated test so that a NaN rate also lands here, along with zero, negative and
    // infinite ones.
    if (!(_stepsPerSecond > 0) || !std::isfinite(_stepsPerSecond)) {
        step(frame_seconds);
    } else {
        const float length = 1.0f / _stepsPerSecond;
        _stepAccumulator += frame_seconds;
        // Steps run until the debt is zero or below, so the last one may run ahead and the next
        // frame pays for it. At 4 steps a second, a frame of 0.625 s takes three steps and leaves
        // -0.125; a second such frame starts at 0.5 and takes two.
        for (int taken = 0; _stepAccumulator > 0; ++taken) {
            if (taken == max_steps_per_frame) {
                _stepAccumulator = 0;
                break;
            }
            step(length);
            _stepAccumulator -= length;
        }
    }
    // Layers and static get the frame's real time once, however many steps ran or were dropped.
    for (const auto& layer : _overlayLayers)
        layer->update(frame_seconds);
    if (geometry != nullptr)
        geometry->update(frame_seconds);
}

void cnSimulation::save(std::ostream& out) {
    // Checked before the first write; cast to 16 bits, 65536 points would be stored as a count of
    // 0.
    if (_spawnPoints.size() > max_spawn_points)
        throw std::runtime_error("Zone: " + std::to_string(_spawnPoints.size()) +
                                 " spawn points are more than a zone file holds");
    // A grid static writes only its window, so spawn points go from its corner too.
    cVector2D<double> shift{0, 0};
    if (const auto* grid = dynamic_cast<const _cnStaticGridlike*>(get_static()))
        shift = grid->get_file_shift();
    write_binary(out, std::uint16_t(_spawnPoints.size()));
    // Ten bytes a point, in the order load reads them; zone_spawn_bytes must change along with
    // this layout.
    for (const auto& [position, tag] : _spawnPoints) {
        write_binary(out, float(position.x + shift.x));
        write_binary(out, float(position.y + shift.y));
        write_binary(out, tag);
    }
    if (cnStatic* geometry = get_static())
        geometry->save(out);
}

// The static is asked for after prepare, so what prepare sets up is what gets filled. The spawn
// points are not touched here.
std::int32_t cnSimulation::create(std::int32_t parameter) {
    prepare(parameter);
    if (cnStatic* geometry = get_static()) {
        if (_generator)
            _generator(*geometry);
        else
            geometry->reset();
    }
    return reset();
}

std::int32_t cnSimulation::load(std::istream& in, std::int32_t parameter) {
    // Read whole before anything changes: the static commits only a stream it read to the end.
    const auto count = read_static_field<std::uint16_t>(in, "the spawn point count");
    // Dividing the bytes left keeps a false count from reserving memory: with 29 bytes left, 29 /
    // 10 is 2, so a count of 3 is refused.
    if (count > static_bytes_left(in) / zone_spawn_bytes)
        throw std::runtime_error("Zone: a spawn point count of " + std::to_string(count) + " exceeds the bytes left");
    std::vector<tSpawnPoint> points;
    points.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto x = read_static_field<float>(in, "a spawn point");
        const auto y = read_static_field<float>(in, "a spawn point");
        const auto tag = read_static_field<std::uint16_t>(in, "a spawn point");
        points.emplace_back(cVector2D<double>(x, y), tag);
    }
    prepare(parameter);
    if (cnStatic* geometry = get_static())
        geometry->load(in);
    // Replaced after the static has loaded, so an exception from it leaves the old points in
    // place. They must be in place before reset, which may read them.
    _spawnPoints = std::move(points);
    return reset();
}

std::int32_t cnSimulation::load_file(const std::string& path, std::int32_t parameter) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Zone file " + path + " cannot be read");
    // Also covers prepare and reset, which run inside load. Exceptions of other types pass through
    // without the path.
    try {
        return load(in, parameter);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Zone file " + path + ": " + error.what());
    }
}

bool cnSimulation::save_file(const std::string& path) {
    // Built in memory first, so an exception from save comes before the file is touched.
    std::ostringstream out(std::ios::binary);
    save(out);
    return write_file_atomic(path, out.str());
}

void cnSimulation::repopulate() {
    cnSpiritManager* manager = get_spirit_manager();
    cnStatic* geometry = get_static();
    if (manager == nullptr || geometry == nullptr)
        return;
    // The manager must be told before the static starts handing it spirits.
    manager->begin_repopulate();
    geometry->spawn_objects(manager);
}

std::int32_t cnSimulation::draw(const cCamera2D& camera, std::int32_t pass) {
    const cVector2D<double> none{0, 0};
    if (cnStatic* geometry = get_static())
        geometry->draw(camera, cColor(1, 1, 1, 1));
    else
        draw_background(camera, pass, 1.0, none, none);
    for (const auto& layer : _overlayLayers)
        layer->draw(camera, pass);
    return draw_final(camera, pass, 1.0, none, none);
}

void cnSimulation::forward_event(std::int32_t value) {
    if (cnStatic* geometry = get_static())
        geometry->on_value(value);
    if (cnSpiritManager* manager = get_spirit_manager())
        manager->forward_event(value);
}

std::int64_t cnSimulation::forward_query(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d,
                                         std::int64_t e) {
    cnSpiritManager* manager = get_spirit_manager();
    // A zone without a manager answers 0, which a caller can't tell from a manager's own 0.
    return manager != nullptr ? manager->forward_query(a, b, c, d, e) : 0;
}

std::int64_t cnSimulation::forward_query_2(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d,
                                           std::int64_t e) {
    cnSpiritManager* manager = get_spirit_manager();
    return manager != nullptr ? manager->forward_query_2(a, b, c, d, e) : 0;
}

bool cnBoundedRepeat::repeat_until_done() {
    std::uint32_t n = _limit;
    while (n != 0 && !is_done()) {
        step();
        --n;
    }
    // The test isn't made again after the last step. With a limit of 3, a test that holds after
    // two steps gives true, but one that holds only after the third gives false, as n is already
    // 0.
    return n != 0;
}

}  // namespace Ivra::Nira
