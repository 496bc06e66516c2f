// cShaderSet: construction, release, adopted and file programs, and sampler binding.
#include "render/shader_set.h"

#include <stdexcept>

#include "dov_value.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"

namespace Ivra {

// The other constructors delegate here, so all slots hold -1, meaning nothing to delete, before
// any of them stores or loads a handle.
cShaderSet::cShaderSet(cApiGraphics& graphics, tTemplates templates)
    : _graphics(graphics), _templates(std::move(templates)) {
    _programs.fill(-1);
    _shader_handles.fill({-1, -1});
}

cShaderSet::cShaderSet(cApiGraphics& graphics, tTemplates templates, const std::array<std::int16_t, 4>& programs)
    : cShaderSet(graphics, std::move(templates)) {
    // Handles arrive in 16 bits and are widened; -1 stays -1, so an empty slot can be passed in.
    for (std::size_t i = 0; i < 4; ++i)
        _programs[i] = programs[i];
}

cShaderSet::cShaderSet(cApiGraphics& graphics, tTemplates templates, const std::array<std::int16_t, 4>& programs,
                       const std::vector<std::string>& samplers)
    : cShaderSet(graphics, std::move(templates), programs) {
    _sampler_count = static_cast<std::int32_t>(samplers.size());
    // Runs after the delegated constructor has stored the programs, because bind_samplers reads
    // them by slot.
    for (unsigned slot = 0; slot < 4; ++slot)
        bind_samplers(slot, samplers);
}

cShaderSet::cShaderSet(cApiGraphics& graphics, tTemplates templates, const std::array<const char*, 4>& vertex_paths,
                       const std::array<const char*, 4>& fragment_paths, const std::vector<std::string>& samplers)
    : cShaderSet(graphics, std::move(templates)) {
    // Set before loading starts. The delegated constructor has already finished, so if
    // load_programs throws, the destructor still runs and releases the slots loaded so far.
    _owns_programs = true;
    _sampler_count = static_cast<std::int32_t>(samplers.size());
    load_programs(vertex_paths, fragment_paths, samplers);
}

cShaderSet::~cShaderSet() { release(); }

std::int32_t cShaderSet::get_program(unsigned slot) const {
    if (slot >= _programs.size())
        throw std::out_of_range("invalid array<T, N> subscript");
    return _programs[slot];
}

// Handles are reset to -1 as they are deleted, so a second call does nothing. Programs that are
// not owned are neither deleted nor cleared, but shaders held in the slots are deleted either way.
void cShaderSet::release() {
    const cApiGraphics::Shaders& shaders = *_graphics.shaders;
    // A vertex shader shared by several slots is deleted once.
    auto drop_shader = [&](std::int32_t& handle) {
        if (handle == -1)
            return;
        shaders.delete_shader(handle);
        // With handle 7 as the vertex shader of slots 0 and 1, slot 0 deletes it and clears both
        // entries, so slot 1 finds -1 and skips it.
        for (tHandlePair& pair : _shader_handles) {
            if (pair.first == handle) pair.first = -1;
            if (pair.second == handle) pair.second = -1;
        }
        handle = -1;
    };
    for (std::size_t slot = 0; slot < 4; ++slot) {
        if (_programs[slot] != -1 && _owns_programs) {
            shaders.delete_program(_programs[slot]);
            _programs[slot] = -1;
        }
        // Local copies are passed on because drop_shader clears matching array entries while it
        // still compares against the handle.
        std::int32_t vertex = _shader_handles[slot].first;
        std::int32_t fragment = _shader_handles[slot].second;
        drop_shader(vertex);
        drop_shader(fragment);
    }
    _owns_programs = false;
}

// Replaces all four slots and gives up ownership, so the new programs stay the caller's to delete.
// An owned handle must not be passed back in, since it is deleted before the new value is stored.
void cShaderSet::set_programs(const std::array<std::int16_t, 4>& programs) {
    for (std::size_t slot = 0; slot < 4; ++slot) {
        if (_owns_programs && _programs[slot] != -1)
            _graphics.shaders->delete_program(_programs[slot]);
        _programs[slot] = programs[slot];
    }
    _owns_programs = false;
}

// Loads slot by slot, so a throw leaves the earlier slots with their new programs. A slot whose
// two paths are both null keeps what it has, which allows a reload of some slots only.
void cShaderSet::load_programs(const std::array<const char*, 4>& vertex_paths,
                               const std::array<const char*, 4>& fragment_paths,
                               const std::vector<std::string>& samplers) {
    const cApiGraphics::Shaders& shaders = *_graphics.shaders;
    _owns_programs = true;
    for (unsigned slot = 0; slot < 4; ++slot) {
        const char* vertex_path = vertex_paths[slot];
        const char* fragment_path = fragment_paths[slot];
        if (fragment_path && !vertex_path)
            throw std::runtime_error("Supplied a fragement shader and no vertex shader");
        if (vertex_path && !fragment_path)
            throw std::runtime_error("Supplied a vertex shader and no fragment shader");
        if (!vertex_path)
            continue;

        tHandlePair& handles = _shader_handles[slot];
        // The old handles are copied because the load calls below still take them as arguments
        // after the slot has been cleared.
        const tHandlePair previous = handles;
        if (previous.first != -1) shaders.delete_shader(previous.first);
        if (previous.second != -1) shaders.delete_shader(previous.second);
        // Cleared before loading, so that if a load throws, release does not delete the old
        // shaders a second time.
        handles = {-1, -1};
        handles.first = shaders.load_vertex(vertex_path, previous.first);
        if (handles.first == -1)
            throw std::runtime_error(std::string("Could not load vert shader ") + vertex_path);
        handles.second = shaders.load_fragment(fragment_path, previous.second);
        if (handles.second == -1)
            throw std::runtime_error(std::string("Could not load frag shader ") + fragment_path);
        const std::int32_t previous_program = _programs[slot];
        if (previous_program != -1)
            shaders.delete_program(previous_program);
        _programs[slot] = shaders.link(handles.first, handles.second, previous_program);
        // Sampler units belong to a program, so a newly linked one needs them set again.
        bind_samplers(slot, samplers);
    }
}

// The unit is the position in the list, and names the program does not use are skipped without
// moving the rest: if the first of two is missing, the second still gets unit 1. A slot of 4 or
// more throws in get_program before anything is bound.
void cShaderSet::bind_samplers(unsigned slot, const std::vector<std::string>& samplers) {
    const cApiGraphics::Shaders& shaders = *_graphics.shaders;
    const std::int32_t program = get_program(slot);
    shaders.use_program(program);
    for (std::size_t unit = 0; unit < samplers.size(); ++unit) {
        const std::int32_t location = shaders.get_uniform_location(program, samplers[unit]);
        if (location != -1)
            shaders.set_uniform_int(location, static_cast<std::int32_t>(unit));
    }
}

}  // namespace Ivra
