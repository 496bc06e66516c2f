// crParticleSystem: emission into the two lists, the motion step with one stable removal of the
// dead, and the per-particle quads with their atlas cells.
#include "particle/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glog/logging.h>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "classes/material.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "particle/asset_particle_config.h"
#include "render/render_state.h"
#include "render/shader_set.h"
#include "util/random.h"

namespace Ivra::Ruvo {

namespace {
// Radians in one turn, the upper end of the random starting angle a particle gets at birth.
constexpr float FULL_TURN = 6.2831855f;

// Velocity changes before position, so a step already moves with the speed it has just gained:
// from rest without friction, gravity -10 over dt 0.1 gives velocity -1 and a move of -0.1 in that
// same step.
void step_particles(std::vector<std::shared_ptr<crParticle>>& particles, float dt) {
    for (const auto& p : particles) {
        const crParticleMotion& motion = *p->config->motion;
        p->velocity += motion.gravity * double(dt);
        // The loss grows with the square of the speed. Speed 10, friction 0.01 and dt 0.1 give a
        // factor of 0.01, so the particle loses 0.1 of its speed in this step.
        if (motion.friction != 0) p->velocity -= p->velocity * (p->velocity.magnitude() * motion.friction * dt);
        p->position += p->velocity * double(dt);
        // Removal below needs a negative life_left, so a particle that lands on exactly 0 stays in
        // the list for one more draw, at life fraction 1, where its alpha is 0.
        p->life_left -= dt;
    }
    // One pass keeps the survivors in their order.
    std::erase_if(particles, [](const std::shared_ptr<crParticle>& p) { return p->life_left < 0; });
}
}  // namespace

// The velocity initialiser reads the member config, since the parameter has been moved from and is
// empty by then. This relies on config being declared before velocity in the struct. The
// configuration and its motion must not be null.
crParticle::crParticle(const cVector3D<double>& position_value, const cMatrix3D& emitter_orientation,
                       const cVector3D<double>& inherited_velocity, float lifespan_value,
                       std::shared_ptr<crParticleConfig> config_value, const cColor& color_value)
    : config(std::move(config_value)),
      position(position_value),
      velocity(config->motion->initial_velocity(emitter_orientation) + inherited_velocity),
      color(color_value),
      life_left(lifespan_value),
      lifespan(lifespan_value),
      random(random_unit()),
      angle(random_float(0, FULL_TURN)) {}

crParticleSystem::crParticleSystem(cModuleHobbin& platform)
    : _graphics(&platform.get_api<cApiGraphics>()),
      _shaders(&platform.get_api<cApiShaderGenerator>()),
      _assets(&platform.get_api<cApiAssetManager>()) {}

void crParticleSystem::init() { _shader_set = _shaders->create_unlit(0, false); }

// A null config emits nothing, and so does a count of 0 or less. Each particle shares ownership of
// the configuration, which therefore lives at least as long as its last particle.
void crParticleSystem::emit(const cTransform3D& emitter, const cVector3D<double>& inherited_velocity,
                            const std::shared_ptr<crParticleConfig>& config, std::int32_t count,
                            const cColor& color) {
    if (!config) return;
    const cMatrix3D orientation(emitter.orientation);
    // The list is chosen once, at emission, from the blending of the configuration. draw relies on
    // this split: it sorts _blended alone and sets no mode for each particle of _unblended.
    auto& list = config->visual->blending == BLENDING_NONE ? _unblended : _blended;
    for (std::int32_t i = 0; i < count; ++i) {
        const float lifespan = config->random_lifespan();
        const cVector3D<double> position = config->emission->emit_position(emitter);
        list.push_back(std::make_shared<crParticle>(position, orientation, inherited_velocity, lifespan, config, color));
    }
}

void crParticleSystem::emit_by_id(const cTransform3D& emitter, const cVector3D<double>& inherited_velocity,
                                  const std::string& id, std::int32_t count, const cColor& color) {
    // An id without an asset returns silently, while a configuration that cannot be read is logged
    // below.
    const auto asset = _assets->get_asset<crAssetParticleConfig>(id, false);
    if (!asset) return;
    std::shared_ptr<crParticleConfig> config;
    try {
        // Only the reading is inside the try block, so an exception from emit itself is not
        // reported as a bad configuration.
        config = asset->get_config();
    } catch (const std::exception& error) {
        LOG(ERROR) << "ASSERT: Could not read particle configuration " << id << ": " << error.what();
        return;
    }
    emit(emitter, inherited_velocity, config, count, color);
}

void crParticleSystem::update(float dt) {
    step_particles(_unblended, dt);
    step_particles(_blended, dt);
}

// Not const, because it stores a depth in the blended particles and leaves _blended reordered.
void crParticleSystem::draw(const cCamera3D& camera) {
    const cMatrix3D& view = camera.orientation();
    const cVector3D<double> axis = column2(view);
    // Depth is the projection of the camera-to-particle vector on the third column of the
    // orientation. Storing it first gives the sort fixed keys, drawn in ascending order; particles
    // of equal depth may come out in either order.
    for (const auto& p : _blended) p->depth = static_cast<float>((p->position - camera.position()).dot(axis));
    std::sort(_blended.begin(), _blended.end(),
              [](const std::shared_ptr<crParticle>& a, const std::shared_ptr<crParticle>& b) {
                  return a->depth < b->depth;
              });
    const cColor black(0, 0, 0, 1);
    _graphics->set_material(cMaterial(black, black, black, cColor(1, 1, 1, 1), 0));
    // Set once for all the unblended particles; the blended ones set their own mode in
    // _draw_particle, as their configurations may differ.
    _graphics->set_draw_mode(BLENDING_NONE);
    for (const auto& p : _unblended) _draw_particle(*p, view, false);
    for (const auto& p : _blended) _draw_particle(*p, view, true);
    // Back to None, the mode a camera pass draws in, for whatever the scene draws next.
    if (!_blended.empty()) _graphics->set_draw_mode(BLENDING_NONE);
}

void crParticleSystem::_draw_particle(const crParticle& p, const cMatrix3D& view, bool blended) const {
    const crParticleConfig& config = *p.config;
    const float u = particle_life_fraction(p.life_left, p.lifespan);
    // Half the side of the quad, since the corners are placed h away from the centre along both
    // axes.
    const double h = config.sizes->evaluate(p.random, u) / 2.0;
    const cColor curve = config.colors->evaluate(u);
    // The colour curve is tinted by the particle's own colour, and alpha also fades linearly to 0
    // at death: at u = 0.25, three quarters of it remain.
    const cColor colour(curve.r * p.color.r, curve.g * p.color.g, curve.b * p.color.b,
                        curve.a * p.color.a * (1.0f - u));
    _graphics->textures->bind(config.visual->texture, 0);
    if (_shader_set) _graphics->shaders->use_program(_shader_set->get_program(0));
    if (blended) _graphics->set_draw_mode(static_cast<std::uint16_t>(config.visual->blending));

    const cVector3D<double> a = column0(view), b = column1(view);
    const double cosine = std::cos(p.angle), sine = std::sin(p.angle);
    // The first two camera columns turned by the particle's angle within their own plane, so the
    // quad spins but still faces the camera.
    const cVector3D<double> x = a * cosine - b * sine, y = a * sine + b * cosine;
    const cVector3D<double> c0 = p.position + y * h + x * h, c1 = p.position + y * h - x * h;
    const cVector3D<double> c2 = p.position - y * h - x * h, c3 = p.position - y * h + x * h;

    const long long columns = config.visual->frames.x, rows = config.visual->frames.y;
    const long long total = columns * rows;
    // The atlas plays through once in a lifetime. With 4 columns and 2 rows, u = 0.5 gives frame
    // 4, which is column 0 of row 1 and so d = (0, 0.5). The cap at total - 1 keeps u = 1 on frame
    // 7 instead of a ninth cell.
    const long long frame = static_cast<long long>(std::min(static_cast<double>(total) * u, double(total - 1)));
    const double du = 1.0 / double(columns), dv = 1.0 / double(rows);
    const cVector2D<double> d(double(frame % columns) * du, double(frame / columns) * dv);
    const cVector2D<double> t0 = d + cVector2D<double>(du, 0), t2 = d + cVector2D<double>(0, dv);
    const cVector2D<double> t3 = d + cVector2D<double>(du, dv);
    // The two triangles share the diagonal from c0 to c2, and t0, d, t2 and t3 are the cell
    // corners for c0 to c3 in that order.
    _graphics->caches->draw_triangle_3d(c0, nullptr, t0, colour, c1, nullptr, d, colour, c2, nullptr, t2, colour);
    _graphics->caches->draw_triangle_3d(c0, nullptr, t0, colour, c2, nullptr, t2, colour, c3, nullptr, t3, colour);
}

void crParticleSystem::clear() {
    _unblended.clear();
    _blended.clear();
}

}  // namespace Ivra::Ruvo
