// crParticleConfig: reading the sections of a particle file, the curve lookups, the first
// velocity and the birth point of a particle.
#include "particle/particle_config.h"

#include <glog/logging.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "api/api_asset_manager.h"
#include "dov_readers.h"
#include "dov_value.h"
#include "render/render_state.h"
#include "util/random.h"

namespace Ivra::Ruvo {

namespace {

// A name's position here is stored as the emission type, so the order must follow the enum's
// values.
const std::array<std::string, NUM_PARTICLE_EMISSION_SHAPES> EMISSION_SHAPE_NAMES = {"Cube", "Sphere", "Cone"};

// The position of name in names, or fallback.
template <std::size_t N>
std::int32_t index_of_name(const std::array<std::string, N>& names, const std::string& name, std::int32_t fallback) {
    // The match is exact, including case: "cone" is not "Cone" and gives the fallback.
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? fallback : static_cast<std::int32_t>(found - names.begin());
}

float number_key(const cDovValue& section, const char* key, float fallback) {
    return section.has_key(key) ? section.at(key).to_float() : fallback;
}

// A short list gives (0, 0, 0), as does an absent key.
cVector3D<double> vector_key(const cDovValue& section, const char* key) {
    const cVector3D<double> zero(0, 0, 0);
    return section.has_key(key) ? *read_dov_vector3(section.at(key), 0, zero) : zero;
}

void report(const cDovValue& where, const char* key, const char* problem) {
    LOG(ERROR) << "ASSERT: " << problem << " (\"" << key << "\" at " << where.source_info() << ")";
}

// Blends point i and its successor by the fraction between them; fraction in [0, 1], n >= 1.
template <class T, class Blend>
auto curve_lookup(const std::vector<T>& points, float fraction, Blend blend) {
    // Three points at fraction 0.75 give x 1.5: points 1 and 2, blended half and half. At fraction
    // 1, x is 2 and the successor is held at the last point, so nothing past the end is read. An
    // empty list would wrap size() - 1; the readers below prevent that by filling in a default.
    const float x = static_cast<float>(points.size() - 1) * fraction;
    const std::size_t i = static_cast<std::size_t>(std::floor(x));
    const std::size_t j = std::min(i + 1, points.size() - 1);
    return blend(points[i], points[j], x - static_cast<float>(i));
}

float lerp(float a, float b, float w) { return a * (1 - w) + b * w; }

std::shared_ptr<crParticleColorCurve> read_colors(const cDovValue& root) {
    auto curve = std::make_shared<crParticleColorCurve>();
    const cColor white(1, 1, 1, 1);
    if (root.has_key("colors")) {
        const cDovValue& list = root.at("colors");
        for (const auto& [key, element] : list) curve->points.push_back(*read_dov_color(element, 0, white));
        if (curve->points.empty()) report(list, "colors", "A colour curve needs a point; the default is used");
    }
    // Runs for an absent key as well as an empty list. The default is white fading out, with alpha
    // 0.5 at half life.
    if (curve->points.empty()) curve->points = {white, cColor(1, 1, 1, 0)};
    return curve;
}

std::shared_ptr<crParticleSizeCurve> read_sizes(const cDovValue& root) {
    auto curve = std::make_shared<crParticleSizeCurve>();
    if (root.has_key("sizes")) {
        const cDovValue& list = root.at("sizes");
        const std::vector<cDovValue> numbers = list.values();
        // The flat list holds pairs of base size and random extra: 1, 0.5, 2, 0 becomes (1, 0.5)
        // and (2, 0). Testing i + 1 drops an odd last number and handles an empty list without
        // underflow.
        for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
            curve->points.emplace_back(numbers[i].to_float(), numbers[i + 1].to_float());
        if (curve->points.empty()) report(list, "sizes", "A size curve needs a point; the default is used");
    }
    // A constant size of 1 with no random part.
    if (curve->points.empty()) curve->points = {{1.0f, 0.0f}};
    return curve;
}

std::shared_ptr<crParticleMotion> read_motion(const cDovValue& root) {
    auto motion = std::make_shared<crParticleMotion>();
    // Without the section the struct's own defaults stand; the fallbacks below apply only when the
    // section exists but lacks a key.
    if (!root.has_key("motion")) return motion;
    const cDovValue& section = root.at("motion");
    motion->relativeVelocity = vector_key(section, "relativeVelocity");
    motion->strictRandomVelocity = number_key(section, "strictRandomVelocity", 0);
    motion->looseRandomVelocity = number_key(section, "looseRandomVelocity", 0);
    motion->gravity = vector_key(section, "gravity");
    motion->friction = number_key(section, "friction", 0);
    return motion;
}

std::int32_t read_texture(cApiAssetManager* assets, const cDovValue& section) {
    // No texture key is a valid choice: it gives 0 and logs nothing. A failed lookup or a null
    // asset manager is logged, and the load goes on.
    if (!section.has_key("texture")) return 0;
    const std::string id = section.at("texture").to_string();
    const std::int32_t handle = assets ? assets->get_texture_handle(id, 2, true) : crParticleVisual::UNUSED;
    if (handle == crParticleVisual::UNUSED) LOG(ERROR) << "ASSERT: Could not find particle texture " << id;
    return handle;
}

std::shared_ptr<crParticleVisual> read_visual(cApiAssetManager* assets, const cDovValue& root) {
    auto visual = std::make_shared<crParticleVisual>();
    if (!root.has_key("visual")) return visual;
    const cDovValue& section = root.at("visual");
    visual->texture = read_texture(assets, section);
    if (section.has_key("frames")) {
        const cDovValue& frames = section.at("frames");
        visual->frames = read_dov_int_vector2(frames, 0, {0, 0});
        if (visual->frames.x < 1 || visual->frames.y < 1) {
            report(frames, "frames", "An atlas needs a column and a row; 1 is used");
            // Raises only the side that is too small, so 0 by 4 becomes 1 by 4. This also rules
            // out a zero or negative cell count.
            visual->frames = {std::max(visual->frames.x, 1LL), std::max(visual->frames.y, 1LL)};
        }
        // Beyond this the cell count would overflow; no texture holds that many cells.
        constexpr long long most = 1LL << 20;
        if (visual->frames.x > most || visual->frames.y > most) {
            report(frames, "frames", "An atlas side above 1048576 cells is cut to it");
            // Two sides at this limit multiply to 2^40, which fits in 64 bits.
            visual->frames = {std::min(visual->frames.x, most), std::min(visual->frames.y, most)};
        }
    }
    // Read without a has_key test, unlike the other keys of this section. A name that is not in
    // the table gives BLENDING_NONE.
    visual->blending = index_of_name(BLENDING_MODE_NAMES, section.at("blending").to_string(), BLENDING_NONE);
    // Folds the default mode into none, so later code need not treat it as a case of its own.
    if (visual->blending == BLENDING_DEFAULT) visual->blending = BLENDING_NONE;
    return visual;
}

std::shared_ptr<crParticleEmission> read_emission(const cDovValue& root) {
    auto emission = std::make_shared<crParticleEmission>();
    if (!root.has_key("emission")) return emission;
    const cDovValue& section = root.at("emission");
    // The fallback of 10 serves a section without a rate; a file without the section keeps the
    // struct's own rate.
    emission->rate = number_key(section, "rate", 10.0f);
    if (section.has_key("type"))
        emission->type = index_of_name(EMISSION_SHAPE_NAMES, section.at("type").to_string(), PARTICLE_EMISSION_SPHERE);
    // Follows the type because only a cone needs this key; for other shapes it is neither read nor
    // required.
    if (emission->type == PARTICLE_EMISSION_CONE) emission->coneApetureDelta = section.at("coneApetureDelta").to_float();
    emission->offset = vector_key(section, "offset");
    // An absent size is zero, which puts every birth at the offset point.
    emission->size = vector_key(section, "size");
    return emission;
}

}  // namespace

float particle_life_fraction(float life_left, float lifespan) {
    // Written as a negation so that a NaN lifespan is caught along with zero and negative ones;
    // all of them count as the end of life.
    if (!(lifespan > 0)) return 1.0f;
    const float fraction = 1.0f - life_left / lifespan;
    // Infinite life left over an infinite lifespan gives NaN. The clamp would let it through, and
    // curve_lookup would then turn it into an index.
    if (std::isnan(fraction)) return 1.0f;
    // With 1 of 4 left the result is 0.75. More life left than the lifespan gives 0, and an
    // overdue particle gives 1, the range curve_lookup needs.
    return std::clamp(fraction, 0.0f, 1.0f);
}

float crParticleSizeCurve::evaluate(float random, float fraction) const {
    return curve_lookup(points, fraction, [random](const auto& a, const auto& b, float w) {
        // Base and random extra are blended separately. Between (1, 0.5) and (3, 1.5) at fraction
        // 0.5 with random 0.4 the size is 2 + 1 * 0.4 = 2.4. A particle needs the same random
        // value at each call, or its size would jump.
        return lerp(a.first, b.first, w) + lerp(a.second, b.second, w) * random;
    });
}

cColor crParticleColorCurve::evaluate(float fraction) const {
    return curve_lookup(points, fraction, [](const cColor& a, const cColor& b, float w) {
        return cColor(lerp(a.r, b.r, w), lerp(a.g, b.g, w), lerp(a.b, b.b, w), lerp(a.a, b.a, w));
    });
}

cVector3D<double> crParticleMotion::initial_velocity(const cMatrix3D& orientation) const {
    // One draw serves both random parts, so they point the same way. With strict 2, loose 4 and a
    // draw of length 0.5, they add up to a speed of 2 + 2 = 4; the strict share is the same for
    // any draw, the loose one grows with its length.
    const cVector3D<double> p = random_in_unit_ball();
    const cVector3D<double> strict = strictRandomVelocity == 0 ? cVector3D<double>(0, 0, 0)
                                                              : p.normalized() * double(strictRandomVelocity);
    // The columns are the emitter's axes, so relativeVelocity turns with the emitter.
    return column0(orientation) * relativeVelocity.x + column1(orientation) * relativeVelocity.y +
           column2(orientation) * relativeVelocity.z + strict + p * double(looseRandomVelocity);
}

cVector3D<double> crParticleEmission::emit_position(const cTransform3D& emitter) const {
    const cMatrix3D m(emitter.orientation);
    const cVector3D<double> a = column0(m), b = column1(m), c = column2(m);
    // The offset is measured along the emitter's own axes, so it turns with the emitter as well.
    const cVector3D<double> base = emitter.position + a * offset.x + b * offset.y + c * offset.z;
    switch (type) {
        case PARTICLE_EMISSION_CUBE: {
            const double r1 = random_float(-1, 1), r2 = random_float(-1, 1), r3 = random_float(-1, 1);
            // The size is a half extent: size.x 2 covers -2 to 2 along the emitter's first axis.
            return base + c * (r1 * size.z) + b * (r2 * size.y) + a * (r3 * size.x);
        }
        case PARTICLE_EMISSION_SPHERE: {
            const cVector3D<double> p = random_in_unit_ball();
            // Scaling the ball on each axis gives an ellipsoid whose radii are the size.
            return base + a * (p.x * size.x) + b * (p.y * size.y) + c * (p.z * size.z);
        }
        case PARTICLE_EMISSION_CONE: {
            const cVector3D<double> p = random_in_unit_ball();
            // The same draw places a point on the near and the far disc, so the line between them
            // stays inside the cone; p.z is not used. With size (1, 1, 4), coneApetureDelta 2 and
            // p.x 0.5, near x is 0.5 and far x is 1.5 at depth 4; t 0.5 then gives x 1 at depth 2.
            const cVector3D<double> near = base + a * (p.x * size.x) + b * (p.y * size.y);
            const cVector3D<double> far = base + a * (p.x * (coneApetureDelta + size.x)) +
                                          b * (p.y * (coneApetureDelta + size.y)) + c * size.z;
            const double t = random_unit();
            return near * (1 - t) + far * t;
        }
        // The enum's count is not a shape, so it is logged. This case and the default both give
        // the bare emitter position, without the offset.
        case NUM_PARTICLE_EMISSION_SHAPES:
            LOG(ERROR) << "ASSERT: invalid particle emission shape";
            return emitter.position;
        default:
            return emitter.position;
    }
}

crParticleConfig::crParticleConfig(cApiAssetManager* assets, const cDovValue& root) {
    // Read without a has_key test, unlike the sections below, which may be absent. Inside it, a
    // missing first entry gives 1 and a missing second gives 0.
    const cDovValue& lifespan = root.at("lifespan");
    lifespan_base = lifespan.get(0, cDovValue(1.0)).to_float();
    lifespan_extra = lifespan.get(1, cDovValue(0.0)).to_float();
    colors = read_colors(root);
    sizes = read_sizes(root);
    motion = read_motion(root);
    visual = read_visual(assets, root);
    emission = read_emission(root);
}

// The second number is a spread added to the first, not an upper limit: 2 and 0.5 give lifespans
// from 2 to 2.5.
float crParticleConfig::random_lifespan() const { return lifespan_base + random_float(0, lifespan_extra); }

}  // namespace Ivra::Ruvo
