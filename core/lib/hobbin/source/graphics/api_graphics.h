// cApiGraphics: the "Graphics" service over a plug-in's table of 130 entries, the little
// state it keeps of its own (the current texture pair, the last view's size), and the nine
// helper groups that reach the table's entries by theme.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "abi/hobbin_abi.h"
#include "classes/bitmap.h"
#include "classes/zone.h"
#include "module/api.h"

namespace Ivra {

class cQuaternion;

class cApiGraphics : public iApi {
public:
    static const char* get_tag() { return "Graphics"; }
    static constexpr bool from_plugin = true;

    // The helper groups (graphics_groups.h).
    class Transform;
    class Textures;
    class Shaders;
    class Draw2D;
    class Primitives;
    class Caches;
    class Vbos;
    class DisplayLists;
    class RenderBuffers;

    // The table and the state start cleared: no entries, the pair (0, 0), a 0 x 0 view.
    explicit cApiGraphics(cModuleHobbin& owner);
    ~cApiGraphics() override;

    std::string get_api_tag() const override { return get_tag(); }
    // Resets the update state, then entry 12 with the settings.
    bool initialize(const cDovValue& settings) override;
    void shutdown() override;
    void update(float elapsed) override;
    void** get_plugin_table() override { return _table.data(); }

    // The screen.
    bool is_fullscreen() const;
    int get_width() const;
    int get_height() const;
    cVector2D<long long> get_resolution() const;
    // (0, 0) to the resolution.
    cZone2D<long long> get_screen_zone() const;
    cVector2D<double> get_screen_size() const;
    // The integer halves of width and height.
    cVector2D<double> get_center() const;
    cVector2D<long long> get_extent() const;

    // What the plug-in offers; callers ask before they use a feature.
    bool supports_shaders() const;
    bool supports_vertex_buffers() const;
    bool supports_display_lists() const;
    bool supports_render_buffers() const;
    std::string get_shading_version() const;
    bool get_load_switch() const;
    void set_load_switch(bool on);

    // Drawing state.
    void set_scene_color(const cColor& colour);
    void set_base_color(const cColor& colour);
    void set_fog(const cColor& colour, float density, float start, float end);
    void set_material(const cMaterial& material);
    void set_light(int index, const cLight& light);
    // 1 None, 2 Mix, 3 Additive, 4 Subtractive.
    void set_draw_mode(const std::uint16_t& mode);
    void set_line_width(double width);
    void set_lighting(bool on);
    void set_pass_switch(bool on);
    void set_depth_range(double near_plane, double far_plane);
    std::pair<double, double> get_range_pair() const;

    // Images: the caller owns the bitmap; null when the plug-in read none.
    std::unique_ptr<cBitmap> load_bitmap(const std::string& path) const;
    void save_bitmap(const std::string& path, const cBitmap& bitmap, int format) const;

    // Views. Each setter keeps the view's size (16 bits a side).
    cVector3D<double> unproject(const cVector2D<long long>& screen) const;
    // (left, top) to (left + width, top + height) of what the plug-in reports.
    cZone2D<double> get_view_zone() const;
    void set_view_zone(const cZone2D<double>& zone);
    void set_view_2d(const cZone2D<long long>& zone);
    void set_view_3d(const cZone2D<long long>& zone, double fov, const cVector3D<double>& position,
                     const cMatrix3D& orientation);
    void set_view_3d(const cZone2D<long long>& zone, double fov, const cVector3D<double>& position,
                     const cQuaternion& orientation);

    // The service's own state, as the helper groups share it.
    std::int32_t get_update_state() const { return _update_state; }
    std::int32_t get_current_texture() const { return _current_texture; }
    std::int32_t get_current_overlay() const { return _current_overlay; }
    std::int16_t get_view_width() const { return _view_width; }
    std::int16_t get_view_height() const { return _view_height; }
    // Expires at shutdown, when the plug-in has let go of every texture: whoever keeps a texture
    // id past it must free none.
    std::weak_ptr<cApiGraphics> get_handle() const { return _handle; }

private:
    // Declared before the parts below, which are made from their addresses.
    std::array<void*, cGraphicsTable::size> _table{};
    // Handed by address to the update entry; the program never reads it.
    std::int32_t _update_state = 0;
    // The current texture pair (the font for text), shared with textures and draw2d.
    std::int32_t _current_texture = 0;
    std::int32_t _current_overlay = 0;

public:
    std::unique_ptr<Transform> transform;
    std::unique_ptr<Textures> textures;
    std::unique_ptr<Shaders> shaders;
    std::unique_ptr<Draw2D> draw2d;
    std::unique_ptr<Primitives> primitives;
    std::unique_ptr<Caches> caches;
    std::unique_ptr<Vbos> vbos;
    std::unique_ptr<DisplayLists> display_lists;
    std::unique_ptr<RenderBuffers> render_buffers;

private:
    template <int N, class... A>
    auto _call(A&&... arguments) const {
        return call_entry<cGraphicsTable, N>(_table.data(), std::forward<A>(arguments)...);
    }
    // Keeps the size of a view given in integers and answers it sign-extended, as the entries take it.
    std::pair<std::int32_t, std::int32_t> _keep_view_size(const cZone2D<long long>& zone);

    std::int16_t _view_width = 0;
    std::int16_t _view_height = 0;
    // Owns nothing; only its expiry is read.
    std::shared_ptr<cApiGraphics> _handle;
};

}  // namespace Ivra
