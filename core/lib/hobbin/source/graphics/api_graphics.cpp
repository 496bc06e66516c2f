// cApiGraphics: construction, the lifecycle entries and the service's own operations.
#include "graphics/api_graphics.h"

#include <cmath>

#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "graphics/graphics_groups.h"

namespace Ivra {

namespace {

// The low 16 bits, as the view size is kept.
std::int16_t low16(long long value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }

// A real side truncated toward zero, then its low 16 bits; a side beyond any integer keeps none.
std::int16_t low16(double value) {
    // These checks must come before the cast: converting NaN, an infinity or a value outside the
    // range of long long is undefined in C++, and 9.2e18 lies just under 2^63. A side of 70000.9
    // passes, truncates to 70000 and keeps 70000 - 65536 = 4464.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;
    return low16(static_cast<long long>(value));
}

}  // namespace

// The groups store raw addresses into this object, so they work only while it stays in place.
// Textures and Draw2D receive the same two pointers, so both work on one current texture pair. The
// handle exists from here on, before the first initialize().
cApiGraphics::cApiGraphics(cModuleHobbin& owner)
    : iApi(owner),
      transform(std::make_unique<Transform>(_table.data())),
      textures(std::make_unique<Textures>(&_current_texture, &_current_overlay, _table.data())),
      shaders(std::make_unique<Shaders>(_table.data())),
      draw2d(std::make_unique<Draw2D>(&_current_texture, &_current_overlay, _table.data())),
      primitives(std::make_unique<Primitives>(_table.data())),
      caches(std::make_unique<Caches>(_table.data())),
      vbos(std::make_unique<Vbos>(_table.data())),
      display_lists(std::make_unique<DisplayLists>(_table.data())),
      render_buffers(std::make_unique<RenderBuffers>(_table.data())),
      _handle(make_service_handle(this)) {}

// Defined here because the header only forward-declares the helper groups, and unique_ptr needs
// their complete types to delete them. Members go in reverse order of declaration, so the groups
// end before the table they point into.
cApiGraphics::~cApiGraphics() = default;

// The first start finds the handle made by the constructor and keeps it; only a start after
// shutdown() has to make another.
bool cApiGraphics::initialize(const cDovValue& settings) {
    // A service started again hands out a new handle; holders of the old one stay cut off.
    if (!_handle) _handle = make_service_handle(this);
    _update_state = 0;
    return _call<cGraphicsTable::initialize>(&settings);
}

void cApiGraphics::shutdown() {
    // Resetting before the entry runs means weak handles already read as expired while the plug-in
    // shuts down, as long as nobody holds a locked copy.
    _handle.reset();
    _call<cGraphicsTable::shutdown>();
}

// The state goes by address, so what the plug-in writes there is handed back to it at the next
// update.
void cApiGraphics::update(float elapsed) { _call<cGraphicsTable::update>(elapsed, &_update_state); }

bool cApiGraphics::is_fullscreen() const { return _call<cGraphicsTable::is_fullscreen>(); }
int cApiGraphics::get_width() const { return _call<cGraphicsTable::get_width>(); }
int cApiGraphics::get_height() const { return _call<cGraphicsTable::get_height>(); }

cVector2D<long long> cApiGraphics::get_resolution() const {
    const long long width = get_width();
    return {width, get_height()};
}

cZone2D<long long> cApiGraphics::get_screen_zone() const {
    return cZone2D<long long>(cVector2D<long long>(0, 0), get_resolution());
}

cVector2D<double> cApiGraphics::get_screen_size() const {
    const double width = get_width();
    return {width, static_cast<double>(get_height())};
}

cVector2D<double> cApiGraphics::get_center() const {
    // The division is done in integers before the conversion, so a width of 1365 gives 682.0 and
    // not 682.5.
    const double x = get_width() / 2;
    return {x, static_cast<double>(get_height() / 2)};
}

cVector2D<long long> cApiGraphics::get_extent() const {
    cVector2D<long long> extent;
    _call<cGraphicsTable::get_extent>(&extent.x, &extent.y);
    return extent;
}

bool cApiGraphics::supports_shaders() const { return _call<cGraphicsTable::supports_shaders>(); }
bool cApiGraphics::supports_vertex_buffers() const { return _call<cGraphicsTable::supports_vertex_buffers>(); }
bool cApiGraphics::supports_display_lists() const { return _call<cGraphicsTable::supports_display_lists>(); }
bool cApiGraphics::supports_render_buffers() const { return _call<cGraphicsTable::supports_render_buffers>(); }

std::string cApiGraphics::get_shading_version() const {
    // The plug-in writes straight into this std::string, so both sides must agree on the layout of
    // that type.
    std::string version;
    _call<cGraphicsTable::get_shading_version>(&version);
    return version;
}

bool cApiGraphics::get_load_switch() const { return _call<cGraphicsTable::get_load_switch>(); }
void cApiGraphics::set_load_switch(bool on) { _call<cGraphicsTable::set_load_switch>(on); }

void cApiGraphics::set_scene_color(const cColor& colour) { _call<cGraphicsTable::set_scene_color>(&colour); }
void cApiGraphics::set_base_color(const cColor& colour) { _call<cGraphicsTable::set_base_color>(&colour); }

void cApiGraphics::set_fog(const cColor& colour, float density, float start, float end) {
    _call<cGraphicsTable::set_fog>(&colour, density, start, end);
}

void cApiGraphics::set_material(const cMaterial& material) { _call<cGraphicsTable::set_material>(&material); }
void cApiGraphics::set_light(int index, const cLight& light) { _call<cGraphicsTable::set_light>(index, &light); }
void cApiGraphics::set_draw_mode(const std::uint16_t& mode) { _call<cGraphicsTable::set_blend_mode>(mode); }
void cApiGraphics::set_line_width(double width) { _call<cGraphicsTable::set_line_width>(width); }
void cApiGraphics::set_lighting(bool on) { _call<cGraphicsTable::set_lighting>(on); }
void cApiGraphics::set_pass_switch(bool on) { _call<cGraphicsTable::set_pass_switch>(on); }

void cApiGraphics::set_depth_range(double near_plane, double far_plane) {
    _call<cGraphicsTable::set_depth_range>(near_plane, far_plane);
}

std::pair<double, double> cApiGraphics::get_range_pair() const {
    // Starting from zeros gives (0, 0) if the entry writes nothing.
    std::pair<double, double> range{0, 0};
    _call<cGraphicsTable::get_range_pair>(&range.first, &range.second);
    return range;
}

std::unique_ptr<cBitmap> cApiGraphics::load_bitmap(const std::string& path) const {
    return load_plugin_bitmap(_table.data(), path);
}

void cApiGraphics::save_bitmap(const std::string& path, const cBitmap& bitmap, int format) const {
    // Each side travels as an unsigned 16-bit number, so a bitmap may measure at most 65535 a
    // side. The path pointer is good only for the length of the call.
    _call<cGraphicsTable::save_bitmap>(path.c_str(), static_cast<std::uint16_t>(bitmap.get_width()),
                                       static_cast<std::uint16_t>(bitmap.get_height()), bitmap.get_pixels(),
                                       format);
}

cVector3D<double> cApiGraphics::unproject(const cVector2D<long long>& screen) const {
    cVector3D<double> world;
    _call<cGraphicsTable::unproject>(&world, &screen);
    return world;
}

cZone2D<double> cApiGraphics::get_view_zone() const {
    cZone2D<double> zone;
    _call<cGraphicsTable::get_view>(&zone.first.x, &zone.first.y, &zone.second.x, &zone.second.y);
    // The entry reports a size in the second pair, while a zone holds two corners. A left of 10
    // and a width of 640 become a right edge of 650; set_view_zone() turns corners back into a
    // size.
    zone.second += zone.first;
    return zone;
}

void cApiGraphics::set_view_zone(const cZone2D<double>& zone) {
    const cVector2D<double> size = zone.size();
    // Only the kept copy is cut to a 16-bit integer; the plug-in still gets the real size. A width
    // of 640.75 is kept as 640 and passed on as 640.75.
    _view_width = low16(size.x);
    _view_height = low16(size.y);
    _call<cGraphicsTable::set_view>(zone.first.x, zone.first.y, size.x, size.y);
}

// Answering from the members rather than from size makes the plug-in receive exactly what
// get_view_width() and get_view_height() report. A width of 40000 is kept, and passed, as 40000 -
// 65536 = -25536.
std::pair<std::int32_t, std::int32_t> cApiGraphics::_keep_view_size(const cZone2D<long long>& zone) {
    const cVector2D<long long> size = zone.size();
    _view_width = low16(size.x);
    _view_height = low16(size.y);
    return {_view_width, _view_height};
}

void cApiGraphics::set_view_2d(const cZone2D<long long>& zone) {
    const auto [width, height] = _keep_view_size(zone);
    // The origin is cut to 16 signed bits like the size: -10 stays -10, while 70000 becomes 4464.
    _call<cGraphicsTable::set_view_2d>(low16(zone.first.x), low16(zone.first.y), width, height);
}

void cApiGraphics::set_view_3d(const cZone2D<long long>& zone, double fov, const cVector3D<double>& position,
                               const cMatrix3D& orientation) {
    // The size is stored before the entry is called, so the getters already show the new view
    // while the plug-in sets it up.
    const auto [width, height] = _keep_view_size(zone);
    _call<cGraphicsTable::set_view_3d>(low16(zone.first.x), low16(zone.first.y), width, height, fov, &position,
                                       &orientation);
}

void cApiGraphics::set_view_3d(const cZone2D<long long>& zone, double fov, const cVector3D<double>& position,
                               const cQuaternion& orientation) {
    // The temporary matrix lives until this call returns, which covers the time the entry holds
    // its address.
    set_view_3d(zone, fov, position, cMatrix3D(orientation));
}

}  // namespace Ivra
