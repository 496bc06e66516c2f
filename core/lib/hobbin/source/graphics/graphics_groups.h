// The graphics service's nine helper groups: each reaches the entries of one theme of the
// plug-in table. Textures and Draw2D also share the service's current texture pair.
// The groups check nothing: entries' results, -1 ids included, pass through.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "graphics/api_graphics.h"
#include "graphics/graphics_records.h"

namespace Ivra {

class cGraphicsBatchedRenderCacheMap;
class cGraphicsRenderCache;

// The plug-in's bitmap of an image file, as a bitmap of ours (entry 25); null when it read none.
std::unique_ptr<cBitmap> load_plugin_bitmap(void* const* table, const std::string& path);

class _cGraphicsGroup {
public:
    explicit _cGraphicsGroup(void** table) : _table(table) {}

protected:
    template <int N, class... A>
    auto _call(A&&... arguments) const {
        return call_entry<cGraphicsTable, N>(_table, std::forward<A>(arguments)...);
    }
    // The low 32 bits, as the entries take integer positions and sizes.
    static std::int32_t _low32(long long value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

    void** _table;
};

// A group that draws or binds with the current texture pair.
class _cGraphicsPairGroup : public _cGraphicsGroup {
public:
    _cGraphicsPairGroup(std::int32_t* current_texture, std::int32_t* current_overlay, void** table)
        : _cGraphicsGroup(table), _current_texture(current_texture), _current_overlay(current_overlay) {}

protected:
    std::int32_t* _current_texture;
    std::int32_t* _current_overlay;
};

// The plug-in's transform stack: every push adds one level that one pop removes.
class cApiGraphics::Transform : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;

    void push(const cTransform2DScaled& transform);
    void push_3d(const cTransform3DScaled& transform);
    void push_translation(const cVector2D<double>& offset);
    void push_translation(const cVector2D<long long>& offset);
    void push_rotation(double angle);
    void push_translation_3d(const cVector3D<double>& offset);
    void push_scale_3d(const cVector3D<double>& scale);
    // A uniform 2D scale: (s, s, 1).
    void push_scale(double scale);
    void push_rotation_3d(const cMatrix3D& rotation);
    void push_rotation_3d(const cQuaternion& rotation);
    // A widget at a scaled position: the plug-in also gets the screen's size.
    void push_scaled(const cVector2D<double>& position, const cVector2D<double>& scale);
    void push_identity();
    void pop();
    // Bracket a view's own drawing.
    void push_state();
    void pop_state();
};

// Image files and textures. Loaders take a colour key (r, g, b), a key mode (-1: none) and a
// callback that the plug-in may call with the new id.
class cApiGraphics::Textures : public _cGraphicsPairGroup {
public:
    using _cGraphicsPairGroup::_cGraphicsPairGroup;

    // The image file extensions the plug-in reads, lower case without the dot.
    std::int32_t get_extension_count() const;
    std::string get_extension(std::int32_t index) const;
    // The argument is lower-cased; the plug-in's own texts are compared as they stand.
    bool is_supported_extension(const std::string& extension) const;

    std::int32_t create_from_bitmap(const cBitmap& bitmap, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                    std::int32_t key_mode, tTextureCallback callback) const;
    // -1 when the plug-in reads no bitmap from the file.
    std::int32_t load(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::int32_t key_mode,
                      tTextureCallback callback) const;
    // The fallback when no file is there.
    std::int32_t load_if_exists(const std::string& path, std::int32_t fallback, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b, std::int32_t key_mode, tTextureCallback callback) const;
    // The texture, and as overlay its alpha turned to grey; (-1, -1) without a bitmap.
    cTextureHandle load_with_alpha_overlay(const std::string& path, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                           std::int32_t key_mode) const;
    // The texture, and as overlay black where a pixel is the mask colour, white elsewhere.
    cTextureHandle load_with_color_mask(const std::string& path, const cColor& mask, std::uint8_t r, std::uint8_t g,
                                        std::uint8_t b, std::int32_t key_mode) const;
    cVector2D<long long> get_size(std::int32_t id) const;
    void free(std::int32_t id) const;
    // -1 unbinds the unit.
    void bind(std::int32_t id, std::uint16_t unit) const;

    // The pair that text and clip draws use: the font and its overlay.
    cTextureHandle get_current() const { return {*_current_texture, *_current_overlay}; }
    void set_current(const cTextureHandle& handle) { set_font(handle.texture, handle.overlay); }
    void set_font(std::int32_t texture, std::int32_t overlay) {
        *_current_texture = texture;
        *_current_overlay = overlay;
    }

private:
    cTextureHandle _load_with_overlay(const std::string& path, const cColor* mask, std::uint8_t r, std::uint8_t g,
                                      std::uint8_t b, std::int32_t key_mode) const;
};

// Shaders, programs and uniforms; "previous" is the id to replace, or -1 for a new one.
class cApiGraphics::Shaders : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;

    std::int32_t load_vertex(const std::string& path, std::int32_t previous) const;
    std::int32_t load_fragment(const std::string& path, std::int32_t previous) const;
    std::int32_t compile_vertex(const char* source, std::int32_t previous) const;
    std::int32_t compile_fragment(const char* source, std::int32_t previous) const;
    std::int32_t link(std::int32_t vertex, std::int32_t fragment, std::int32_t previous) const;
    // -1 when the program has no such uniform.
    std::int32_t get_uniform_location(std::int32_t program, const std::string& name) const;
    // -1 unbinds.
    void use_program(std::int32_t program) const;
    void delete_shader(std::int32_t id) const;
    void delete_program(std::int32_t id) const;
    void set_uniform_float(std::int32_t location, float value) const;
    void set_uniform_vector(std::int32_t location, const cVector2D<double>& value) const;
    void set_uniform_color(std::int32_t location, const cColor& value) const;
    void set_uniform_int(std::int32_t location, std::int32_t value) const;
    // Entry 69 carries 32-bit words, ints or floats; entry 72 any array.
    void set_uniform_array(std::int32_t location, std::uint16_t count, const std::int32_t* values) const;
    void set_uniform_float_array(std::int32_t location, std::uint16_t count, const float* values) const;
    void set_uniform_array_ex(std::int32_t location, std::int32_t count, const void* values) const;
    void set_uniform_color_array(std::int32_t location, std::uint16_t count, const cColor* values) const;
};

// Texture clips, discs, rings and text, each as one clip draw request.
class cApiGraphics::Draw2D : public _cGraphicsPairGroup {
public:
    using _cGraphicsPairGroup::_cGraphicsPairGroup;
    using tPoint = cVector2D<long long>;

    void draw_clip(const tPoint& position, const tPoint& size, const cTextureClip& clip, const cColor& colour,
                   const cDrawOptions& options) const;
    // The same draw; sprites, effects and the chat use this name.
    void draw_clip_ex(const tPoint& position, const tPoint& size, const cTextureClip& clip, const cColor& colour,
                      const cDrawOptions& options) const;
    // A square of side size.
    void draw_clip_square(const tPoint& position, long long size, const cTextureClip& clip, const cColor& colour,
                          const cDrawOptions& options) const;
    void draw_disc(const tPoint& position, const tPoint& size, std::uint16_t segments, const cTextureClip& clip,
                   const cColor& colour, const cDrawOptions& options) const;
    void draw_disc_square(const tPoint& position, long long size, std::uint16_t segments, const cTextureClip& clip,
                          const cColor& colour, const cDrawOptions& options) const;
    void draw_ring(const tPoint& position, const tPoint& size, std::uint16_t segments, const cTextureClip& clip,
                   const cColor& colour, const cDrawOptions& options) const;
    void draw_ring_square(const tPoint& position, long long size, std::uint16_t segments, const cTextureClip& clip,
                          const cColor& colour, const cDrawOptions& options) const;
    void draw_clip_rotated(const tPoint& position, const tPoint& size, float degrees, const cTextureClip& clip,
                           const cColor& colour, const cDrawOptions& options) const;
    void draw_clip_rotated_square(const tPoint& position, long long size, float degrees, const cTextureClip& clip,
                                  const cColor& colour, const cDrawOptions& options) const;

    // Text in the current font: glyph cells (glyph_size, glyph_size) placed every advance
    // pixels; cursor -1 draws no caret.
    void draw_text(const tPoint& position, long long glyph_size, long long advance, const std::string& text,
                   const cColor& colour, const cTextStyle& style, std::uint16_t cursor) const;
    void draw_text_ex(const tPoint& position, long long glyph_size, long long advance, const std::string& text,
                      const cColor& colour, const cTextStyle& style, std::uint16_t cursor) const;
    // The cell is also the advance.
    void draw_text_cell(const tPoint& position, const tPoint& cell, const std::string& text, const cColor& colour,
                        const cTextStyle& style, std::uint16_t cursor) const;
    // The overlay pass first when the font has one, then the font itself.
    void _draw_text(const tPoint& position, const tPoint& cell, const tPoint& advance, const std::string& text,
                    const cColor& colour, const cTextStyle& style, std::uint16_t cursor) const;
};

// Lines, boxes, triangles and quads; every draw that takes a texture binds it on unit 0 first.
// Integer positions reach the plug-in as their low 32 bits.
class cApiGraphics::Primitives : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
    using tPoint = cVector2D<long long>;
    using tUv = cVector2D<double>;

    void draw_line(const tPoint& a, const tPoint& b, std::int32_t texture, const cColor& colour) const;
    // b is the box's size.
    void draw_box(const tPoint& a, const tPoint& b, std::int32_t texture, const cColor& colour) const;
    void draw_triangle(const tPoint& p1, const tUv& uv1, const cColor& c1, const tPoint& p2, const tUv& uv2,
                       const cColor& c2, const tPoint& p3, const tUv& uv3, const cColor& c3,
                       std::int32_t texture) const;
    void draw_triangle(const tPoint& p1, const tUv& uv1, const tPoint& p2, const tUv& uv2, const tPoint& p3,
                       const tUv& uv3, std::int32_t texture, const cColor& colour) const;
    // Two triangles, (p1, p2, p4) and (p2, p3, p4).
    void draw_quad(const tPoint& p1, const tUv& uv1, const cColor& c1, const tPoint& p2, const tUv& uv2,
                   const cColor& c2, const tPoint& p3, const tUv& uv3, const cColor& c3, const tPoint& p4,
                   const tUv& uv4, const cColor& c4, std::int32_t texture) const;
    void draw_quad(const tPoint& p1, const tUv& uv1, const tPoint& p2, const tUv& uv2, const tPoint& p3, const tUv& uv3,
                   const tPoint& p4, const tUv& uv4, std::int32_t texture, const cColor& colour) const;
    void draw_triangle_list(const cVector2D<double>* positions, const tUv* uvs, std::int32_t first, std::int32_t second,
                            std::int32_t texture, const cColor& colour) const;
    // Four corners, four uvs and one colour per quad, in one call.
    void draw_quads(const cVector2D<double>* positions, const tUv* uvs, const cColor* colours, std::int32_t count,
                    std::int32_t texture, const cColor& tint) const;
    // No texture is bound for these two.
    void draw_ellipse(const tPoint& centre, const tPoint& radii, std::int32_t first, std::int32_t second) const;
    void draw_circle(const tPoint& centre, std::int32_t radius, std::int32_t first, std::int32_t second) const;
};

// Render caches drawn at once. The indexed forms build a temporary cache of count triangles,
// tangents deduced, and destroy it before returning.
class cApiGraphics::Caches : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
    using tVec3 = cVector3D<double>;
    using tUv = cVector2D<double>;

    void draw(const cGraphicsRenderCache& cache) const;
    void draw_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals, const cColor* colours,
                      const std::uint32_t* position_index, const std::uint32_t* uv_index,
                      const std::uint32_t* normal_index, const std::uint32_t* colour_index, std::int16_t count) const;
    // Each batch in use, by ascending key; the key is bound as a texture when asked.
    void draw_batched(const cGraphicsBatchedRenderCacheMap& map, bool bind_textures) const;
    void draw_line_3d(const tVec3& a, const tUv& uv_a, const cColor& colour_a, const tVec3& b, const tUv& uv_b,
                      const cColor& colour_b) const;
    // A normal may be null.
    void draw_triangle_3d(const tVec3& p1, const tVec3* n1, const tUv& uv1, const cColor& c1, const tVec3& p2,
                          const tVec3* n2, const tUv& uv2, const cColor& c2, const tVec3& p3, const tVec3* n3,
                          const tUv& uv3, const cColor& c3) const;
};

// Vertex buffers; id -1 asks for a new buffer.
class cApiGraphics::Vbos : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
    using tVec3 = cVector3D<double>;
    using tUv = cVector2D<double>;

    std::int32_t upload(const cGraphicsRenderCache& cache, std::int32_t id) const;
    std::int32_t upload_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals, const cColor* colours,
                                const std::uint32_t* position_index, const std::uint32_t* uv_index,
                                const std::uint32_t* normal_index, const std::uint32_t* colour_index,
                                std::int32_t count, std::int32_t id) const;
    void update(const cGraphicsRenderCache& cache, std::int32_t id) const;
    void update_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals, const cColor* colours,
                        const std::uint32_t* position_index, const std::uint32_t* uv_index,
                        const std::uint32_t* normal_index, const std::uint32_t* colour_index, std::int32_t count,
                        std::int32_t id) const;
    void draw(std::int32_t id) const;
    void free(std::int32_t id) const;
};

// Display lists: a compiled list keeps its id.
class cApiGraphics::DisplayLists : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;
    using tVec3 = cVector3D<double>;
    using tUv = cVector2D<double>;

    // An existing id is deleted and recompiled under the same id; -1 takes a new one.
    std::int32_t compile(const cGraphicsRenderCache& cache, std::int32_t id) const;
    std::int32_t compile_indexed(const tVec3* positions, const tUv* uvs, const tVec3* normals, const cColor* colours,
                                 const std::uint32_t* position_index, const std::uint32_t* uv_index,
                                 const std::uint32_t* normal_index, const std::uint32_t* colour_index,
                                 std::int32_t count, std::int32_t id) const;
    void draw(std::int32_t id) const;
    void free(std::int32_t id) const;
    void begin(std::int32_t id) const;
    void end() const;
    std::int32_t create() const;
};

// Off-screen framebuffers; -1 is failure, and binding -1 targets the screen.
class cApiGraphics::RenderBuffers : public _cGraphicsGroup {
public:
    using _cGraphicsGroup::_cGraphicsGroup;

    std::int32_t create(const cVector2D<long long>& size, const cColor& colour, bool depth, bool normal, bool position,
                        bool extra) const;
    void free(std::int32_t id) const;
    void bind(std::int32_t id, bool flag) const;
    void draw(std::int32_t id, const cZone2D<long long>& zone, const cColor& colour) const;
    // Over the corners (1, 1, 0), (-1, 1, 0), (-1, -1, 0), (1, -1, 0).
    void draw_quad(std::int32_t id, std::int32_t value) const;
    cVector2D<long long> get_size(std::int32_t id) const;
};

}  // namespace Ivra
