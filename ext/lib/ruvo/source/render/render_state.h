// crRenderState: what a 3D drawing is made with (shader set, textures, material, lights,
// blending, platform); the blending modes and their names.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "classes/light.h"

namespace Ivra {
class cMaterial;
class cModuleHobbin;
class cShaderSet;
}  // namespace Ivra

namespace Ivra::Ruvo {

enum : std::int32_t {
    BLENDING_DEFAULT = 0,
    BLENDING_NONE,
    BLENDING_MIX,
    BLENDING_ADDITIVE,
    BLENDING_SUBTRACTIVE,
    NUM_BLENDING_MODES
};
// Indexed by the mode: "Default", "None", "Mix", "Additive", "Subtractive".
extern const std::array<std::string, NUM_BLENDING_MODES> BLENDING_MODE_NAMES;

// Texture handles in unit order, kept inline so that copying a state allocates nothing.
// Handles past the eighth unit are dropped.
class crTextureHandles {
public:
    static constexpr unsigned capacity = 8;

    crTextureHandles() = default;
    crTextureHandles(std::initializer_list<std::int32_t> handles) : crTextureHandles(std::span(handles)) {}
    explicit crTextureHandles(std::span<const std::int32_t> handles);

    unsigned size() const { return _count; }
    bool empty() const { return _count == 0; }
    // -1 (no texture) past the end.
    std::int32_t operator[](unsigned index) const { return index < _count ? _handles[index] : -1; }
    void push_back(std::int32_t handle);

private:
    std::array<std::int32_t, capacity> _handles{};
    std::uint8_t _count = 0;
};

// The material is borrowed and never null: null becomes the "DIFFUSE" preset.
struct crRenderState {
    crRenderState(cModuleHobbin& platform, const cMaterial* material, std::shared_ptr<cShaderSet> shader_set,
                  const crTextureHandles& textures, cLightList lights, std::int32_t blending);
    // The lit set when shaders are supported, the default material.
    crRenderState(cModuleHobbin& platform, const crTextureHandles& textures, cLightList lights,
                  std::int32_t blending);

    std::shared_ptr<cShaderSet> shader_set;
    crTextureHandles textures;
    const cMaterial* material;
    cLightList lights;
    std::int32_t blending;
    cModuleHobbin* platform;
};

// The material a state falls back on.
const cMaterial& default_material();

// The state over a copy of its material kept in copies: a state only borrows its material, so a
// holder of states keeps the copies they point to alive with them.
crRenderState keep_material_copy(crRenderState state, std::vector<std::shared_ptr<cMaterial>>& copies);

}  // namespace Ivra::Ruvo
