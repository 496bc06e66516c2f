// The Transform and Shaders groups: the plug-in's transform stack, and shaders, programs and
// uniforms.
#include "classes/matrix.h"
#include "graphics/graphics_groups.h"

namespace Ivra {

using cTransform = cApiGraphics::Transform;
using cShaders = cApiGraphics::Shaders;

// Both groups here are thin forwarders: each method turns its arguments into plain numbers,
// pointers or C strings and hands them to an entry of the plug-in's cGraphicsTable, named as the
// template argument of _call. Results come back unchanged, and nothing is cached on this side.
// Transforms, matrices, vectors and colours cross by address, so the entry reads the caller's
// object itself.
void cTransform::push(const cTransform2DScaled& transform) { _call<cGraphicsTable::push_transform>(&transform); }
void cTransform::push_3d(const cTransform3DScaled& transform) { _call<cGraphicsTable::push_transform_3d>(&transform); }
void cTransform::push_translation(const cVector2D<double>& offset) {
    _call<cGraphicsTable::push_translation>(offset.x, offset.y);
}
void cTransform::push_translation(const cVector2D<long long>& offset) {
    // The entry takes doubles, so integer offsets are exact only up to 2^53; 9007199254740993
    // arrives as 9007199254740992.
    _call<cGraphicsTable::push_translation>(static_cast<double>(offset.x), static_cast<double>(offset.y));
}
void cTransform::push_rotation(double angle) { _call<cGraphicsTable::push_rotation>(angle); }
void cTransform::push_translation_3d(const cVector3D<double>& offset) {
    _call<cGraphicsTable::push_translation_3d>(&offset);
}
void cTransform::push_scale_3d(const cVector3D<double>& scale) { _call<cGraphicsTable::push_scale_3d>(&scale); }
// Goes through the 3D entry with z fixed at 1, so a scale of 2 sends (2, 2, 1) and leaves depth
// alone.
void cTransform::push_scale(double scale) { push_scale_3d(cVector3D<double>(scale, scale, 1)); }
void cTransform::push_rotation_3d(const cMatrix3D& rotation) { _call<cGraphicsTable::push_rotation_3d>(&rotation); }
// The matrix is a temporary that lives until the call returns, which is long enough for the
// overload that passes its address.
void cTransform::push_rotation_3d(const cQuaternion& rotation) { push_rotation_3d(cMatrix3D(rotation)); }

void cTransform::push_scaled(const cVector2D<double>& position, const cVector2D<double>& scale) {
    // The width and height are asked for on each push, so the entry gets the size current at this
    // moment; a later change of size does not alter the values already passed.
    const std::int32_t width = _call<cGraphicsTable::get_width>();
    const std::int32_t height = _call<cGraphicsTable::get_height>();
    _call<cGraphicsTable::push_scaled>(position.x, position.y, width, height, scale.x, scale.y);
}

void cTransform::push_identity() { _call<cGraphicsTable::push_identity>(); }
void cTransform::pop() { _call<cGraphicsTable::pop>(); }
void cTransform::push_state() { _call<cGraphicsTable::push_state>(); }
void cTransform::pop_state() { _call<cGraphicsTable::pop_state>(); }

std::int32_t cShaders::load_vertex(const std::string& path, std::int32_t previous) const {
    // The pointer from c_str() belongs to the caller's string and is only guaranteed for the
    // duration of the call.
    return _call<cGraphicsTable::load_vertex_shader>(path.c_str(), previous);
}
std::int32_t cShaders::load_fragment(const std::string& path, std::int32_t previous) const {
    return _call<cGraphicsTable::load_fragment_shader>(path.c_str(), previous);
}
std::int32_t cShaders::compile_vertex(const char* source, std::int32_t previous) const {
    // The source crosses without a length, so the text itself has to mark its end.
    return _call<cGraphicsTable::compile_vertex_shader>(source, previous);
}
std::int32_t cShaders::compile_fragment(const char* source, std::int32_t previous) const {
    return _call<cGraphicsTable::compile_fragment_shader>(source, previous);
}
std::int32_t cShaders::link(std::int32_t vertex, std::int32_t fragment, std::int32_t previous) const {
    return _call<cGraphicsTable::link_program>(vertex, fragment, previous);
}
std::int32_t cShaders::get_uniform_location(std::int32_t program, const std::string& name) const {
    // The location is looked up for one given program, while the setters below take a location and
    // no program; keep the two paired on the calling side.
    return _call<cGraphicsTable::get_uniform_location>(program, name.c_str());
}
void cShaders::use_program(std::int32_t program) const { _call<cGraphicsTable::use_program>(program); }
void cShaders::delete_shader(std::int32_t id) const { _call<cGraphicsTable::delete_shader>(id); }
void cShaders::delete_program(std::int32_t id) const { _call<cGraphicsTable::delete_program>(id); }
void cShaders::set_uniform_float(std::int32_t location, float value) const {
    _call<cGraphicsTable::set_uniform_float>(location, value);
}
void cShaders::set_uniform_vector(std::int32_t location, const cVector2D<double>& value) const {
    _call<cGraphicsTable::set_uniform_vector>(location, &value);
}
void cShaders::set_uniform_color(std::int32_t location, const cColor& value) const {
    _call<cGraphicsTable::set_uniform_color>(location, &value);
}
void cShaders::set_uniform_int(std::int32_t location, std::int32_t value) const {
    _call<cGraphicsTable::set_uniform_int>(location, value);
}
void cShaders::set_uniform_array(std::int32_t location, std::uint16_t count, const std::int32_t* values) const {
    _call<cGraphicsTable::set_uniform_array>(location, count, values);
}
// The plug-in reads the words; the program never reads floats through the int pointer.
void cShaders::set_uniform_float_array(std::int32_t location, std::uint16_t count, const float* values) const {
    // Floats travel through the int entry as raw 32-bit words, so 1.0f arrives as 0x3F800000 and
    // not as the integer 1. The count stays the number of floats because both types have the same
    // size; the assertion stops the build where they differ.
    static_assert(sizeof(float) == sizeof(std::int32_t));
    _call<cGraphicsTable::set_uniform_array>(location, count, reinterpret_cast<const std::int32_t*>(values));
}
void cShaders::set_uniform_array_ex(std::int32_t location, std::int32_t count, const void* values) const {
    // Neither an element type nor a byte size is passed, only the count and an untyped pointer.
    _call<cGraphicsTable::set_uniform_array_ex>(location, count, values);
}
void cShaders::set_uniform_color_array(std::int32_t location, std::uint16_t count, const cColor* values) const {
    // The count is in whole colours, not floats: four colours send 4. Widening from 16 bits to the
    // entry's 32-bit count loses nothing.
    _call<cGraphicsTable::set_uniform_array_ex>(location, static_cast<std::int32_t>(count), values);
}

}  // namespace Ivra
