// cAssetShader: the definition file, choosing and building levels, and the look-ups by detail.
#include "asset/asset_shader.h"

#include <glog/logging.h>

#include "api/api_shader_generator.h"
#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "render/shader_set.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Reads a shader definition, keeps three detail levels indexed 0 for low to 2 for high, and
// answers look-ups from the best level built so far. The constructor does all the parsing and
// resolves the file names; no program is built until finish_load, which builds one level per call.
// currentLoadDet holds that level during the build and is -1 otherwise. The _loaded and _failed
// marks decide what is still to build, so update keeps starting loads until no candidate is left,
// and release clears both marks.
const char* const level_keys[3] = {"Low", "Med", "High"};

// folder + name + "." + extension when that file exists, else "".
std::string resolve(const std::string& folder, const std::string& name, const char* extension) {
    if (name.empty())
        return {};
    // No separator is added, so folder must end with its own: "fx/" and "wall" with "vert" give
    // "fx/wall.vert".
    const std::string candidate = folder + name + "." + extension;
    // A file that may_read_asset_file refuses looks to the caller just like a missing one.
    return file_exists(candidate) && may_read_asset_file(candidate) ? candidate : std::string();
}

}  // namespace

// The set is created along with the level, so a non-null _shader_set says nothing about programs;
// _loaded does.
cAssetShader::ShaderDef::ShaderDef(cApiGraphics& graphics, const cApiShaderGenerator& generator)
    : _shader_set(std::make_shared<cShaderSet>(graphics, generator.get_templates())) {}

cAssetShader::ShaderDef::~ShaderDef() = default;

std::uint64_t cAssetShader::type_hash() {
    static const std::uint64_t hash = hash64("SHD");
    return hash;
}

cAssetShader::cAssetShader(const AssetParam& param) : cAsset(type_hash(), param) {
    const std::string path = resolve(get_path(), get_file_name(), "prog");
    if (path.empty())
        throw exBrennResourceException("Resource file not found " + get_path() + get_file_name() + ".prog");
    _definition = dov_read_file(path);

    // A key missing from the file leaves its entry nil, which is how the code below recognises an
    // absent level.
    cDovValue levels[3];
    for (int i = 0; i < 3; ++i)
        if (_definition.has_key(level_keys[i]))
            levels[i] = _definition.at(level_keys[i]);
    cModuleHobbin& owner = *param.owner;
    // All three entries are made even for absent levels, so an index into _details is always the
    // detail number.
    for (int i = 0; i < 3; ++i)
        _details.push_back(std::make_unique<ShaderDef>(owner.get_api<cApiGraphics>(),
                                                       owner.get_api<cApiShaderGenerator>()));
    // Low is mandatory because a look-up for detail 0 can be answered by no other level.
    if (levels[0].is_nil())
        throw exBrennResourceException("Shader has no low detail definition");

    for (int i = 0; i < 3; ++i) {
        if (levels[i].is_nil())
            continue;
        ShaderDef& level = *_details[i];
        if (levels[i].has_key("auto"))
            level._procedural = levels[i].at("auto");
        const char* pair_keys[2] = {"unlit", "lit"};
        for (int pair = 0; pair < 2; ++pair) {
            if (!levels[i].has_key(pair_keys[pair]))
                continue;
            // Entry 0 names the vertex file and entry 1 the fragment file, both without extension.
            const cDovValue& files = levels[i].at(pair_keys[pair]);
            level._vertex_files[pair] = resolve(get_path(), files.at(0).to_string(), "vert");
            level._fragment_files[pair] = resolve(get_path(), files.at(1).to_string(), "frag");
            // Set even when resolve found nothing: a named but missing file is passed on as an
            // empty string, an unnamed pair as a null pointer.
            level._named_files[pair] = true;
            level._from_files = true;
        }
    }
    if (_definition.has_key("textures"))
        for (const cDovValue& name : _definition.at("textures").values())
            _texture_names.push_back(name.to_string());
}

// The join must happen here, while this class's members still exist; they are destroyed before the
// base destructor runs.
cAssetShader::~cAssetShader() { join_loader(); }

void cAssetShader::load() {
    if (currentLoadDet != -1)
        throw exBrennResourceException("Trying to start load with currentLoadDet != -1");
}

// With a wanted detail of 1, levels 0 and 1 can qualify and 2 cannot. An absent level has neither
// files nor an "auto" value and never does.
bool cAssetShader::_is_candidate(int i) const {
    const ShaderDef& level = *_details[static_cast<std::size_t>(i)];
    return !level._loaded && !level._failed && i <= get_wanted_detail() &&
           (level._from_files || !level._procedural.is_nil());
}

void cAssetShader::finish_load() {
    if (currentLoadDet != -1)
        throw exBrennResourceException("Trying to start load with currentLoadDet != -1");
    // The lowest candidate wins: with Low loaded, Med absent and a wanted detail of 2, this picks
    // 2.
    for (int i = 0; i < 3 && currentLoadDet == -1; ++i)
        if (_is_candidate(i))
            currentLoadDet = static_cast<std::int16_t>(i);
    if (currentLoadDet == -1) {
        LOG(WARNING) << "WARNING: " << "Could not load any LOD's for shader asset " << id();
        return;
    }

    // Whatever happens, no build is in progress afterwards; a level that failed is not chosen again.
    ShaderDef& level = *_details[static_cast<std::size_t>(currentLoadDet)];
    // The destructor also runs when _build_level throws. Without the reset to -1, the next load or
    // finish_load would throw at its first check.
    struct tEnd {
        std::int16_t& current;
        ShaderDef& level;
        ~tEnd() {
            level._failed = !level._loaded;
            current = -1;
        }
    } end{currentLoadDet, level};
    _build_level(level);
    // One program in any of the four slots is enough for the level to count as loaded.
    for (unsigned slot = 0; slot < 4 && !level._loaded; ++slot)
        level._loaded = level._shader_set->get_program(slot) != -1;
    // currentLoadDet is still valid as an index here, since end resets it only on leaving the
    // function.
    if (!level._loaded)
        LOG(WARNING) << "WARNING: " << "Shader asset " << id() << " made no program for its level "
                     << level_keys[currentLoadDet];
}

// An "auto" definition takes precedence: a level that also names files never reaches the file
// path. An unknown type calls no builder and throws nothing, leaving finish_load to judge by the
// programs.
void cAssetShader::_build_level(ShaderDef& level) {
    if (!level._procedural.is_nil()) {
        const std::string type = level._procedural.at("type").to_string();
        if (type == "unlit")
            build_unlit_stub(level);
        else if (type == "basicMultitex")
            build_basic_multitex(level);
        else if (type == "compositeMultitex")
            build_composite_multitex(level);
        return;
    }
    // Slot 0 from the unlit pair, the three lit slots from the lit pair; an unnamed pair is absent.
    std::array<const char*, 4> vertex{}, fragment{};
    for (unsigned slot = 0; slot < 4; ++slot) {
        const int pair = slot == 0 ? 0 : 1;
        if (level._named_files[pair]) {
            // These pointers borrow from the level's strings, which must stay unchanged until
            // load_programs has been called.
            vertex[slot] = level._vertex_files[pair].c_str();
            fragment[slot] = level._fragment_files[pair].c_str();
        }
    }
    level._shader_set->load_programs(vertex, fragment, _texture_names);
}

// Uses the same test as finish_load, so the two agree on whether work remains as long as the
// wanted detail does not change.
bool cAssetShader::needs_load() const {
    for (int i = 0; i < 3; ++i)
        if (_is_candidate(i))
            return true;
    return false;
}

void cAssetShader::update(float delta) {
    cAsset::update(delta);
    if (get_state() == HRS_ACTIVE && needs_load())
        start_load();
}

// Clearing _failed gives a failed level another try at the next load. The set objects stay, so
// holders of a shared pointer keep the same object.
void cAssetShader::release() {
    for (const auto& level : _details) {
        if (level->_loaded)
            level->_shader_set->release();
        level->_loaded = false;
        level->_failed = false;
    }
}

// With only Low loaded, detail 2 yields Low; with only Med loaded, detail 0 yields null.
const cAssetShader::ShaderDef* cAssetShader::_best_level(int detail) const {
    for (int i = 2; i >= 0; --i)
        if (i <= detail && _details[static_cast<std::size_t>(i)]->_loaded)
            return _details[static_cast<std::size_t>(i)].get();
    return nullptr;
}

std::shared_ptr<cShaderSet> cAssetShader::get_shader_set(int detail) const {
    const ShaderDef* level = _best_level(detail);
    return level ? level->_shader_set : nullptr;
}

std::int32_t cAssetShader::get_program_handle(unsigned slot, int detail) const {
    const auto set = get_shader_set(detail);
    return set ? set->get_program(slot) : -1;
}

std::int32_t cAssetShader::get_paint_location(int detail) const {
    const ShaderDef* level = _best_level(detail);
    return level ? level->_paint_location : -1;
}

std::int32_t cAssetShader::get_emission_count(int detail) const {
    const ShaderDef* level = _best_level(detail);
    return level ? level->_emission_count : 0;
}

std::int32_t cAssetShader::get_emission_location(int index, int detail) const {
    const ShaderDef* level = _best_level(detail);
    // A level built without emission has no array, hence the null check; a count of 6 accepts
    // indexes 0 to 5.
    if (!level || !level->_emission_locations || index < 0 || index >= level->_emission_count)
        return -1;
    return level->_emission_locations[static_cast<std::size_t>(index)];
}

// The first match wins for a repeated name. With "wall" and "glow" listed, "glow" gives 1, while
// an unlisted "3" gives 3.
int cAssetShader::get_texture_index(const std::string& name) const {
    for (std::size_t i = 0; i < _texture_names.size(); ++i)
        if (_texture_names[i] == name)
            return static_cast<int>(i);
    return to_integer(name);
}

}  // namespace Ivra
