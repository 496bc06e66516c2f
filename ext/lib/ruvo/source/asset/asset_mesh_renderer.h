// crAssetMeshRenderer: draws a mesh asset's meshes at a detail, with its shader and textures
// from the render state or from assets, named uniforms, and a flag per mesh that hides it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classes/color.h"
#include "render/renderer.h"

namespace Ivra {
class cAssetShader;
class cAssetTexture;
}  // namespace Ivra

namespace Ivra::Ruvo {

class crAssetMesh;

class crAssetMeshRenderer : public crRenderer {
public:
    using Textures = std::vector<std::shared_ptr<cAssetTexture>>;

    // Requests the model (request value, model detail) for the renderer's life.
    crAssetMeshRenderer(std::shared_ptr<crAssetMesh> model, const crRenderState& state, int model_detail,
                        std::uint16_t request_value);
    // Shader and textures from assets, the material borrowed. An empty model, shader or texture
    // is reported and then left out: nothing is requested or used in its place.
    crAssetMeshRenderer(cModuleHobbin& platform, std::shared_ptr<crAssetMesh> model, const cMaterial* material,
                        std::shared_ptr<cAssetShader> shader, const Textures& textures, int texture_detail,
                        int model_detail, int shader_detail, std::uint16_t request_value);
    ~crAssetMeshRenderer() override;

    std::shared_ptr<cShaderSet> get_shader_set() const override;
    std::int32_t get_program(std::int32_t slot) const override;
    // The render state's textures win over texture assets.
    std::int32_t get_texture(unsigned index) const override;
    unsigned get_texture_count() const override;
    void bind(std::int32_t slot) override;
    void draw_geometry() override;

    // True past the stored flags.
    bool get_activation(std::size_t index) const;
    void set_activation(std::size_t index, bool value);
    void read_activations(std::vector<bool>& out) const;
    void write_activations(const std::vector<bool>& in);
    void set_details(int texture_detail, int model_detail, int shader_detail);

    // Set on the program after each bind; a name the program lacks is skipped.
    void set_uniform(const std::string& name, float value) { _floatUniforms[name] = value; }
    void set_uniform(const std::string& name, std::vector<float> values) { _floatArrayUniforms[name] = std::move(values); }
    void set_uniform(const std::string& name, const cColor& value) { _colorUniforms.insert_or_assign(name, value); }
    void set_uniform(const std::string& name, std::vector<cColor> values) { _colorArrayUniforms[name] = std::move(values); }

private:
    void _grow_activations();
    void _apply_uniforms(std::int32_t program);
    void _request_shading();
    void _release_shading();

    std::map<std::string, float> _floatUniforms;
    std::map<std::string, std::vector<float>> _floatArrayUniforms;
    std::map<std::string, cColor> _colorUniforms;
    std::map<std::string, std::vector<cColor>> _colorArrayUniforms;
    int _textureDetail = 3;
    int _modelDetail;
    int _shaderDetail = 3;
    std::shared_ptr<crAssetMesh> _pModel;
    std::shared_ptr<cAssetShader> _pShader;
    Textures _textures;
    std::int16_t _textureCount = 0;
    std::uint16_t _requestValue;
    std::vector<bool> _activations;
};

}  // namespace Ivra::Ruvo
