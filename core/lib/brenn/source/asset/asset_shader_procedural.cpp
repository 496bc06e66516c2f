// cAssetShader's procedural levels: an "auto" object translated into a shader set build.
#include <algorithm>

#include "asset/asset_shader.h"
#include "asset/brenn_resource_exception.h"
#include "render/shader_set.h"

namespace Ivra {

namespace {

// The "auto" object's flag words, its options and its emission grid.
struct tProcedural {
    std::vector<std::string> words;
    cShaderSet::ProceduralOptions options;
    cShaderSet::EmissionOptions emission;

    bool has(const char* word) const { return std::find(words.begin(), words.end(), word) != words.end(); }
};

// Gathers what the three builders share, throwing with the caller's message if the level has no
// "auto" value. The emission size is left to the builders, because the composite one reads it from
// another key.
tProcedural read_common(const cAssetShader::ShaderDef& level, const char* missing) {
    if (level._procedural.is_nil())
        throw exBrennResourceException(missing);
    const cDovValue& definition = level._procedural;
    tProcedural read;
    const cDovValue& flags = definition.at("flags");
    // A single flag may stand alone instead of in a list; both forms end up in words.
    if (flags.is_aggregate())
        for (const cDovValue& word : flags.values())
            read.words.push_back(word.to_string());
    else
        read.words.push_back(flags.to_string());
    read.options.export_normals = read.has("ExportNormals");
    read.options.export_positions = read.has("ExportPositions");
    // Fog is on for every procedural level; no flag word controls it.
    read.options.fog = true;
    // Entry 0 is the cell count and entry 1 the threshold, so 3 and 0.5 give three cells at 0.5.
    // Without the key both options keep their defaults.
    if (definition.has_key("cellShade")) {
        const cDovValue& cells = definition.at("cellShade");
        read.options.cell_count = cells.at(0).to_int();
        read.options.cell_threshold = cells.at(1).to_float();
    }
    read.emission.use_ambient_light_value = read.has("SIUseAmbientLightValue");
    return read;
}

// Without the key, the sizes stay as EmissionOptions initialises them.
void read_emission_size(const cDovValue& definition, cShaderSet::EmissionOptions& emission) {
    if (!definition.has_key("emissionSize"))
        return;
    const cDovValue& size = definition.at("emissionSize");
    emission.emission_size_x = size.at(0).to_short();
    emission.emission_size_y = size.at(1).to_short();
}

// A new array of locations, the first of which the build fills in.
void make_emission_locations(cAssetShader::ShaderDef& level, cShaderSet::EmissionOptions& emission) {
    // A 3 by 2 grid gives a count of 6, the limit that get_emission_location checks indexes
    // against.
    level._emission_count = emission.emission_size_x * emission.emission_size_y;
    // At least one element is allocated, so the pointer handed to the build has a place to write
    // even when the product is 0.
    const std::size_t count = static_cast<std::size_t>(std::max(level._emission_count, 1));
    level._emission_locations = std::make_unique<std::int32_t[]>(count);
    // -1 is also what get_emission_location returns for no location, so entries not filled in read
    // the same way.
    std::fill_n(level._emission_locations.get(), count, -1);
    // The level keeps ownership; a later call replaces the array, and pointers taken from the
    // earlier one then dangle.
    emission.si_colors_location = level._emission_locations.get();
}

}  // namespace

// "Emission" is the only word that selects a channel here; without it no location array is made
// and the channel flags are 0.
void cAssetShader::build_unlit_stub(ShaderDef& level) {
    tProcedural read = read_common(level, "No procedural generation def for unlit stub");
    read_emission_size(level._procedural, read.emission);
    const bool emission = read.has("Emission");
    if (emission)
        make_emission_locations(level, read.emission);
    level._shader_set->build_unlit(read.options, emission ? cShaderSet::UNLIT_EMISSION_TEXTURE : 0, read.emission,
                                   false);
}

void cAssetShader::build_basic_multitex(ShaderDef& level) {
    tProcedural read = read_common(level, "No procedural generation def for basic multitex");
    read_emission_size(level._procedural, read.emission);
    const std::pair<const char*, unsigned> words[] = {
        {"Ambient", cShaderSet::CHANNEL_AMBIENT}, {"Specular", cShaderSet::CHANNEL_SPECULAR},
        {"Gloss", cShaderSet::CHANNEL_GLOSS},     {"Paint", cShaderSet::CHANNEL_PAINT},
        {"Normals", cShaderSet::CHANNEL_NORMALS}, {"Emission", cShaderSet::CHANNEL_EMISSION}};
    unsigned flags = 0;
    // Each word found adds its bit, so "Ambient" with "Paint" gives the two flags combined; words
    // outside the table add nothing.
    for (const auto& [word, flag] : words)
        if (read.has(word))
            flags |= flag;
    if (flags & cShaderSet::CHANNEL_EMISSION)
        make_emission_locations(level, read.emission);
    // The build gets the address of the level's own field; without paint it gets null and
    // _paint_location is left as it was.
    std::int32_t* paint = (flags & cShaderSet::CHANNEL_PAINT) ? &level._paint_location : nullptr;
    level._shader_set->build_basic_multitex(read.options, flags, read.emission, paint, false);
}

void cAssetShader::build_composite_multitex(ShaderDef& level) {
    tProcedural read = read_common(level, "No procedural generation def for composite multitex");
    const cDovValue& definition = level._procedural;
    // Turns one channel's list into a texture index and a component letter: "glow" and "r" give
    // the position of "glow" in the definition's textures and 'r'.
    const auto channel = [&](const char* key) {
        cShaderSet::CompositeChannel read_channel;
        // An absent key goes through the same look-up as a name, where "-1" reads as the integer
        // -1, the mark for an unused channel.
        std::string texture = "-1";
        char component = '-';
        if (definition.has_key(key)) {
            const cDovValue& list = definition.at(key);
            texture = list.at(0).to_string();
            if (list.size() >= 2) {
                const std::string text = list.at(1).to_string();
                component = text.empty() ? '-' : text[0];
            }
        }
        read_channel.texture_index = get_texture_index(texture);
        // A missing, empty or "-" component becomes 0; of longer text only the first character
        // counts.
        read_channel.component = component == '-' ? 0 : component;
        return read_channel;
    };
    cShaderSet::CompositeLayout layout;
    layout.ambient = channel("ambient");
    layout.diffuse = channel("diffuse");
    layout.specular = channel("specular");
    layout.gloss = channel("gloss");
    layout.paint = channel("paint");
    layout.normals = channel("normals");
    layout.emission = channel("emission");
    // The grid comes from entries 2 and 3 of the "emission" list, not from "emissionSize": "glow",
    // "r", 4, 2 makes 4 by 2, and a list without them makes 1 by 1.
    if (definition.has_key("emission")) {
        const cDovValue& list = definition.at("emission");
        read.emission.emission_size_x = list.size() > 2 ? list.at(2).to_short() : std::int16_t(1);
        read.emission.emission_size_y = list.size() > 3 ? list.at(3).to_short() : std::int16_t(1);
    }
    // Tests the resolved index rather than the key, so an "emission" entry whose texture resolves
    // to -1 gets no locations.
    if (layout.emission.texture_index != -1)
        make_emission_locations(level, read.emission);
    std::int32_t* paint = layout.paint.texture_index != -1 ? &level._paint_location : nullptr;
    level._shader_set->build_composite_multitex(read.options, layout, read.emission, paint, false);
}

}  // namespace Ivra
