// crAssetMeshRenderer: the requests it holds, where its shader and textures come from, the
// uniforms it sets after binding, the meshes it draws and their activation flags.
#include "asset/asset_mesh_renderer.h"

#include <glog/logging.h>

#include "asset/asset_mesh.h"
#include "asset/asset_shader.h"
#include "asset/asset_texture.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "mesh/mesh_collection.h"

namespace Ivra::Ruvo {

// Draws a mesh asset with a shader and textures that come either from the render state or from
// assets. Each asset in use is requested with the renderer's request value and a detail number,
// and each request is paired with a release in the destructor or in set_details. A frame calls
// bind, which binds through the base class and then sends the stored uniforms to the slot's
// program, and then draw_geometry, which draws the meshes not switched off by the activation
// flags. The shader and texture getters fall back to the base class when no asset supplies the
// answer.
crAssetMeshRenderer::crAssetMeshRenderer(std::shared_ptr<crAssetMesh> model, const crRenderState& state,
                                         int model_detail, std::uint16_t request_value)
    : crRenderer(state), _modelDetail(model_detail), _pModel(std::move(model)), _requestValue(request_value) {
    if (_pModel) _pModel->add_request(_requestValue, static_cast<std::uint16_t>(_modelDetail));
}

// Builds the render state without a shader set or textures of its own, so the getters read the
// assets. Invalid assets are logged but do not stop construction, which is why the other methods
// test _pModel and _pShader before using them.
crAssetMeshRenderer::crAssetMeshRenderer(cModuleHobbin& platform, std::shared_ptr<crAssetMesh> model,
                                         const cMaterial* material, std::shared_ptr<cAssetShader> shader,
                                         const Textures& textures, int texture_detail, int model_detail,
                                         int shader_detail, std::uint16_t request_value)
    : crRenderer(crRenderState(platform, material, nullptr, {}, nullptr, BLENDING_DEFAULT)),
      _textureDetail(texture_detail),
      _modelDetail(model_detail),
      _shaderDetail(shader_detail),
      _pModel(std::move(model)),
      _pShader(std::move(shader)),
      _requestValue(request_value) {
    // The members are tested, not the parameters, because the parameters were moved from in the
    // initialiser list.
    if (!_pModel) LOG(ERROR) << "ASSERT: " << "Model not valid in resourceModelRenderer";
    if (!_pShader) LOG(ERROR) << "ASSERT: " << "Shader not valid in resourceModelRenderer";
    _textures.reserve(textures.size());
    for (std::size_t i = 0; i < textures.size(); ++i) {
        if (!textures[i]) {
            LOG(ERROR) << "ASSERT: " << "Textures #" << i << " not valid in resourceModelRenderer";
            // A skipped entry leaves no gap, so later textures move down: {a, empty, c} is stored
            // as {a, c} and index 1 then yields c.
            continue;
        }
        _textures.push_back(textures[i]);
    }
    _textureCount = static_cast<std::int16_t>(_textures.size());
    // Has to follow the loop, since it requests exactly what _textures holds at this moment.
    _request_shading();
    if (_pModel) _pModel->add_request(_requestValue, static_cast<std::uint16_t>(_modelDetail));
}

crAssetMeshRenderer::~crAssetMeshRenderer() {
    _release_shading();
    if (_pModel) _pModel->release_request();
}

// Takes one request per stored texture and one for the shader at the current details. Each call
// must be matched by one _release_shading while _textures and _pShader are unchanged, or the
// assets' requests no longer balance.
void crAssetMeshRenderer::_request_shading() {
    for (const auto& texture : _textures)
        texture->add_request(_requestValue, static_cast<std::uint16_t>(_textureDetail));
    if (_pShader) _pShader->add_request(_requestValue, static_cast<std::uint16_t>(_shaderDetail));
}

void crAssetMeshRenderer::_release_shading() {
    for (const auto& texture : _textures)
        texture->release_request();
    if (_pShader) _pShader->release_request();
}

std::shared_ptr<cShaderSet> crAssetMeshRenderer::get_shader_set() const {
    return _pShader ? _pShader->get_shader_set(_shaderDetail) : crRenderer::get_shader_set();
}

// With a shader asset only slots 0 to 3 exist, and others give -1, which bind treats as no
// program. The range check also comes before the cast, which would turn a negative slot into a
// huge unsigned one.
std::int32_t crAssetMeshRenderer::get_program(std::int32_t slot) const {
    if (!_pShader) return crRenderer::get_program(slot);
    if (slot < 0 || slot > 3) return -1;
    return _pShader->get_program_handle(static_cast<unsigned>(slot), _shaderDetail);
}

// Falls back to the base class under the same condition as get_texture_count, so index and count
// refer to the same list. An index past the texture assets gives -1.
std::int32_t crAssetMeshRenderer::get_texture(unsigned index) const {
    if (_textures.empty() || crRenderer::get_texture_count() != 0) return crRenderer::get_texture(index);
    return index < _textures.size() ? _textures[index]->get_handle(_textureDetail) : -1;
}

unsigned crAssetMeshRenderer::get_texture_count() const {
    if (_textures.empty() || crRenderer::get_texture_count() != 0) return crRenderer::get_texture_count();
    return static_cast<unsigned>(_textureCount);
}

// The uniforms go to the program that get_program names for this slot, so they follow the shader
// asset's current detail. Without shader support the base bind is all that happens.
void crAssetMeshRenderer::bind(std::int32_t slot) {
    crRenderer::bind(slot);
    if (!graphics().supports_shaders()) return;
    const std::int32_t program = get_program(slot);
    if (program != -1) _apply_uniforms(program);
}

// Locations are looked up by name on each bind, because the program can differ by slot and by
// shader detail.
void crAssetMeshRenderer::_apply_uniforms(std::int32_t program) {
    const cApiGraphics::Shaders& shaders = *graphics().shaders;
    for (const auto& [name, value] : _floatUniforms) {
        const std::int32_t location = shaders.get_uniform_location(program, name);
        if (location != -1) shaders.set_uniform_float(location, value);
    }
    for (const auto& [name, value] : _colorUniforms) {
        const std::int32_t location = shaders.get_uniform_location(program, name);
        if (location != -1) shaders.set_uniform_color(location, value);
    }
    for (const auto& [name, values] : _floatArrayUniforms) {
        const std::int32_t location = shaders.get_uniform_location(program, name);
        // The length is passed as 16 bits, so an array must stay within 65535 elements.
        if (location != -1)
            shaders.set_uniform_float_array(location, static_cast<std::uint16_t>(values.size()), values.data());
    }
    for (const auto& [name, values] : _colorArrayUniforms) {
        const std::int32_t location = shaders.get_uniform_location(program, name);
        if (location != -1)
            shaders.set_uniform_color_array(location, static_cast<std::uint16_t>(values.size()), values.data());
    }
}

void crAssetMeshRenderer::draw_geometry() {
    if (!_pModel) return;
    // The result is held for the whole loop; an empty one means there is nothing to draw at this
    // detail.
    const auto meshes = _pModel->get_meshes(_modelDetail);
    if (!meshes) return;
    const std::size_t count = meshes->_meshes.size();
    for (std::size_t i = 0; i < count; ++i) {
        // One index serves the mesh, its flag and its vertex buffer. A mesh without a stored flag
        // is drawn, in line with get_activation.
        if (i < _activations.size() && !_activations[i]) continue;
        const std::int32_t id = _pModel->get_vbo(static_cast<int>(i), _modelDetail);
        if (id != crAssetMesh::UNUSED) graphics().vbos->draw(id);
    }
}

bool crAssetMeshRenderer::get_activation(std::size_t index) const {
    return index < _activations.size() ? _activations[index] : true;
}

void crAssetMeshRenderer::set_activation(std::size_t index, bool value) {
    _grow_activations();
    if (index < _activations.size()) _activations[index] = value;
}

// Overwrites the front of out and appends what does not fit, but never shortens it: with 3 flags
// and an out of 5 entries, the last 2 stay as they were.
void crAssetMeshRenderer::read_activations(std::vector<bool>& out) const {
    for (std::size_t i = 0; i < _activations.size(); ++i) {
        if (i < out.size())
            out[i] = _activations[i];
        else
            out.push_back(_activations[i]);
    }
}

void crAssetMeshRenderer::write_activations(const std::vector<bool>& in) {
    _grow_activations();
    // The flags are replaced as a whole or not at all. They never shrink, so after a change from a
    // detail with 5 meshes to one with 3, the input still needs 5 entries.
    if (in.size() != _activations.size()) {
        LOG(WARNING) << "WARNING: " << "Could not write activations - array size mismatch";
        return;
    }
    _activations = in;
}

void crAssetMeshRenderer::_grow_activations() {
    const std::size_t count = _pModel ? static_cast<std::size_t>(_pModel->get_mesh_count(_modelDetail)) : 0;
    if (_activations.size() < count) _activations.resize(count, false);
}

void crAssetMeshRenderer::set_details(int texture_detail, int model_detail, int shader_detail) {
    if (_pModel) {
        // The old request is released before the new detail is stored and requested, so the model
        // holds one request from this renderer afterwards.
        _pModel->release_request();
        _modelDetail = model_detail;
        _pModel->add_request(_requestValue, static_cast<std::uint16_t>(_modelDetail));
    } else {
        _modelDetail = model_detail;
    }
    // Without a shader asset the texture requests and both shading details stay as they are.
    if (!_pShader) return;
    _release_shading();
    _textureDetail = texture_detail;
    _shaderDetail = shader_detail;
    _request_shading();
}

}  // namespace Ivra::Ruvo
