// Fuzzes particle files: Dov text read into a configuration (no asset manager, so every named
// texture is unused), its curves looked up across and beyond the life range, its birth points
// and first velocities, and a few particles stepped and drawn into a table of counting entries.
// Bad input must end in an exception of the data format or a logged "ASSERT: " line.
#include <glog/logging.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>

#include "dov_reader.h"
#include "particle/particle_system.h"
#include "particle_counting_table.h"

using namespace Ivra;
using namespace Ivra::Ruvo;

namespace {
test::cParticleCountingTable& counting_table() {
    static auto* shared = new test::cParticleCountingTable(IVRA_FUZZ_RUN_DIR);
    return *shared;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;  // the logged faults are expected; writing them is slow
    counting_table();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<crParticleConfig> config;
    try {
        config = std::make_shared<crParticleConfig>(nullptr, dov_parse_string_quietly(text, "fuzz.ptc"));
    } catch (const std::exception&) {
        return 0;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float lifespan : {2.0f, 0.0f, -1.0f, nan}) {
        for (float life_left : {lifespan, 0.5f, 0.0f, -3.0f, nan}) {
            const float u = particle_life_fraction(life_left, lifespan);
            (void)config->sizes->evaluate(0.5f, u);
            (void)config->colors->evaluate(u);
        }
    }
    const cTransform3D emitter({1, 2, 3}, cQuaternion(0, 0, 0, 1));
    (void)config->emission->emit_position(emitter);
    (void)config->motion->initial_velocity(cMatrix3D());
    crParticleSystem system(counting_table().hobbin);
    system.emit(emitter, {0, 0, 0}, config, 3, cColor(1, 1, 1, 1));
    const cCamera3D camera({0, 0, -5}, cMatrix3D());
    system.draw(camera);
    system.update(config->lifespan_base / 2);
    system.draw(camera);
    system.update(std::abs(config->lifespan_base) + std::abs(config->lifespan_extra) + 1);
    system.draw(camera);
    return 0;
}
