// cApiShaderGenerator: the template document, the default sets and the sets made to order.
#include "api/api_shader_generator.h"

#include <stdexcept>

#include "api/api_asset_manager.h"
#include "classes/light.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"

namespace Ivra {

namespace {

// The unlit default set reads its ambient texture plainly.
cShaderSet::EmissionOptions plain_emission() {
    cShaderSet::EmissionOptions emission;
    // Used for the default unlit set alone; the short create_unlit passes default-constructed
    // emission options instead.
    emission.use_ambient_light_value = false;
    return emission;
}

// Null when a slot the kind needs has no program.
std::shared_ptr<cShaderSet> keep_if_built(std::shared_ptr<cShaderSet> set, std::initializer_list<unsigned> slots) {
    // The first slot without a program ends the loop, and the reference moved into this function
    // is then dropped, so the caller does not receive a partly built set.
    for (unsigned slot : slots)
        if (set->get_program(slot) == -1)
            return {};
    return set;
}

}  // namespace

cApiShaderGenerator::cApiShaderGenerator(cModuleHobbin& owner) : iApi(owner) {}

cApiShaderGenerator::~cApiShaderGenerator() {
    // Members go in reverse order of declaration, as they would implicitly; _templates is released
    // after them. After shutdown these resets do nothing.
    _recolor_set.reset();
    _masked_fade_set.reset();
    _unlit_set.reset();
    _basic_set.reset();
}

bool cApiShaderGenerator::initialize(const cDovValue& settings) {
    // Both services are checked before the file is read or a set is made, so a missing one leaves
    // the stored state untouched. _new_set depends on the graphics service.
    if (!_owner.has_api<cApiGraphics>())
        throw std::runtime_error("Cannot use the shaderApi without the Graphics api");
    if (!_owner.has_api<cApiAssetManager>())
        throw std::runtime_error("Cannot use the shaderApi without the Resource api");

    const cDovValue fallback(default_source);
    // Settings that are not an aggregate are not asked for "shadersource"; the default path is
    // used directly.
    const std::string path = (settings.is_aggregate() ? settings.get("shadersource", fallback) : fallback).to_string();
    // Must come before the first _new_set, which hands this pointer to the set it makes. A throw
    // while reading keeps the previous document; a throw in a later build does not.
    _templates = std::make_shared<const cDovValue>(dov_read_file(path));

    // Built apart first so that a failure leaves the stored sets as they were.
    auto basic = _new_set();
    auto unlit = _new_set();
    auto masked_fade = _new_set();
    auto recolor = _new_set();
    basic->build_basic_multitex({}, 0, {}, nullptr, false);
    unlit->build_unlit({}, 0, plain_emission(), false);
    masked_fade->build_masked_fade();
    recolor->build_recolor();

    // Moving a shared_ptr cannot throw, so the four members are replaced together or not at all.
    _basic_set = std::move(basic);
    _unlit_set = std::move(unlit);
    _masked_fade_set = std::move(masked_fade);
    _recolor_set = std::move(recolor);
    return true;
}

// Drops only this object's references: a set fetched earlier through a getter lives on with its
// holder. _templates is kept, so get_templates still returns the document afterwards.
void cApiShaderGenerator::shutdown() {
    _basic_set.reset();
    _unlit_set.reset();
    _masked_fade_set.reset();
    _recolor_set.reset();
}

void cApiShaderGenerator::update(float delta) { (void)delta; }

// Each call makes a separate set, so building one to order does not alter the defaults. Before
// initialize the template pointer passed here is null.
std::shared_ptr<cShaderSet> cApiShaderGenerator::_new_set() const {
    return std::make_shared<cShaderSet>(_owner.get_api<cApiGraphics>(), _templates);
}

std::shared_ptr<cShaderSet> cApiShaderGenerator::create_unlit(int unlit_flags, bool discard_transparent) {
    return create_unlit({}, unlit_flags, {}, discard_transparent);
}

std::shared_ptr<cShaderSet> cApiShaderGenerator::create_unlit(const cShaderSet::ProceduralOptions& options,
                                                              int unlit_flags,
                                                              const cShaderSet::EmissionOptions& emission,
                                                              bool discard_transparent) {
    auto set = _new_set();
    set->build_unlit(options, unlit_flags, emission, discard_transparent);
    // An unlit set needs slot 0 alone, as no light slot takes part.
    return keep_if_built(std::move(set), {0});
}

std::shared_ptr<cShaderSet> cApiShaderGenerator::create_basic_multitex(unsigned channel_flags,
                                                                       bool discard_transparent) {
    // The null means no paint colour location is reported; a caller that needs it must use the
    // long form.
    return create_basic_multitex({}, channel_flags, {}, nullptr, discard_transparent);
}

std::shared_ptr<cShaderSet> cApiShaderGenerator::create_basic_multitex(
    const cShaderSet::ProceduralOptions& options, unsigned channel_flags, const cShaderSet::EmissionOptions& emission,
    std::int32_t* paint_color_location, bool discard_transparent) {
    auto set = _new_set();
    set->build_basic_multitex(options, channel_flags, emission, paint_color_location, discard_transparent);
    // Slot 0 and the three light slots of get_light_slot must all have programs. The order of the
    // list only decides which missing slot is noticed first.
    return keep_if_built(std::move(set), {0, 1, 3, 2});
}

std::shared_ptr<cShaderSet> cApiShaderGenerator::create_composite_multitex(const cShaderSet::CompositeLayout& layout,
                                                                           bool discard_transparent) {
    return create_composite_multitex({}, layout, {}, nullptr, discard_transparent);
}

std::shared_ptr<cShaderSet> cApiShaderGenerator::create_composite_multitex(
    const cShaderSet::ProceduralOptions& options, const cShaderSet::CompositeLayout& layout,
    const cShaderSet::EmissionOptions& emission, std::int32_t* paint_color_location, bool discard_transparent) {
    auto set = _new_set();
    set->build_composite_multitex(options, layout, emission, paint_color_location, discard_transparent);
    return keep_if_built(std::move(set), {0, 1, 3, 2});
}

// A light without attenuation is drawn as a directional one, whatever its direction.
int cApiShaderGenerator::get_light_slot(const cLight& light) {
    // Tested before attenuation, so a spotlight with all three factors at 0 still gets slot 3.
    if (light.is_spotlight())
        return 3;
    const bool unattenuated = light.get_const_attenuation() == 0 && light.get_linear_attenuation() == 0 &&
                              light.get_quadratic_attenuation() == 0;
    // The comparison with 0 is exact: factors 0, 0, 0 give slot 1, while 0, 0.01, 0 give slot 2.
    return unattenuated ? 1 : 2;
}

}  // namespace Ivra
