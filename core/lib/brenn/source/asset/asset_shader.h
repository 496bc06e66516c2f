// cAssetShader: a shader definition file (".prog") in up to three detail levels, each generated
// from an "auto" definition or compiled from the level's shader files, built one level per load
// cycle on the main thread.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "asset/asset.h"

namespace Ivra {

class cApiGraphics;
class cApiShaderGenerator;
class cShaderSet;

class cAssetShader : public cAsset {
public:
    // One detail level.
    struct ShaderDef {
        ShaderDef(cApiGraphics& graphics, const cApiShaderGenerator& generator);
        virtual ~ShaderDef();

        bool _loaded = false;
        bool _from_files = false;
        cDovValue _procedural;
        // [0] unlit, [1] lit; a pair the level does not name stays unnamed.
        std::array<std::string, 2> _vertex_files;
        std::array<std::string, 2> _fragment_files;
        std::array<bool, 2> _named_files{false, false};
        std::shared_ptr<cShaderSet> _shader_set;
        std::int32_t _paint_location = -1;
        std::int32_t _emission_count = 0;
        std::unique_ptr<std::int32_t[]> _emission_locations;
        // A build that threw or made no program is not tried again until the asset unloads.
        bool _failed = false;
    };

    static std::uint64_t type_hash();

    explicit cAssetShader(const AssetParam& param);
    ~cAssetShader() override;

    void load() override;
    void finish_load() override;
    void release() override;
    void finish_unload() override {}
    void update(float delta) override;
    bool needs_load() const override;

    // The set of the best loaded level not above detail; empty when none.
    std::shared_ptr<cShaderSet> get_shader_set(int detail) const;
    std::int32_t get_program_handle(unsigned slot, int detail) const;
    std::int32_t get_paint_location(int detail) const;
    std::int32_t get_emission_count(int detail) const;
    // -1 when no level qualifies or the index is outside its emission count.
    std::int32_t get_emission_location(int index, int detail) const;
    // The name's position in "textures", else the name read as an integer.
    int get_texture_index(const std::string& name) const;
    const std::vector<std::string>& get_texture_names() const { return _texture_names; }
    const ShaderDef& get_level(int detail) const { return *_details.at(static_cast<std::size_t>(detail)); }
    std::int16_t get_current_load_detail() const { return currentLoadDet; }

    void build_unlit_stub(ShaderDef& level);
    void build_basic_multitex(ShaderDef& level);
    void build_composite_multitex(ShaderDef& level);

private:
    const ShaderDef* _best_level(int detail) const;
    bool _is_candidate(int level) const;
    void _build_level(ShaderDef& level);

    cDovValue _definition;
    std::vector<std::string> _texture_names;
    std::vector<std::unique_ptr<ShaderDef>> _details;
    std::int16_t currentLoadDet = -1;
};

}  // namespace Ivra
